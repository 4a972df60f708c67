// The launcher's menu and about box and the demo, all on the launcher's
// build of the toolkit.
#include <fstream>
#include <string>

#include "demo.h"
#include "pc/keycodes.h"
#include "shots.h"
#include "torvadesk.h"

namespace pictures {

const std::vector<Shot>& Shots() {
  static const std::vector<Shot> shots = {
      {"torvadesk.png",
       [] {
         return Take(TorvaDeskMain, [](headless::Session& s, const auto& capture) {
           s.Then(capture).Keys({key::kUp, key::kEnter});  // QUIT
         });
       }},
      {"about.png",
       [] {
         return Take(TorvaDeskMain, [](headless::Session& s, const auto& capture) {
           s.Keys({key::kUp, key::kUp, key::kEnter}).Then(capture).Key(key::kEsc);  // !About
           s.Keys({key::kUp, key::kEnter});
         });
       }},
      {"demo.png",
       [] {
         // A station's programs: none of them text, so the text window shows
         // the demo's help.
         for (const char* name : {"CONFIG.EXE", "SETUP.EXE", "TORVA.EXE"})
           std::ofstream(name, std::ios::binary) << std::string(16, '\0');
         return Take(DemoMain, [](headless::Session& s, const auto& capture) {
           s.Text("DL1ABC").Then(capture).Key(key::kEsc);
         });
       }},
  };
  return shots;
}

}  // namespace pictures

// The launcher's menu and about box and the demo, all on the launcher's
// build of the toolkit, and the recording: the menu, the about box, the
// setup program (the setup build's part) and the menu again.
#include <filesystem>
#include <fstream>
#include <string>

#include "demo.h"
#include "pc/keycodes.h"
#include "recording.h"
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

std::vector<Scene> RecordedScenes() {
  const auto script = [](headless::Session& s, const auto& take) {
    s.Then([take] { take(150); });
    s.Key(key::kUp).Then([take] { take(50); });
    s.Key(key::kUp).Then([take] { take(60); });
    s.Key(key::kEnter).Then([take] { take(220); });  // !About
    s.Key(key::kEsc).Then([take] { take(80); });
    s.Key(key::kTab).Then([take] { take(80); });
    s.Key(key::kEnter).Then([take] { take(250); });  // Setup, and the menu back
    s.Keys({key::kUp, key::kEnter});              // QUIT
  };
  // The setup program as the setup build's pictures program, beside this
  // one, records it.
  const auto child = [](const std::string& program) {
    if (program != "SETUP.EXE") return std::vector<Scene>{};
    const auto here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return ScenesOf("'" + (here / "pictures_setup").string() + "' scenes");
  };
  return Record(TorvaDeskMain, script, child);
}

std::string RecordingFile() { return "recording.gif"; }

}  // namespace pictures

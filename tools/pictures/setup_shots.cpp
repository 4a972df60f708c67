// The setup program's form on the setup build of the toolkit, at its first
// start in a station directory (SETUP.CFG created with the defaults), and
// its part of the recording: a call sign typed and saved.
#include <string>

#include "pc/keycodes.h"
#include "recording.h"
#include "setup.h"
#include "shots.h"

namespace pictures {

const std::vector<Shot>& Shots() {
  static const std::vector<Shot> shots = {
      {"setup.png",
       [] {
         return Take(SetupMain, [](headless::Session& s, const auto& capture) {
           s.Then(capture).Key(key::kEsc);
         });
       }},
  };
  return shots;
}

std::vector<Scene> RecordedScenes() {
  return Record(SetupMain, [](headless::Session& s, const auto& take) {
    s.Then([take] { take(120); });
    for (const char c : std::string("DL1ABC")) s.Text(std::string(1, c)).Then([take] { take(30); });
    s.Then([take] { take(120); }).Key(key::F(10));
  });
}

std::string RecordingFile() { return ""; }

}  // namespace pictures

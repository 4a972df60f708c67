// The setup program's form on the setup build of the toolkit, at its first
// start in a station directory (SETUP.CFG created with the defaults).
#include "pc/keycodes.h"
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

}  // namespace pictures

// xterm's own sixteen colours (its default resources) as it reports them to
// OSC 4 ; n ; ?, for tests that play a terminal which reports its palette.
#pragma once

#include <string>

namespace xterm_colours {

inline constexpr const char* kSpecs[16] = {
    "rgb:0000/0000/0000", "rgb:cdcd/0000/0000", "rgb:0000/cdcd/0000", "rgb:cdcd/cdcd/0000",
    "rgb:0000/0000/eeee", "rgb:cdcd/0000/cdcd", "rgb:0000/cdcd/cdcd", "rgb:e5e5/e5e5/e5e5",
    "rgb:7f7f/7f7f/7f7f", "rgb:ffff/0000/0000", "rgb:0000/ffff/0000", "rgb:ffff/ffff/0000",
    "rgb:5c5c/5c5c/ffff", "rgb:ffff/0000/ffff", "rgb:0000/ffff/ffff", "rgb:ffff/ffff/ffff"};

// The questions the start asks for them, and xterm's answers.
inline std::string Questions() {
  std::string q;
  for (int n = 0; n < 16; ++n) q += "\x1b]4;" + std::to_string(n) + ";?\x1b\\";
  return q;
}
inline std::string Replies() {
  std::string r;
  for (int n = 0; n < 16; ++n) r += "\x1b]4;" + std::to_string(n) + ";" + kSpecs[n] + "\x1b\\";
  return r;
}

}  // namespace xterm_colours

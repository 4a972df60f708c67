// The pictures of one build of the toolkit: each runs a program on the
// headless front and takes the screen at one point of its script. Tests that
// hold a real terminal against the same screens take them from here too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fronts/headless/headless.h"
#include "screen_picture.h"

namespace pictures {

struct Shot {
  const char* file;            // its name in docs/
  std::function<Screen()> take;  // runs in an empty current directory of its own
};

// Defined once for each build: launcher_shots.cpp, setup_shots.cpp.
const std::vector<Shot>& Shots();

// Runs the program on a fresh PC, with the clock at a fixed date, on the
// script that `script` writes; the script calls `capture` where the picture
// is taken. Throws std::runtime_error when the script did not reach it.
using Script = std::function<void(headless::Session&, const std::function<void()>& capture)>;
Screen Take(int (*program)(), const Script& script);
// The program on a fresh PC with the clock at that date, on the script that
// `script` writes.
void RunScripted(int (*program)(), const std::function<void(headless::Session&)>& script);

// The shot's screen, taken in a new empty current directory, which goes
// again afterwards; and anything run so.
Screen TakeInEmptyDirectory(const Shot& shot);
void InEmptyDirectory(const std::function<void()>& run);

// This build's shot of the file, or std::runtime_error.
const Shot& ShotNamed(const std::string& file);

}  // namespace pictures

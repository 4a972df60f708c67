// The README's recording, docs/recording.gif: the programs at work on the
// headless front, scene by scene, drawn as the pictures are. The launcher's
// build records the launcher; where it runs the setup program, the setup
// build's pictures program records that one as a child, and its scenes come
// in between.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console_font.h"
#include "fronts/headless/headless.h"
#include "screen_picture.h"

namespace pictures {

struct Scene {
  Screen screen;
  int hundredths;  // how long it stands
};

// The script calls `take` where a scene is taken, with its time. Children
// the program runs are answered by `child` (their scenes added meanwhile),
// or pass at once without one.
using SceneScript = std::function<void(headless::Session&, const std::function<void(int hundredths)>& take)>;
using Child = std::function<std::vector<Scene>(const std::string& program)>;
std::vector<Scene> Record(int (*program)(), const SceneScript& script, const Child& child = {});

// This build's part of the recording (launcher_shots.cpp, setup_shots.cpp),
// and the file in docs/ that the build writes it to with the parts of its
// children: empty where the part is a child's.
std::vector<Scene> RecordedScenes();
std::string RecordingFile();

// Scenes as bytes, from one pictures program to another: each the 4000
// bytes of its cells, then its cursor's row, column and shape and its time.
void WriteScenes(std::FILE* out, const std::vector<Scene>& scenes);
// The scenes that `command` writes; std::runtime_error when it fails.
std::vector<Scene> ScenesOf(const std::string& command);

// The animated picture of the scenes.
std::string RecordingGif(const std::vector<Scene>& scenes, const std::vector<ConsoleFont>& fonts);

}  // namespace pictures

// pictures_<build> write DIR   draws this build's pictures into DIR
// pictures_<build> check DIR   draws them and compares them pixel for pixel
//                              with the PNG files in DIR, and the recording
//                              byte for byte with its GIF file
// pictures_<build> scenes      writes this build's part of the recording on
//                              standard output, for the build that runs it
//                              as a child
// pictures_<build> cells DIR   writes each shot's screen into DIR as
//                              NAME.cells: the 4000 bytes of its cells, then
//                              the cursor's row, column and shape (low byte
//                              first), for tests that need the screens of
//                              both builds at once
// The fonts are the console fonts the build found (TORVA_PICTURE_FONTS,
// separated by colons).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "recording.h"
#include "shots.h"

namespace pictures {
namespace {

std::vector<ConsoleFont> LoadFonts() {
  std::vector<ConsoleFont> fonts;
  std::istringstream paths(TORVA_PICTURE_FONTS);
  for (std::string path; std::getline(paths, path, ':');) fonts.emplace_back(path);
  return fonts;
}

// Empty when equal, else what differs.
std::string Compare(const Pixels& want, const Pixels& have) {
  if (want.width != have.width || want.height != have.height)
    return "size " + std::to_string(have.width) + "x" + std::to_string(have.height) + ", drawn " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  long differing = 0, first = -1;
  for (std::size_t i = 0; i < want.rgb.size(); i += 3)
    if (want.rgb[i] != have.rgb[i] || want.rgb[i + 1] != have.rgb[i + 1] || want.rgb[i + 2] != have.rgb[i + 2]) {
      if (differing++ == 0) first = static_cast<long>(i / 3);
    }
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ, the first at x " + std::to_string(first % want.width) +
         ", y " + std::to_string(first / want.width);
}

// Draws the recording, where this build makes one, and writes or checks it;
// false when it is out of date.
bool Recording(const std::string& mode, const std::filesystem::path& dir, const std::vector<ConsoleFont>& fonts) {
  if (RecordingFile().empty()) return true;
  std::vector<Scene> scenes;
  InEmptyDirectory([&] { scenes = RecordedScenes(); });
  const std::string drawn = RecordingGif(scenes, fonts);
  const std::string path = (dir / RecordingFile()).string();
  if (mode == "write") {
    std::ofstream(path, std::ios::binary) << drawn;
    std::printf("%s\n", path.c_str());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string had{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (had == drawn) return true;
  std::printf("%s: %zu bytes, drawn %zu%s; the recording is out of date (cmake --build <build> --target pictures)\n",
              path.c_str(), had.size(), drawn.size(), had.size() == drawn.size() ? ", other bytes" : "");
  return false;
}

void WriteCells(const std::string& path, const Screen& screen) {
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < 4000; ++i) out.put(static_cast<char>(screen.cells[i]));
  for (int byte : {screen.cursorRow, screen.cursorCol, screen.cursorShape & 0xFF, screen.cursorShape >> 8})
    out.put(static_cast<char>(byte));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

}  // namespace pictures

int main(int argc, char** argv) {
  using namespace pictures;
  const std::string mode = argc >= 2 ? argv[1] : "";
  if (mode == "scenes" && argc == 2) {
    try {
      InEmptyDirectory([] { WriteScenes(stdout, RecordedScenes()); });
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
      return 1;
    }
    return 0;
  }
  if ((mode != "write" && mode != "check" && mode != "cells") || argc != 3) {
    std::fprintf(stderr, "usage: %s write|check|cells DIR, or %s scenes\n", argv[0], argv[0]);
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::absolute(argv[2]);
  int failures = 0;
  try {
    const std::vector<ConsoleFont> fonts = LoadFonts();
    for (const Shot& shot : Shots()) {
      const Screen screen = TakeInEmptyDirectory(shot);
      if (mode == "cells") {
        WriteCells((dir / std::filesystem::path(shot.file).stem()).string() + ".cells", screen);
        continue;
      }
      const Pixels drawn = DrawScreen(screen, fonts);
      const std::string path = (dir / shot.file).string();
      if (mode == "write") {
        WritePng(path, drawn);
        std::printf("%s\n", path.c_str());
        continue;
      }
      const std::string difference = Compare(drawn, ReadPng(path));
      if (!difference.empty()) {
        std::printf("%s: %s; the picture is out of date (cmake --build <build> --target pictures)\n",
                    path.c_str(), difference.c_str());
        ++failures;
      }
    }
    if (mode != "cells" && !Recording(mode, dir, fonts)) ++failures;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return failures == 0 ? 0 : 1;
}

#include "recording.h"

#include <array>
#include <stdexcept>

#include "gif_file.h"
#include "shots.h"

namespace pictures {
namespace {

constexpr std::size_t kCellBytes = 80 * 25 * 2, kSceneBytes = kCellBytes + 6;

}  // namespace

std::vector<Scene> Record(int (*program)(), const SceneScript& script, const Child& child) {
  std::vector<Scene> scenes;
  RunScripted(program, [&](headless::Session& session) {
    session.runProgram = [&](const std::string& name) {
      if (child)
        for (Scene& scene : child(name)) scenes.push_back(std::move(scene));
      return 0;
    };
    script(session, [&](int hundredths) { scenes.push_back({CaptureScreen(), hundredths}); });
  });
  if (scenes.empty()) throw std::runtime_error("the program ended before a scene was taken");
  return scenes;
}

void WriteScenes(std::FILE* out, const std::vector<Scene>& scenes) {
  for (const Scene& s : scenes) {
    std::array<std::uint8_t, kSceneBytes> bytes{};
    if (s.screen.cells.size() != kCellBytes) throw std::runtime_error("a scene of a screen not 80 x 25");
    std::copy(s.screen.cells.data(), s.screen.cells.data() + kCellBytes, bytes.begin());
    const std::size_t at = kCellBytes;
    bytes[at] = static_cast<std::uint8_t>(s.screen.cursorRow);
    bytes[at + 1] = static_cast<std::uint8_t>(s.screen.cursorCol);
    bytes[at + 2] = static_cast<std::uint8_t>(s.screen.cursorShape >> 8);
    bytes[at + 3] = static_cast<std::uint8_t>(s.screen.cursorShape & 0xFF);
    bytes[at + 4] = static_cast<std::uint8_t>(s.hundredths >> 8);
    bytes[at + 5] = static_cast<std::uint8_t>(s.hundredths & 0xFF);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
  }
}

std::vector<Scene> ScenesOf(const std::string& command) {
  std::FILE* in = popen(command.c_str(), "r");
  if (in == nullptr) throw std::runtime_error("cannot run " + command);
  std::vector<Scene> scenes;
  std::array<std::uint8_t, kSceneBytes> bytes{};
  while (std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size()) {
    Scene s{};
    const std::size_t at = kCellBytes;
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), s.screen.cells.data());
    s.screen.cursorRow = bytes[at];
    s.screen.cursorCol = bytes[at + 1];
    s.screen.cursorShape = static_cast<std::uint16_t>(bytes[at + 2] << 8 | bytes[at + 3]);
    s.hundredths = bytes[at + 4] << 8 | bytes[at + 5];
    scenes.push_back(s);
  }
  if (pclose(in) != 0 || scenes.empty()) throw std::runtime_error(command + " gave no scenes");
  return scenes;
}

std::string RecordingGif(const std::vector<Scene>& scenes, const std::vector<ConsoleFont>& fonts) {
  std::vector<GifFrame> frames;
  for (const Scene& s : scenes) frames.push_back({DrawScreen(s.screen, fonts), s.hundredths});
  return EncodeGif(frames);
}

}  // namespace pictures

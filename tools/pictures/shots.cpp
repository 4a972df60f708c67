#include "shots.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace pictures {

void RunScripted(int (*program)(), const std::function<void(headless::Session&)>& script) {
  headless::Session session;
  session.Clock().Set(pc::LocalTime{2024, 6, 1, 6, 10, 30, 0, 0});
  script(session);
  program();
}

Screen Take(int (*program)(), const Script& script) {
  Screen screen;
  bool taken = false;
  RunScripted(program, [&](headless::Session& session) {
    script(session, [&] {
      screen = CaptureScreen();
      taken = true;
    });
  });
  if (!taken) throw std::runtime_error("the program ended before the picture was taken");
  return screen;
}

Screen TakeInEmptyDirectory(const Shot& shot) {
  Screen screen;
  InEmptyDirectory([&] { screen = shot.take(); });
  return screen;
}

void InEmptyDirectory(const std::function<void()>& run) {
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  char pattern[] = "/tmp/torva-pictures-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  const fs::path dir = pattern;
  fs::current_path(dir);
  struct Back {
    fs::path home, dir;
    ~Back() {
      fs::current_path(home);
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } back{home, dir};
  run();
}

const Shot& ShotNamed(const std::string& file) {
  for (const Shot& shot : Shots())
    if (shot.file == file) return shot;
  throw std::runtime_error("no picture " + file);
}

}  // namespace pictures

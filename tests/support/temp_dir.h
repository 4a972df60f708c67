// A new directory of the test's own under the system's temporary directory,
// on any system the tests run on.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace temp_dir {

// The directory's path, or "" when none could be made. A name that is taken
// is never reused: the directory is made new or another name is tried.
inline std::string Make(const std::string& prefix) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return "";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir = base / (prefix + std::to_string(random() % 1000000000));
    if (std::filesystem::create_directory(dir, error)) return dir.string();
    if (error) return "";
  }
  return "";
}

}  // namespace temp_dir

// RGB pictures as PNG files (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // row after row, 3 bytes a pixel
};

// Both throw std::runtime_error saying what failed.
void WritePng(const std::string& path, const Pixels& pixels);
Pixels ReadPng(const std::string& path);  // any PNG, as 8-bit RGB

}  // namespace pictures

// Reading the emulated screen in tests: the visible page as a 4000-byte
// image, as text rows (UTF-8) and attributes, and readable differences.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace headless {

using Image = std::array<std::uint8_t, 4000>;

// The 80 x 25 cells at offset 0 of the visible page's segment... of the
// active page of the current mode.
Image ScreenImage();

// A row of the visible page as UTF-8 (code page 437 glyphs), all columns.
std::string RowText(int row);
// The cell's character and attribute on the visible page.
std::uint8_t CharAt(int row, int col);
std::uint8_t AttrAt(int row, int col);

// Empty when equal; else one line per differing cell (up to a limit) with
// row, column, both characters and both attributes.
std::string DiffImages(const Image& expected, const Image& actual);
// Empty when the visible rows read as `rows` (UTF-8, padded to the width);
// else a line per differing row showing both.
std::string DiffText(const std::vector<std::string>& rows);

}  // namespace headless

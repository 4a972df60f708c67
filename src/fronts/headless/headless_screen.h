// Reading the emulated screen in tests: the visible page as an image, as
// text rows (UTF-8) and attributes, and readable differences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace headless {

// The cells of a screen of rows x columns, character and attribute byte of
// each, row by row, as video memory holds them; all zero when made. By
// default the size of the 80 x 25 screen (and of the toolkit's screen files).
class Image {
 public:
  explicit Image(int rows = 25, int columns = 80)
      : rows_(rows), columns_(columns), bytes_(static_cast<std::size_t>(rows) * columns * 2) {}

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
  std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

 private:
  int rows_, columns_;
  std::vector<std::uint8_t> bytes_;
};

// The visible page of the current mode (the active page, at its rows and
// columns).
Image ScreenImage();

// A row of the visible page as UTF-8 (code page 437 glyphs), all columns.
std::string RowText(int row);
// The cell's character and attribute on the visible page.
std::uint8_t CharAt(int row, int col);
std::uint8_t AttrAt(int row, int col);

// Empty when equal; else one line per differing cell (up to a limit) with
// row, column, both characters and both attributes, and a count of all that
// differ when there are more; or the two sizes when they differ.
std::string DiffImages(const Image& expected, const Image& actual);
// Empty when the visible rows read as `rows` (UTF-8, padded to the width);
// else a line per differing row showing both.
std::string DiffText(const std::vector<std::string>& rows);

}  // namespace headless

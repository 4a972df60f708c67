#include "fronts/headless/headless_screen.h"

#include <algorithm>
#include <cstdio>

#include "pc/bios_video.h"
#include "pc/cp437.h"
#include "pc/memory.h"

namespace headless {
namespace {

std::uint16_t CellOffset(int row, int col) {
  const pc::Display d = pc::CurrentDisplay();
  return static_cast<std::uint16_t>(d.base + (row * d.columns + col) * 2);
}

std::string Glyph(std::uint8_t ch) {
  const cp437::Utf8& u = cp437::kGlyphUtf8[ch];
  return std::string(u.bytes, u.length);
}

// UTF-8 text of one row, cut or padded with blanks to `cols` glyphs.
std::string PadRow(const std::string& utf8, int cols) {
  std::string out;
  std::size_t i = 0;
  int n = 0;
  while (i < utf8.size() && n < cols) {
    cp437::AppendUtf8(out, cp437::DecodeUtf8(utf8.c_str(), i));
    ++n;
  }
  for (; n < cols; ++n) out += ' ';
  return out;
}

}  // namespace

Image ScreenImage() {
  const pc::Display d = pc::CurrentDisplay();
  Image image(d.rows, d.columns);
  std::vector<std::uint8_t> wrapped;
  std::ranges::copy(pc::VisibleCells(d, wrapped), image.data());
  return image;
}

std::uint8_t CharAt(int row, int col) { return pc::Memory(pc::CurrentDisplay().segment)[CellOffset(row, col)]; }

std::uint8_t AttrAt(int row, int col) {
  return pc::Memory(pc::CurrentDisplay().segment)[static_cast<std::uint16_t>(CellOffset(row, col) + 1)];
}

std::string RowText(int row) {
  std::string out;
  for (int col = 0; col < pc::CurrentDisplay().columns; ++col) out += Glyph(CharAt(row, col));
  return out;
}

std::string DiffImages(const Image& expected, const Image& actual) {
  const auto size = [](const Image& image) {
    return std::to_string(image.Columns()) + " x " + std::to_string(image.Rows());
  };
  if (expected.Rows() != actual.Rows() || expected.Columns() != actual.Columns()) {
    return "expected " + size(expected) + " cells, got " + size(actual) + "\n";
  }
  std::string out;
  int shown = 0, differing = 0;
  const int columns = expected.Columns();
  for (int cell = 0; cell < expected.Rows() * columns; ++cell) {
    const std::uint8_t ec = expected[cell * 2], ea = expected[cell * 2 + 1];
    const std::uint8_t ac = actual[cell * 2], aa = actual[cell * 2 + 1];
    if (ec == ac && ea == aa) continue;
    ++differing;
    if (shown == 40) continue;
    ++shown;
    char line[120];
    std::snprintf(line, sizeof line, "(%2d,%2d) expected '%s' %02X attr %02X, got '%s' %02X attr %02X\n",
                  cell / columns, cell % columns, Glyph(ec).c_str(), ec, ea, Glyph(ac).c_str(), ac, aa);
    out += line;
  }
  if (differing > shown) out += "... " + std::to_string(differing) + " cells differ in all\n";
  return out;
}

std::string DiffText(const std::vector<std::string>& rows) {
  std::string out;
  const int columns = pc::CurrentDisplay().columns;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::string expected = PadRow(rows[row], columns);
    const std::string actual = RowText(static_cast<int>(row));
    if (expected == actual) continue;
    out += "row " + std::to_string(row) + "\n  expected |" + expected + "|\n  actual   |" + actual + "|\n";
  }
  return out;
}

}  // namespace headless

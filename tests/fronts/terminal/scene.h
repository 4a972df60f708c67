// Pages for the renderer, and one full screen of mixed content as a program
// of this system paints it: a menu bar, a shaded desktop, a framed dialog
// with text, an edit field, a list, buttons and a shadow, a status line. The
// renderer's measurements and the ncurses comparison paint this same image.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "fronts/terminal/render/renderer.h"
#include "pc/cp437.h"

namespace scene {

// The cells, size, attribute meanings and cursor of a screen, shown to the
// renderer through View().
class Page {
 public:
  explicit Page(int rows = 25, int cols = 80, bool mono = false)
      : rows_(rows), cols_(cols), mono_(mono), bytes_(static_cast<std::size_t>(rows) * cols * 2) {}

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  bool Mono() const { return mono_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::uint8_t Char(int row, int col) const { return bytes_[Index(row, col)]; }
  std::uint8_t Attr(int row, int col) const { return bytes_[Index(row, col) + 1]; }
  host::PageView View() const { return {bytes_, rows_, cols_, mono_, cursor}; }

  void Put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    bytes_[Index(row, col)] = ch;
    bytes_[Index(row, col) + 1] = attr;
  }
  void Fill(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) Put(r, c, ch, attr);
  }
  // UTF-8 text, every character one of code page 437.
  void Text(int row, int col, std::string_view utf8, std::uint8_t attr) {
    for (std::size_t i = 0; i < utf8.size();) {
      Put(row, col++, static_cast<std::uint8_t>(cp437::FromUnicode(cp437::DecodeUtf8(utf8.data(), i))), attr);
    }
  }
  void Frame(int top, int left, int bottom, int right, std::uint8_t attr) {
    Put(top, left, 0xC9, attr);
    Put(top, right, 0xBB, attr);
    Put(bottom, left, 0xC8, attr);
    Put(bottom, right, 0xBC, attr);
    Fill(top, left + 1, top, right - 1, 0xCD, attr);
    Fill(bottom, left + 1, bottom, right - 1, 0xCD, attr);
    Fill(top + 1, left, bottom - 1, left, 0xBA, attr);
    Fill(top + 1, right, bottom - 1, right, 0xBA, attr);
  }
  // The shadow keeps the characters and darkens them.
  void Shadow(int top, int left, int bottom, int right) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) Put(r, c, Char(r, c), 0x08);
  }

  host::PageCursor cursor;  // hidden until set

 private:
  std::size_t Index(int row, int col) const { return static_cast<std::size_t>(row * cols_ + col) * 2; }

  int rows_, cols_;
  bool mono_;
  std::vector<std::uint8_t> bytes_;
};

inline Page Mixed() {
  Page p;
  p.Fill(0, 0, 0, 79, ' ', 0x70);
  p.Text(0, 1, " File   Edit   Station   Help", 0x70);
  for (int col : {2, 9, 16, 26}) p.Put(0, col, p.Char(0, col), 0x74);
  p.Fill(1, 0, 23, 79, 0xB0, 0x17);
  p.Text(2, 3, "TORVA DESK \x10 packet-radio station", 0x1F);

  p.Fill(4, 12, 18, 65, ' ', 0x1F);
  p.Frame(4, 12, 18, 65, 0x1F);
  p.Text(4, 32, "╡ Station setup ╞", 0x1E);
  p.Text(6, 15, "Call sign:", 0x1F);
  p.Fill(6, 27, 6, 38, ' ', 0x30);
  p.Text(6, 27, "DL1ABC-7", 0x30);
  p.Text(8, 15, "COM port:", 0x1F);
  p.Text(8, 27, " 1 ", 0x30);
  p.Text(8, 31, "(1──4)", 0x17);
  // A list with a highlighted row and a scroll bar.
  p.Frame(10, 15, 15, 45, 0x17);
  const char* items[] = {"Beacon text      ", "Digipeater path  ", "Mailbox »PR«     ", "Übertragung ±5 % "};
  for (int i = 0; i < 4; ++i) p.Text(11 + i, 17, items[i], i == 1 ? 0x5E : 0x17);
  p.Fill(11, 44, 14, 44, 0xB1, 0x17);
  p.Put(12, 44, 0xDB, 0x17);
  p.Text(11, 48, "Ä ö ü ß é ½ °", 0x1B);
  p.Text(13, 48, "α β Γ π Σ σ µ", 0x1A);
  p.Text(16, 20, "   OK   ", 0x2F);
  p.Text(16, 32, " Cancel ", 0x70);
  p.Text(16, 44, "  Help  ", 0x70);
  p.Text(16, 56, "!", 0x8C);
  p.Shadow(5, 66, 19, 67);
  p.Shadow(19, 14, 19, 67);

  p.Fill(24, 0, 24, 79, ' ', 0x30);
  p.Text(24, 1, "F1 Help │ F10 Save │ ESC Quit", 0x30);
  p.Text(24, 60, "\x0e 12:34:56", 0x3E);
  return p;
}

}  // namespace scene

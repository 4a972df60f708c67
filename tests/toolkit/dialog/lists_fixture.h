// A headless PC with the mouse recorder on, and screen readers for the list
// controls' tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/console/video.h"
#include "toolkit/dialog/fields2.h"
#include "fronts/headless/headless.h"
#include "fronts/headless/headless_screen.h"
#include "toolkit/input/keyb.h"
#include "toolkit/input/misr.h"
#include "pc/memory.h"
#include "pc/mouse_driver.h"
#include "toolkit/toolkit_fixture.h"

class ListsTest : public ToolkitTest {
 protected:
  explicit ListsTest(const pc::Settings& settings = {}) : session(settings) {
    VideoConfig();
    KB_Enhanced = 1;  // grey keys arrive in their own form
    CheckMouse();
    SetMouseIsr();
  }

  // The raw code-page-437 characters of a row's cells.
  static std::string Chars(int row, int col, int count) {
    std::string s;
    for (int c = col; c < col + count; ++c) s.push_back(static_cast<char>(headless::CharAt(row, c)));
    return s;
  }
  static std::uint8_t Attr(int row, int col) { return headless::AttrAt(row, col); }

  // Every cell of the screen set to one character and attribute.
  static void FillScreen(std::uint8_t ch, std::uint8_t attr) {
    for (int i = 0; i < 2000; ++i) {
      pc::Memory(VC_Segment)[static_cast<std::uint16_t>(2 * i)] = ch;
      pc::Memory(VC_Segment)[static_cast<std::uint16_t>(2 * i + 1)] = attr;
    }
  }

  // Cells whose character or attribute differ between two images.
  static std::vector<std::pair<int, int>> Changed(const headless::Image& a, const headless::Image& b) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < a.Rows() * a.Columns(); ++i)
      if (a[2 * i] != b[2 * i] || a[2 * i + 1] != b[2 * i + 1]) cells.emplace_back(i / a.Columns(), i % a.Columns());
    return cells;
  }

  // A left click: the pointer moves there, presses and lets go.
  void Click(int col, int row) {
    session.Mouse(mouse::kMove, col, row).Mouse(mouse::kLeftPress, col, row).Mouse(mouse::kLeftRelease, col, row);
  }

  headless::Session session;
};

// Item texts "0", "1", ... or of a given width.
inline std::vector<std::string> Numbered(int count, int width = 0) {
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) {
    std::string s = std::to_string(i);
    if (width > 0) s = std::string(width - std::min<int>(width, static_cast<int>(s.size())), 'x') + s;
    items.push_back(s);
  }
  return items;
}

// A null-ended pointer array over strings that outlive it.
inline std::vector<const char*> Pointers(const std::vector<std::string>& items) {
  std::vector<const char*> p;
  for (const std::string& s : items) p.push_back(s.c_str());
  p.push_back(nullptr);
  return p;
}

// A list or scroll window record (control: ListWindow or ScrollWindow) over
// array with its frame at the given corners, in the tests' colours, opened.
template <class Record>
void PlaceWindow(Record& w, int (*control)(int, Record*, int, int), const char* const* array, int upper, int left,
                 int lower, int right) {
  control(FLD_DEFAULT, &w, 0, 0);
  w.Array = array;
  w.UpperRow = static_cast<std::int16_t>(upper);
  w.LeftCol = static_cast<std::int16_t>(left);
  w.LowerRow = static_cast<std::int16_t>(lower);
  w.RightCol = static_cast<std::int16_t>(right);
  w.NColor = 0x07;
  w.RColor = 0x70;
  w.TagColor = 0x0E;
  w.BarColor = 0x1F;
  control(FLD_OPEN, &w, 0, 0);
}

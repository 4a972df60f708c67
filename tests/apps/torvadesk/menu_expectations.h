// What the launcher's main screen must look like: the drawing of its rows
// and its colour regions, in the order where a later region wins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace launcher_test {

// One string per screen row, 25 in all, with the first and last empty. Rows stop at their last
// drawn cell. The frame characters take several bytes in UTF-8, so a byte index into a string is
// not a screen column.
inline const std::vector<std::string> kMenuRows = {
    "",
    "   ┌────────────┐",
    "   │ ┌────────┐ │     ▐┌──────────────────────────────────────────────────┐▌",
    "   │ │ OnLine │ │     ▐│                                                  │▌",
    "   │ └────────┘ │     ▐│            ┌─────────────────────────┐           │▌",
    "   │            │     ▐│            │   T O R V A   D E S K   │           │▌",
    "   │ ┌────────┐ │     ▐│            └─────────────────────────┘           │▌",
    "   │ │ Setup  │ │     ▐│                                                  │▌",
    "   │ └────────┘ │     ▐│                                                  │▌",
    "   │            │     ▐│                                                  │▌",
    "   │ ┌────────┐ │     ▐│                                                  │▌",
    "   │ │ Config │ │     ▐│                                                  │▌",
    "   │ └────────┘ │     ▐│                                                  │▌",
    "   │            │     ▐│                                                  │▌",
    "   │ ┌────────┐ │     ▐│                   Version 1.0                    │▌",
    "   │ │ !About │ │     ▐└──────────────────────────────────────────────────┘▌",
    "   │ └────────┘ │",
    "   │            │",
    "   │ ┌────────┐ │",
    "   │ │  QUIT  │ │",
    "   │ └────────┘ │",
    "   │            │",
    "   │            │",
    "   └────────────┘",
    "",
};

// A rectangle with both ends included, so a single cell has top equal to bottom and left equal to
// right. The attribute holds the background in its high half and the foreground in its low half:
// 0x1E is yellow on blue.
struct Region {
  const char* what;
  int top, left, bottom, right;
  std::uint8_t attr;
};

// Builds the list from the background inwards. Order carries meaning: moving the background or an
// inside region further down would hide whatever was listed before it.
inline std::vector<Region> MenuRegions() {
  std::vector<Region> r = {
      {"background", 0, 0, 24, 79, 0x4F},
      {"column frame top", 1, 3, 1, 15, 0x70},
      {"column frame left", 2, 3, 23, 3, 0x70},
      {"column frame top-right", 1, 16, 1, 16, 0x7F},
      {"column frame right", 2, 16, 23, 16, 0x7F},
      {"column frame bottom", 23, 4, 23, 16, 0x7F},
      {"column inside", 2, 4, 22, 15, 0x7F},
  };
  // Top row of each button's frame, four rows apart. The label sits one row lower, so these values
  // plus one must equal kLabelRows: 2 gives 3 and 18 gives 19.
  const int firstRows[] = {2, 6, 10, 14, 18};
  for (int top : firstRows) {
    r.push_back({"button top edge", top, 5, top, 13, 0x7F});
    r.push_back({"button left edge", top, 5, top + 2, 5, 0x7F});
  }
  // Top and left edges have 0x7F, right and bottom 0x70, the reverse of the column frame around
  // them. The top-right corner belongs to the dark side, while the bottom-left stays with the left
  // edge, which is why the bottom edge starts at column 6.
  for (int top : firstRows) {
    r.push_back({"button top-right", top, 14, top, 14, 0x70});
    r.push_back({"button right edge", top + 1, 14, top + 1, 14, 0x70});
    r.push_back({"button bottom edge", top + 2, 6, top + 2, 14, 0x70});
  }
  // The coloured stretch differs by label: OnLine and !About fill columns 6 to 13, Setup and
  // Config stop at 12, and QUIT has a gap at column 7.
  const std::vector<Region> rest = {
      {"label OnLine", 3, 6, 3, 13, 0x7E},
      {"label Setup", 7, 6, 7, 12, 0x7E},
      {"label Config", 11, 6, 11, 12, 0x7E},
      {"label !About", 15, 6, 15, 13, 0x7E},
      {"label QUIT first", 19, 6, 19, 6, 0x7E},
      {"label QUIT letters", 19, 8, 19, 11, 0x7E},
      {"beside Setup", 7, 13, 7, 13, 0x7F},
      {"beside Config", 11, 13, 11, 13, 0x7F},
      {"inside QUIT", 19, 7, 19, 7, 0x7F},
      {"after QUIT", 19, 12, 19, 13, 0x7F},
  };
  r.insert(r.end(), rest.begin(), rest.end());
  // Columns 4 and 15 lie between the button and the column frame. They were covered by "column
  // inside", so these entries must come later to win.
  for (int top : firstRows) {
    r.push_back({"label row left", top + 1, 4, top + 1, 4, 0x7C});
    r.push_back({"label row right", top + 1, 15, top + 1, 15, 0x7C});
  }
  // The title and version entries follow "panel inside" because they lie within it. Column 38 of
  // row 14 thus stays 0x1F, while column 39 begins the version's 0x19.
  const std::vector<Region> panel = {
      {"half block left", 2, 22, 15, 22, 0x41},
      {"half block right", 2, 75, 15, 75, 0x41},
      {"panel frame top", 2, 23, 2, 73, 0x10},
      {"panel frame left", 3, 23, 15, 23, 0x10},
      {"panel frame top-right", 2, 74, 2, 74, 0x19},
      {"panel frame right", 3, 74, 15, 74, 0x19},
      {"panel frame bottom", 15, 24, 15, 74, 0x19},
      {"panel inside", 3, 24, 14, 73, 0x1F},
      {"title box top", 4, 36, 4, 61, 0x19},
      {"title box left", 5, 36, 5, 36, 0x19},
      {"beside the title", 5, 37, 5, 37, 0x19},
      {"beside the title", 5, 61, 5, 61, 0x19},
      {"title box bottom-left", 6, 36, 6, 36, 0x19},
      {"title box top-right", 4, 62, 4, 62, 0x10},
      {"title box right", 5, 62, 5, 62, 0x10},
      {"title box bottom", 6, 37, 6, 62, 0x10},
      {"title", 5, 38, 5, 60, 0x1E},
      {"before the title box", 4, 34, 4, 35, 0x1E},
      {"version", 14, 39, 14, 53, 0x19},
  };
  r.insert(r.end(), panel.begin(), panel.end());
  return r;
}

// The attribute the table gives a cell: that of the last region holding it.
inline std::uint8_t ExpectedAttr(int row, int col) {
  // Remains 0 only for a cell off the screen, since the background region spans all 25 rows and 80
  // columns.
  std::uint8_t attr = 0;
  for (const Region& g : MenuRegions()) {
    // No early exit, as a later match must replace an earlier one. For (3, 8) the value goes from
    // 0x4F for the background to 0x7F for the column's inside and ends as 0x7E for the OnLine
    // label.
    if (g.top <= row && row <= g.bottom && g.left <= col && col <= g.right) attr = g.attr;
  }
  return attr;
}

// Row of each button's label (the cursor stands at column 8 of it).
inline constexpr int kLabelRows[] = {3, 7, 11, 15, 19};

}  // namespace launcher_test

// The page the terminal front shows: the PC's visible page of the current
// mode, at its size and attribute meanings, with the active page's cursor.
#include "fronts/terminal/render/visible_page.h"

#include <gtest/gtest.h>

#include "fronts/headless/headless.h"
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

using host::CursorShape;

struct PageCase {
  const char* what;
  pc::Settings settings;
  std::uint8_t mode, page;
  std::uint16_t segment, base;
  int rows, cols;
  bool mono;
};

TEST(VisiblePage, TheActivePageOfTheMode) {
  const PageCase cases[] = {
      {"colour text", {}, 3, 0, pc::kColourSegment, 0, 25, 80, false},
      {"page 2", {}, 3, 2, pc::kColourSegment, 2 * 4096, 25, 80, false},
      {"forty columns, page 3", {}, 1, 3, pc::kColourSegment, 3 * 2048, 25, 40, false},
      {"monochrome", {.adapter = pc::Adapter::MDA}, 7, 0, pc::kMonoSegment, 0, 25, 80, true},
      {"fifty rows, page 1", {.rows = 50}, 3, 1, pc::kColourSegment, 4096, 50, 80, false},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    headless::Session session(c.settings);
    bios::SetMode(c.mode);
    bios::SetActivePage(c.page);
    bios::SetCursorPos(c.page, 7, 9);
    bios::SetCursorPos(static_cast<std::uint8_t>(c.page ^ 1), 1, 1);  // another page's cursor
    pc::Segment& memory = pc::Memory(c.segment);
    for (int k = 0; k < c.rows * c.cols * 2; ++k) memory[static_cast<std::uint16_t>(c.base + k)] = static_cast<std::uint8_t>(k * 7 + 3);

    std::vector<std::uint8_t> wrapped;
    const host::PageView view = host::VisiblePage(wrapped);
    EXPECT_EQ(view.rows, c.rows);
    EXPECT_EQ(view.cols, c.cols);
    EXPECT_EQ(view.mono, c.mono);
    EXPECT_EQ(view.cursor.row, 7);
    EXPECT_EQ(view.cursor.col, 9);
    ASSERT_EQ(view.cells.size(), static_cast<std::size_t>(c.rows * c.cols * 2));
    EXPECT_EQ(view.cells.data(), &memory[c.base]);  // read in place
    EXPECT_TRUE(wrapped.empty());
  }
}

TEST(VisiblePage, APageRunningPastTheSegmentEndWraps) {
  headless::Session session;
  pc::bda::SetByte(pc::bda::kRowsMinusOne, 255);  // 256 rows from page 7: past 64 KiB
  bios::SetActivePage(7);
  pc::Segment& memory = pc::Memory(pc::kColourSegment);
  for (int k = 0; k < 65536; ++k) memory[static_cast<std::uint16_t>(k)] = static_cast<std::uint8_t>(k ^ k >> 8);
  std::vector<std::uint8_t> wrapped;
  const host::PageView view = host::VisiblePage(wrapped);
  ASSERT_EQ(view.cells.size(), 256u * 160);
  EXPECT_EQ(view.cells.data(), wrapped.data());
  for (std::size_t i = 0; i < view.cells.size(); ++i) {
    ASSERT_EQ(view.cells[i], memory[static_cast<std::uint16_t>(7 * 4096 + i)]) << i;
  }
}

struct ShapeCase {
  std::uint16_t bios;
  CursorShape shape;
};

TEST(VisiblePage, CursorShapeAsATerminalShowsIt) {
  const ShapeCase cases[] = {
      {0x0607, CursorShape::Underline}, {0x0B0C, CursorShape::Underline}, {0x0107, CursorShape::Block},
      {0x010C, CursorShape::Block},     {0x0007, CursorShape::Block},     {0x2000, CursorShape::Hidden},
      {0x2607, CursorShape::Hidden},    {0x0706, CursorShape::Hidden},
  };
  headless::Session session;
  for (const ShapeCase& c : cases) {
    bios::SetCursorShape(c.bios);
    std::vector<std::uint8_t> wrapped;
    EXPECT_EQ(host::VisiblePage(wrapped).cursor.shape, c.shape) << std::hex << c.bios;
  }
}

}  // namespace

// The renderer's bytes fed to libvterm must give back every cell's glyph,
// colours and blink, and the cursor; and they must be few.
#include "fronts/terminal/render/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>

#include "pc/cp437.h"
#include "pc/vga_palette.h"
#include "scene.h"
#include "support/vterm_screen.h"
#include "support/terminal_entry.h"

namespace {

using vga::AnsiOfDos;
using host::CursorShape;
using render_test::TermCell;
using render_test::VtermScreen;

struct Expected {
  char32_t ch;  // ' ' for a blank
  int fg, bg;   // ANSI index, -1 default
  bool blink, underline;
};

bool IsBlank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

Expected ColourCell(std::uint8_t ch, std::uint8_t attr) {
  return {IsBlank(ch) ? U' ' : cp437::kGlyph[ch], AnsiOfDos(attr & 15), AnsiOfDos(attr >> 4 & 7), (attr & 0x80) != 0, false};
}

Expected MonoCell(std::uint8_t ch, std::uint8_t attr) {
  const char32_t glyph = IsBlank(ch) ? U' ' : cp437::kGlyph[ch];
  const bool blink = attr & 0x80;
  const int bright = attr & 8 ? 15 : 7;
  switch (attr & 0x77) {
    case 0x00: return {U' ', 0, 0, blink, false};
    case 0x70: return {glyph, 0, 7, blink, false};
    case 0x01: return {glyph, bright, 0, blink, true};
    default: return {glyph, bright, 0, blink, false};
  }
}

std::string Describe(const TermCell& t) {
  std::ostringstream s;
  s << "U+" << std::hex << static_cast<std::uint32_t>(t.ch) << std::dec << " fg " << t.fg << " bg " << t.bg
    << (t.blink ? " blink" : "") << (t.underline ? " underline" : "");
  if (t.fg == -2 || t.bg == -2) s << std::hex << " rgb " << t.fgRgb << "/" << t.bgRgb;
  return s.str();
}

// Empty when the terminal shows the page where `at` puts it (and default
// blanks around it); else the first differing cells.
std::string Mismatches(const VtermScreen& term, int termRows, int termCols, const scene::Page& page,
                       bool truecolor = false, const host::PagePlacement& at = {}) {
  std::ostringstream out;
  int shown = 0;
  for (int r = 0; r < termRows; ++r) {
    for (int c = 0; c < termCols; ++c) {
      const TermCell t = term.Cell(r, c);
      const bool blankShown = t.ch == 0 || t.ch == U' ';
      const int row = r - at.top + at.firstRow, col = c - at.left;
      bool ok;
      if (r < at.top || row >= page.Rows() || col < 0 || col >= page.Cols()) {
        ok = blankShown && t.fg == -1 && t.bg == -1 && !t.blink && !t.underline;
      } else {
        const std::uint8_t ch = page.Char(row, col), attr = page.Attr(row, col);
        const Expected e = page.Mono() ? MonoCell(ch, attr) : ColourCell(ch, attr);
        const bool glyphOk = e.ch == U' ' ? blankShown : t.ch == e.ch;
        const bool colourOk = truecolor ? t.fg == -2 && t.bg == -2 && t.fgRgb == vga::kPalette[attr & 15] &&
                                              t.bgRgb == vga::kPalette[attr >> 4 & 7]
                                        : t.fg == e.fg && t.bg == e.bg;
        ok = glyphOk && colourOk && t.blink == e.blink && t.underline == e.underline;
        if (!ok && shown < 8) {
          out << "(" << r << "," << c << ") page (" << row << "," << col << ") char " << int(ch) << " attr " << int(attr) << ": " << Describe(t)
              << "\n";
          ++shown;
        }
        continue;
      }
      if (!ok && shown < 8) {
        out << "(" << r << "," << c << ") beyond the screen: " << Describe(t) << "\n";
        ++shown;
      }
    }
  }
  return out.str();
}

class RenderTest : public ::testing::Test {
 protected:
  void Show() { term.Feed(renderer.Frame(page.View())); }
  std::string Mismatches() const { return ::Mismatches(term, 25, 80, page); }

  scene::Page page = scene::Mixed();
  host::Renderer renderer{{terminal_entry::Xterm16()}};
  VtermScreen term;
};

TEST_F(RenderTest, EveryCharacterWithEveryAttributeReadsBack) {
  // 33 frames cover all 65536 pairs; neighbouring cells differ in attribute.
  for (int frame = 0; frame * 2000 < 65536; ++frame) {
    for (int k = 0; k < 2000; ++k) {
      const int q = (frame * 2000 + k) & 0xFFFF;
      page.Put(k / 80, k % 80, static_cast<std::uint8_t>(q), static_cast<std::uint8_t>((q >> 8) + 97 * (q & 0xFF)));
    }
    Show();
    ASSERT_EQ(Mismatches(), "") << "frame " << frame;
  }
  // And once more from nothing, in a fresh terminal.
  VtermScreen fresh;
  renderer.Invalidate();
  fresh.Feed(renderer.Frame(page.View()));
  EXPECT_EQ(::Mismatches(fresh, 25, 80, page), "");
}

TEST_F(RenderTest, NothingChangedWritesNothing) {
  page.cursor = {6, 30, CursorShape::Underline};
  Show();
  EXPECT_EQ(renderer.Frame(page.View()), "");
  // The same cells in another buffer are no change either.
  const scene::Page copy = page;
  EXPECT_EQ(renderer.Frame(copy.View()), "");
}

// Every part of the page counts: after each change the frame shows it.
TEST_F(RenderTest, EveryPartOfThePageIsSeenChanged) {
  const std::pair<const char*, void (*)(scene::Page&)> changes[] = {
      {"cell", [](scene::Page& p) { p.Put(7, 7, 'Q', 0x4E); }},
      {"attribute", [](scene::Page& p) { p.Put(7, 7, 'Q', 0x1E); }},
      {"cursor row", [](scene::Page& p) { p.cursor.row = 4; }},
      {"cursor column", [](scene::Page& p) { p.cursor.col = 4; }},
      {"cursor shape", [](scene::Page& p) { p.cursor.shape = CursorShape::Underline; }},
      {"cursor hidden", [](scene::Page& p) { p.cursor.shape = CursorShape::Hidden; }},
      {"mono", [](scene::Page& p) {
         scene::Page mono(25, 80, true);
         for (int k = 0; k < 2000; ++k) mono.Put(k / 80, k % 80, p.Char(k / 80, k % 80), p.Attr(k / 80, k % 80));
         mono.cursor = p.cursor;
         p = mono;
       }},
  };
  page.cursor = {3, 3, CursorShape::Block};
  Show();
  for (const auto& [what, change] : changes) {
    change(page);
    const std::string bytes = renderer.Frame(page.View());
    term.Feed(bytes);
    EXPECT_NE(bytes, "") << what;
    EXPECT_EQ(Mismatches(), "") << what;
    EXPECT_EQ(term.CursorVisible(), page.cursor.shape != CursorShape::Hidden) << what;
    if (term.CursorVisible()) {
      EXPECT_EQ(term.CursorRow(), page.cursor.row) << what;
      EXPECT_EQ(term.CursorCol(), page.cursor.col) << what;
    }
  }
}

struct CursorCase {
  int row, col;
  CursorShape shape;
  bool visible;
  int termShape;  // VTERM_PROP_CURSORSHAPE_*: 1 block, 2 underline
};

TEST_F(RenderTest, CursorAsThePageHasIt) {
  const CursorCase cases[] = {
      {0, 0, CursorShape::Underline, true, 2}, {24, 79, CursorShape::Underline, true, 2},
      {12, 40, CursorShape::Block, true, 1},   {12, 41, CursorShape::Hidden, false, 0},
      {3, 7, CursorShape::Underline, true, 2}, {3, 8, CursorShape::Block, true, 1},
      {25, 0, CursorShape::Underline, false, 0}, {5, 80, CursorShape::Block, false, 0},
      {0, 79, CursorShape::Block, true, 1},    {24, 0, CursorShape::Underline, true, 2},
  };
  for (const CursorCase& c : cases) {
    page.cursor = {c.row, c.col, c.shape};
    Show();
    SCOPED_TRACE(testing::Message() << "cursor " << c.row << "," << c.col << " shape " << int(c.shape));
    EXPECT_EQ(term.CursorVisible(), c.visible);
    if (c.visible) {
      EXPECT_EQ(term.CursorRow(), c.row);
      EXPECT_EQ(term.CursorCol(), c.col);
      EXPECT_EQ(term.CursorShape(), c.termShape);
    }
  }
  EXPECT_EQ(Mismatches(), "");
}

TEST_F(RenderTest, RandomChangesOverManyFramesReadBack) {
  std::mt19937 random(20261220);
  Show();
  ASSERT_EQ(Mismatches(), "");
  const std::uint8_t attrs[] = {0x07, 0x17, 0x1F, 0x70, 0x4E, 0x8C, 0x30, 0x00, 0xF1};
  for (int frame = 0; frame < 300; ++frame) {
    const int edits = 1 + static_cast<int>(random() % 12);
    for (int e = 0; e < edits; ++e) {
      const int row = static_cast<int>(random() % 25), col = static_cast<int>(random() % 80);
      const std::uint8_t attr = attrs[random() % std::size(attrs)];
      switch (random() % 4) {
        case 0:  // one cell
          page.Put(row, col, static_cast<std::uint8_t>(random()), attr);
          break;
        case 1: {  // a run of blanks, as a clear of a field or a line
          const int length = 1 + static_cast<int>(random() % (80 - col));
          const std::uint8_t blank = "\x20\x00\xFF"[random() % 3];
          page.Fill(row, col, row, col + length - 1, blank, attr);
          break;
        }
        case 2: {  // text
          for (int c = col; c < std::min(80, col + 6); ++c) page.Put(row, c, static_cast<std::uint8_t>('a' + c % 26), attr);
          break;
        }
        default:  // a cleared window to the end of the screen
          if (random() % 8 == 0) page.Fill(row, 0, 24, 79, ' ', attr);
          break;
      }
    }
    if (random() % 3 == 0) {
      page.cursor = {static_cast<int>(random() % 26), static_cast<int>(random() % 80),
                     random() % 2 ? CursorShape::Underline : CursorShape::Hidden};
    }
    Show();
    ASSERT_EQ(Mismatches(), "") << "frame " << frame;
    const bool visible = page.cursor.shape != CursorShape::Hidden && page.cursor.row < 25;
    ASSERT_EQ(term.CursorVisible(), visible) << "frame " << frame;
    if (visible) {
      ASSERT_EQ(term.CursorRow(), page.cursor.row);
      ASSERT_EQ(term.CursorCol(), page.cursor.col);
    }
  }
}

TEST_F(RenderTest, ClearedScreensReadBack) {
  // Whole-screen and partial clears take the erase paths.
  Show();
  for (const int attr : {0x07, 0x1F, 0x70, 0x87}) {
    page.Fill(0, 0, 24, 79, ' ', static_cast<std::uint8_t>(attr));
    Show();
    ASSERT_EQ(Mismatches(), "") << "attr " << int(attr);
    page.Fill(5, 10, 20, 79, ' ', 0x4E);
    Show();
    ASSERT_EQ(Mismatches(), "") << "attr " << int(attr);
    page = scene::Mixed();
    Show();
    ASSERT_EQ(Mismatches(), "") << "attr " << int(attr);
  }
}

TEST(RenderTruecolor, ExactVgaPalette) {
  host::Capabilities caps = terminal_entry::Xterm16();
  host::ApplyEnvironment(caps, nullptr, "truecolor", true);
  host::Renderer renderer({caps});
  VtermScreen term;
  scene::Page page;
  for (int k = 0; k < 2000; ++k) page.Put(k / 80, k % 80, static_cast<std::uint8_t>('A' + k % 26), static_cast<std::uint8_t>(k * 7));
  term.Feed(renderer.Frame(page.View()));
  EXPECT_EQ(Mismatches(term, 25, 80, page, true), "");
  for (int k = 0; k < 2000; k += 3) page.Put(k / 80, k % 80, 0xDB, static_cast<std::uint8_t>(k * 13 + 5));
  term.Feed(renderer.Frame(page.View()));
  EXPECT_EQ(Mismatches(term, 25, 80, page, true), "");
}

TEST(RenderMono, MonochromeAttributeMeanings) {
  host::Renderer renderer({terminal_entry::Xterm16()});
  VtermScreen term;
  scene::Page page(25, 80, true);
  const std::uint8_t attrs[] = {0x00, 0x07, 0x0F, 0x70, 0x78, 0x01, 0x09, 0x87, 0x8F, 0xF0, 0x80, 0x88, 0x17, 0x71, 0x02};
  for (int k = 0; k < 2000; ++k) page.Put(k / 80, k % 80, static_cast<std::uint8_t>(k), attrs[k % std::size(attrs)]);
  page.cursor = {4, 5, CursorShape::Underline};
  term.Feed(renderer.Frame(page.View()));
  EXPECT_EQ(Mismatches(term, 25, 80, page), "");
  EXPECT_TRUE(term.CursorVisible());
  EXPECT_EQ(term.CursorShape(), 2);
  // A run of underlined blanks stays underlined (no erase draws it).
  page.Fill(3, 10, 3, 79, ' ', 0x01);
  term.Feed(renderer.Frame(page.View()));
  EXPECT_EQ(Mismatches(term, 25, 80, page), "");
}

TEST_F(RenderTest, FortyColumnPage) {
  Show();
  page = scene::Page(25, 40);
  for (int k = 0; k < 1000; ++k) page.Put(k / 40, k % 40, static_cast<std::uint8_t>(k * 3), static_cast<std::uint8_t>(k));
  page.cursor = {20, 39, CursorShape::Underline};
  Show();
  EXPECT_EQ(Mismatches(), "");
  EXPECT_EQ(term.CursorRow(), 20);
  EXPECT_EQ(term.CursorCol(), 39);
  page.cursor.col = 40;  // off the page
  Show();
  EXPECT_FALSE(term.CursorVisible());
  page = scene::Mixed();
  Show();
  EXPECT_EQ(Mismatches(), "");
}

struct PlacementCase {
  int rows, cols;  // the terminal
  host::PagePlacement at;
};

// The page where it is placed, cut off by the terminal's edges, with the
// cursor where its page cell shows; after a change of place only the place.
TEST(RenderPlacement, PageWhereItIsPutAndNothingAround) {
  const PlacementCase cases[] = {
      {30, 100, {2, 10, 0}}, {25, 80, {0, 0, 0}},  {24, 80, {0, 0, 0}},  {24, 80, {0, 0, 1}},
      {24, 90, {0, 5, 1}},   {20, 60, {0, 0, 0}},  {25, 81, {0, 1, 0}},  {1, 1, {0, 0, 0}},
      {26, 80, {1, 0, 0}},   {30, 100, {5, 20, 0}},
  };
  for (const PlacementCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.rows << "x" << k.cols << " at " << k.at.top << "," << k.at.left
                                    << " from row " << k.at.firstRow);
    host::Renderer renderer({terminal_entry::Xterm16()});
    renderer.Resize(k.rows, k.cols);
    VtermScreen term(k.rows, k.cols);
    scene::Page page = scene::Mixed();
    for (const host::PageCursor cursor : {host::PageCursor{22, 70, CursorShape::Underline},
                                          host::PageCursor{0, 0, CursorShape::Block},
                                          host::PageCursor{24, 79, CursorShape::Underline}}) {
      page.cursor = cursor;
      term.Feed(renderer.Frame(page.View(), k.at));
      EXPECT_EQ(Mismatches(term, k.rows, k.cols, page, false, k.at), "");
      const int row = cursor.row - k.at.firstRow + k.at.top, col = cursor.col + k.at.left;
      const bool visible = cursor.row >= k.at.firstRow && row < k.rows && col < k.cols;
      ASSERT_EQ(term.CursorVisible(), visible) << "cursor " << cursor.row << "," << cursor.col;
      if (visible) {
        EXPECT_EQ(term.CursorRow(), row);
        EXPECT_EQ(term.CursorCol(), col);
      }
    }
    for (int i = 0; i < 2000; i += 7) page.Put(i / 80, i % 80, 'Z', 0x4F);
    term.Feed(renderer.Frame(page.View(), k.at));
    EXPECT_EQ(Mismatches(term, k.rows, k.cols, page, false, k.at), "");
    // Moved by a row and a column: a frame of its own, without a repaint.
    const host::PagePlacement moved = {k.at.top + 1, k.at.left + 1, k.at.firstRow};
    const std::string bytes = renderer.Frame(page.View(), moved);
    EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
    term.Feed(bytes);
    EXPECT_EQ(Mismatches(term, k.rows, k.cols, page, false, moved), "");
  }
}

// Moved far in a large terminal, the page is painted afresh: the renderer
// keeps the cells the page covers, not the terminal's, and nothing of the
// old place stays.
TEST(RenderPlacement, AFarMoveLeavesNothingBehind) {
  host::Renderer renderer({terminal_entry::Xterm16()});
  renderer.Resize(200, 300);
  VtermScreen term(200, 300);
  const scene::Page page = scene::Mixed();
  for (const host::PagePlacement at : {host::PagePlacement{0, 0, 0}, host::PagePlacement{150, 200, 0},
                                       host::PagePlacement{151, 201, 0}, host::PagePlacement{3, 7, 0}}) {
    term.Feed(renderer.Frame(page.View(), at));
    EXPECT_EQ(Mismatches(term, 200, 300, page, false, at), "") << "at " << at.top << "," << at.left;
  }
}

TEST_F(RenderTest, InvalidateRepaintsAfterTheTerminalWasDisturbed) {
  Show();
  term.Feed("\x1b[m\x1b[2J\x1b[5;5Hnoise\x1b[41m more noise");
  renderer.Invalidate();
  Show();
  EXPECT_EQ(Mismatches(), "");
}

TEST_F(RenderTest, OneCellChangeWritesAtMostTwentyBytes) {
  Show();
  const scene::Page original = scene::Mixed();
  for (int k = 0; k < 2000; ++k) {
    const int row = k / 80, col = k % 80;
    page.Put(row, col, original.Char(row, col) == 'x' ? 'y' : 'x', original.Attr(row, col));
    const std::string bytes = renderer.Frame(page.View());
    term.Feed(bytes);
    ASSERT_LE(bytes.size(), 20u) << "cell " << k;
    ASSERT_GT(bytes.size(), 0u);
  }
  EXPECT_EQ(Mismatches(), "");
}

TEST_F(RenderTest, TypingAtAVisibleCursorIsCheap) {
  page.cursor = {6, 35, CursorShape::Underline};
  Show();
  for (int col = 35; col < 39; ++col) {
    page.Put(6, col, static_cast<std::uint8_t>('0' + col % 10), 0x30);
    page.cursor.col = col + 1;
    const std::string bytes = renderer.Frame(page.View());
    term.Feed(bytes);
    EXPECT_LE(bytes.size(), 20u);
    EXPECT_EQ(term.CursorCol(), col + 1);
  }
  EXPECT_EQ(Mismatches(), "");
}

TEST(RenderRows, FiftyRowPageShownWholeOrClipped) {
  for (const int termRows : {50, 25}) {
    host::Renderer renderer({terminal_entry::Xterm16()});
    renderer.Resize(termRows, 80);
    VtermScreen term(termRows, 80);
    scene::Page page(50, 80);
    for (int k = 0; k < 4000; ++k) page.Put(k / 80, k % 80, static_cast<std::uint8_t>(k * 5), static_cast<std::uint8_t>(k / 3));
    page.cursor = {45, 3, CursorShape::Underline};
    term.Feed(renderer.Frame(page.View()));
    SCOPED_TRACE(testing::Message() << termRows << " terminal rows");
    EXPECT_EQ(Mismatches(term, termRows, 80, page), "");
    EXPECT_EQ(term.CursorVisible(), termRows > 45);
    if (termRows > 45) {
      EXPECT_EQ(term.CursorRow(), 45);
    }
  }
}

}  // namespace

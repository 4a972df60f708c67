// The renderer's bytes fed to libvterm must give back every cell's glyph,
// colours and blink, and the cursor; and they must be few.
#include "host/terminal/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>

#include "host/headless/headless.h"
#include "pc/bios_video.h"
#include "pc/cp437.h"
#include "pc/memory.h"
#include "scene.h"
#include "vterm_screen.h"

namespace {

using render_test::TermCell;
using render_test::VtermScreen;

// What the terminal must show, stated independently of the renderer.
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};  // by DOS colour
constexpr std::array<std::uint32_t, 16> kVga = {                // by DOS colour
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Expected {
  char32_t ch;  // ' ' for a blank
  int fg, bg;   // ANSI index, -1 default
  bool blink, underline;
};

bool IsBlank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

Expected ColourCell(std::uint8_t ch, std::uint8_t attr) {
  return {IsBlank(ch) ? U' ' : cp437::kGlyph[ch], kAnsi[attr & 7] + (attr & 8), kAnsi[attr >> 4 & 7],
          (attr & 0x80) != 0, false};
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

// Empty when the terminal shows the PC's visible page (and default blanks
// beyond it); else the first differing cells.
std::string Mismatches(const VtermScreen& term, int termRows, int termCols, bool truecolor = false) {
  const pc::Display d = pc::CurrentDisplay();
  const pc::Segment& memory = pc::Memory(d.segment);
  std::ostringstream out;
  int shown = 0;
  for (int r = 0; r < termRows; ++r) {
    for (int c = 0; c < termCols; ++c) {
      const TermCell t = term.Cell(r, c);
      const bool blankShown = t.ch == 0 || t.ch == U' ';
      bool ok;
      if (r >= d.rows || c >= d.columns) {
        ok = blankShown && t.fg == -1 && t.bg == -1 && !t.blink && !t.underline;
      } else {
        const auto offset = static_cast<std::uint16_t>(d.base + (r * d.columns + c) * 2);
        const std::uint8_t ch = memory[offset], attr = memory[static_cast<std::uint16_t>(offset + 1)];
        const Expected e = d.mono ? MonoCell(ch, attr) : ColourCell(ch, attr);
        const bool glyphOk = e.ch == U' ' ? blankShown : t.ch == e.ch;
        const bool colourOk = truecolor ? t.fg == -2 && t.bg == -2 && t.fgRgb == kVga[attr & 15] &&
                                              t.bgRgb == kVga[attr >> 4 & 7]
                                        : t.fg == e.fg && t.bg == e.bg;
        ok = glyphOk && colourOk && t.blink == e.blink && t.underline == e.underline;
        if (!ok && shown < 8) {
          out << "(" << r << "," << c << ") char " << int(ch) << " attr " << int(attr) << ": " << Describe(t)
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

void PutCell(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  const pc::Display d = pc::CurrentDisplay();
  const auto offset = static_cast<std::uint16_t>(d.base + (row * d.columns + col) * 2);
  pc::Memory(d.segment)[offset] = ch;
  pc::Memory(d.segment)[static_cast<std::uint16_t>(offset + 1)] = attr;
}

void LoadImage(const scene::Image& image) {
  for (int i = 0; i < 2000; ++i) PutCell(i / 80, i % 80, image[2 * i], image[2 * i + 1]);
}

class RenderTest : public ::testing::Test {
 protected:
  void Show() { term.Feed(renderer.Frame()); }

  headless::Session session;
  host::Renderer renderer;
  VtermScreen term;
};

TEST_F(RenderTest, EveryCharacterWithEveryAttributeReadsBack) {
  // 33 frames cover all 65536 pairs; neighbouring cells differ in attribute.
  for (int frame = 0; frame * 2000 < 65536; ++frame) {
    for (int k = 0; k < 2000; ++k) {
      const int q = (frame * 2000 + k) & 0xFFFF;
      PutCell(k / 80, k % 80, static_cast<std::uint8_t>(q), static_cast<std::uint8_t>((q >> 8) + 97 * (q & 0xFF)));
    }
    Show();
    ASSERT_EQ(Mismatches(term, 25, 80), "") << "frame " << frame;
  }
  // And once more from nothing, in a fresh terminal.
  VtermScreen fresh;
  renderer.Invalidate();
  fresh.Feed(renderer.Frame());
  EXPECT_EQ(Mismatches(fresh, 25, 80), "");
}

TEST_F(RenderTest, NothingChangedWritesNothing) {
  LoadImage(scene::Mixed());
  Show();
  EXPECT_EQ(renderer.Frame(), "");
}

struct CursorCase {
  int row, col;
  std::uint16_t shape;
  bool visible;
  int termShape;  // VTERM_PROP_CURSORSHAPE_*: 1 block, 2 underline
};

TEST_F(RenderTest, CursorFollowsTheBiosCursor) {
  const CursorCase cases[] = {
      {0, 0, 0x0607, true, 2},   {24, 79, 0x0607, true, 2}, {12, 40, 0x0107, true, 1},
      {12, 41, 0x2000, false, 0}, {3, 7, 0x0B0C, true, 2},  {3, 8, 0x010C, true, 1},
      {25, 0, 0x0607, false, 0},  {5, 80, 0x0607, false, 0}, {7, 7, 0x0706, false, 0},
      {0, 79, 0x0007, true, 1},  {24, 0, 0x0607, true, 2},  {9, 30, 0x2607, false, 0},
  };
  LoadImage(scene::Mixed());
  for (const CursorCase& c : cases) {
    bios::SetCursorPos(0, static_cast<std::uint8_t>(c.row), static_cast<std::uint8_t>(c.col));
    bios::SetCursorShape(c.shape);
    Show();
    SCOPED_TRACE(testing::Message() << "cursor " << c.row << "," << c.col << " shape " << std::hex << c.shape);
    EXPECT_EQ(term.CursorVisible(), c.visible);
    if (c.visible) {
      EXPECT_EQ(term.CursorRow(), c.row);
      EXPECT_EQ(term.CursorCol(), c.col);
      EXPECT_EQ(term.CursorShape(), c.termShape);
    }
  }
  EXPECT_EQ(Mismatches(term, 25, 80), "");
}

TEST_F(RenderTest, CursorOfTheActivePage) {
  bios::SetCursorPos(0, 1, 1);
  bios::SetCursorPos(2, 10, 20);
  bios::SetActivePage(2);
  PutCell(10, 19, 'x', 0x1E);
  Show();
  EXPECT_EQ(term.CursorRow(), 10);
  EXPECT_EQ(term.CursorCol(), 20);
  EXPECT_EQ(Mismatches(term, 25, 80), "");
}

TEST_F(RenderTest, RandomChangesOverManyFramesReadBack) {
  std::mt19937 random(20261220);
  LoadImage(scene::Mixed());
  Show();
  ASSERT_EQ(Mismatches(term, 25, 80), "");
  const std::uint8_t attrs[] = {0x07, 0x17, 0x1F, 0x70, 0x4E, 0x8C, 0x30, 0x00, 0xF1};
  for (int frame = 0; frame < 300; ++frame) {
    const int edits = 1 + static_cast<int>(random() % 12);
    for (int e = 0; e < edits; ++e) {
      const int row = static_cast<int>(random() % 25), col = static_cast<int>(random() % 80);
      const std::uint8_t attr = attrs[random() % std::size(attrs)];
      switch (random() % 4) {
        case 0:  // one cell
          PutCell(row, col, static_cast<std::uint8_t>(random()), attr);
          break;
        case 1: {  // a run of blanks, as a clear of a field or a line
          const int length = 1 + static_cast<int>(random() % (80 - col));
          const std::uint8_t blank = "\x20\x00\xFF"[random() % 3];
          for (int c = col; c < col + length; ++c) PutCell(row, c, blank, attr);
          break;
        }
        case 2: {  // text
          for (int c = col; c < std::min(80, col + 6); ++c) PutCell(row, c, static_cast<std::uint8_t>('a' + c % 26), attr);
          break;
        }
        default:  // a cleared window to the end of the screen
          if (random() % 8 == 0) bios::ScrollUp(0, attr, static_cast<std::uint8_t>(row), 0, 24, 79);
          break;
      }
    }
    if (random() % 3 == 0) {
      bios::SetCursorPos(0, static_cast<std::uint8_t>(random() % 26), static_cast<std::uint8_t>(random() % 80));
      bios::SetCursorShape(random() % 2 ? 0x0607 : 0x2000);
    }
    Show();
    ASSERT_EQ(Mismatches(term, 25, 80), "") << "frame " << frame;
    const bios::CursorInfo cursor = bios::GetCursor(0);
    const bool visible = cursor.shape == 0x0607 && cursor.row < 25;
    ASSERT_EQ(term.CursorVisible(), visible) << "frame " << frame;
    if (visible) {
      ASSERT_EQ(term.CursorRow(), cursor.row);
      ASSERT_EQ(term.CursorCol(), cursor.col);
    }
  }
}

TEST_F(RenderTest, ClearedScreensReadBack) {
  // Whole-screen and partial clears take the erase paths.
  LoadImage(scene::Mixed());
  Show();
  for (std::uint8_t attr : {0x07, 0x1F, 0x70, 0x87}) {
    bios::ScrollUp(0, attr, 0, 0, 24, 79);
    Show();
    ASSERT_EQ(Mismatches(term, 25, 80), "") << "attr " << int(attr);
    bios::ScrollUp(0, 0x4E, 5, 10, 20, 79);
    Show();
    ASSERT_EQ(Mismatches(term, 25, 80), "") << "attr " << int(attr);
    LoadImage(scene::Mixed());
    Show();
    ASSERT_EQ(Mismatches(term, 25, 80), "") << "attr " << int(attr);
  }
}

TEST(RenderTruecolor, ExactVgaPalette) {
  headless::Session session;
  host::Renderer renderer({.truecolor = true});
  VtermScreen term;
  for (int k = 0; k < 2000; ++k) PutCell(k / 80, k % 80, static_cast<std::uint8_t>('A' + k % 26), static_cast<std::uint8_t>(k * 7));
  term.Feed(renderer.Frame());
  EXPECT_EQ(Mismatches(term, 25, 80, true), "");
  for (int k = 0; k < 2000; k += 3) PutCell(k / 80, k % 80, 0xDB, static_cast<std::uint8_t>(k * 13 + 5));
  term.Feed(renderer.Frame());
  EXPECT_EQ(Mismatches(term, 25, 80, true), "");
}

TEST(RenderMono, MonochromeAttributeMeanings) {
  headless::Session session(pc::Settings{.adapter = pc::Adapter::MDA});
  ASSERT_TRUE(pc::CurrentDisplay().mono);
  ASSERT_EQ(pc::CurrentDisplay().segment, pc::kMonoSegment);
  host::Renderer renderer;
  VtermScreen term;
  const std::uint8_t attrs[] = {0x00, 0x07, 0x0F, 0x70, 0x78, 0x01, 0x09, 0x87, 0x8F, 0xF0, 0x80, 0x88, 0x17, 0x71, 0x02};
  for (int k = 0; k < 2000; ++k) PutCell(k / 80, k % 80, static_cast<std::uint8_t>(k), attrs[k % std::size(attrs)]);
  bios::SetCursorPos(0, 4, 5);
  term.Feed(renderer.Frame());
  EXPECT_EQ(Mismatches(term, 25, 80), "");
  EXPECT_TRUE(term.CursorVisible());
  EXPECT_EQ(term.CursorShape(), 2);  // 0x0B0C: underline
  // A run of underlined blanks stays underlined (no erase draws it).
  for (int c = 10; c < 80; ++c) PutCell(3, c, ' ', 0x01);
  term.Feed(renderer.Frame());
  EXPECT_EQ(Mismatches(term, 25, 80), "");
}

TEST_F(RenderTest, FortyColumnMode) {
  LoadImage(scene::Mixed());
  Show();
  bios::SetMode(1);
  ASSERT_EQ(pc::CurrentDisplay().columns, 40);
  for (int k = 0; k < 1000; ++k) PutCell(k / 40, k % 40, static_cast<std::uint8_t>(k * 3), static_cast<std::uint8_t>(k));
  bios::SetCursorPos(0, 20, 39);
  Show();
  EXPECT_EQ(Mismatches(term, 25, 80), "");
  EXPECT_EQ(term.CursorRow(), 20);
  EXPECT_EQ(term.CursorCol(), 39);
  bios::SetCursorPos(0, 20, 40);  // off the screen
  Show();
  EXPECT_FALSE(term.CursorVisible());
  bios::SetMode(3);
  LoadImage(scene::Mixed());
  Show();
  EXPECT_EQ(Mismatches(term, 25, 80), "");
}

struct SizeCase {
  int rows, cols;
};

TEST(RenderSize, ClippedOrExtendedToTheTerminal) {
  for (const SizeCase size : {SizeCase{30, 100}, SizeCase{20, 60}, SizeCase{25, 81}, SizeCase{1, 1}}) {
    headless::Session session;
    host::Renderer renderer;
    renderer.Resize(size.rows, size.cols);
    VtermScreen term(size.rows, size.cols);
    LoadImage(scene::Mixed());
    bios::SetCursorPos(0, 22, 70);
    term.Feed(renderer.Frame());
    SCOPED_TRACE(testing::Message() << size.rows << "x" << size.cols);
    EXPECT_EQ(Mismatches(term, size.rows, size.cols), "");
    EXPECT_EQ(term.CursorVisible(), size.rows > 22 && size.cols > 70);
    for (int k = 0; k < 2000; k += 7) PutCell(k / 80, k % 80, 'Z', 0x4F);
    term.Feed(renderer.Frame());
    EXPECT_EQ(Mismatches(term, size.rows, size.cols), "");
  }
}

TEST_F(RenderTest, InvalidateRepaintsAfterTheTerminalWasDisturbed) {
  LoadImage(scene::Mixed());
  Show();
  term.Feed("\x1b[m\x1b[2J\x1b[5;5Hnoise\x1b[41m more noise");
  renderer.Invalidate();
  Show();
  EXPECT_EQ(Mismatches(term, 25, 80), "");
}

TEST_F(RenderTest, OneCellChangeWritesAtMostTwentyBytes) {
  LoadImage(scene::Mixed());
  bios::SetCursorShape(0x2000);
  Show();
  const scene::Image image = scene::Mixed();
  for (int k = 0; k < 2000; ++k) {
    const std::uint8_t ch = image[2 * k] == 'x' ? 'y' : 'x';
    PutCell(k / 80, k % 80, ch, image[2 * k + 1]);
    const std::string bytes = renderer.Frame();
    term.Feed(bytes);
    ASSERT_LE(bytes.size(), 20u) << "cell " << k;
    ASSERT_GT(bytes.size(), 0u);
  }
  EXPECT_EQ(Mismatches(term, 25, 80), "");
}

TEST_F(RenderTest, TypingAtAVisibleCursorIsCheap) {
  LoadImage(scene::Mixed());
  bios::SetCursorPos(0, 6, 35);
  Show();
  for (int col = 35; col < 39; ++col) {
    PutCell(6, col, static_cast<std::uint8_t>('0' + col % 10), 0x30);
    bios::SetCursorPos(0, 6, static_cast<std::uint8_t>(col + 1));
    const std::string bytes = renderer.Frame();
    term.Feed(bytes);
    EXPECT_LE(bytes.size(), 20u);
    EXPECT_EQ(term.CursorCol(), col + 1);
  }
  EXPECT_EQ(Mismatches(term, 25, 80), "");
}

}  // namespace

namespace {

TEST(RenderRows, FiftyRowScreenShownWholeOrClipped) {
  for (const int termRows : {50, 25}) {
    headless::Session session(pc::Settings{.rows = 50});
    ASSERT_EQ(pc::CurrentDisplay().rows, 50);
    host::Renderer renderer;
    renderer.Resize(termRows, 80);
    VtermScreen term(termRows, 80);
    for (int k = 0; k < 4000; ++k) PutCell(k / 80, k % 80, static_cast<std::uint8_t>(k * 5), static_cast<std::uint8_t>(k / 3));
    bios::SetCursorPos(0, 45, 3);
    term.Feed(renderer.Frame());
    SCOPED_TRACE(testing::Message() << termRows << " terminal rows");
    EXPECT_EQ(Mismatches(term, termRows, 80), "");
    EXPECT_EQ(term.CursorVisible(), termRows > 45);
    if (termRows > 45) {
      EXPECT_EQ(term.CursorRow(), 45);
    }
  }
}

}  // namespace

#include <cstring>
#include <functional>
#include <string>

#include "console_fixture.h"
#include "fronts/headless/headless_screen.h"
#include "pc/bios_video.h"
#include "pc/mouse_driver.h"
#include "pc/ports.h"
#include "support/param_name.h"
#include "toolkit/build.h"
#include "toolkit/console/aligned.h"
#include "toolkit/console/box.h"
#include "toolkit/console/shadow.h"
#include "toolkit/console/writesln.h"

namespace {

using pc::Adapter;

struct DetectionCase {
  const char* name;
  Adapter adapter;
  int rows;
  int mode;
  int page;
  int rowsByte;  // stored into 0040:0084 before the detection; -1 leaves it
  VideoData expected;
};

class VideoConfigTest : public ConsoleTest, public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(VideoConfigTest, FillsTheRecord) {
  const DetectionCase& c = GetParam();
  pc::Settings settings;
  settings.adapter = c.adapter;
  settings.rows = c.rows;
  settings.mode = c.mode;
  Power(settings);
  if (c.page > 0) bios::SetActivePage(static_cast<std::uint8_t>(c.page));
  if (c.rowsByte >= 0) pc::bda::SetByte(pc::bda::kRowsMinusOne, static_cast<std::uint8_t>(c.rowsByte));
  // The detection clears the retrace switch everywhere but on colour modes of a CGA.
  VC_Retrace = 1;
  const VideoData* record = VideoConfig();
  ASSERT_EQ(record, &VC_Record);
  EXPECT_EQ(record->Monitor, c.expected.Monitor);
  EXPECT_EQ(record->Mode, c.expected.Mode);
  EXPECT_EQ(record->Page, c.expected.Page);
  EXPECT_EQ(record->Lines, c.expected.Lines);
  EXPECT_EQ(record->Cols, c.expected.Cols);
  EXPECT_EQ(record->Segment, c.expected.Segment);
  EXPECT_EQ(record->Retrace, c.expected.Retrace);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, VideoConfigTest,
    ::testing::Values(
        DetectionCase{"MdaMode7", Adapter::MDA, 25, -1, 0, -1, {1, 7, 0, 25, 80, 0xB000, 0}},
        DetectionCase{"MdaMode15", Adapter::MDA, 25, 15, 0, -1, {1, 15, 0, 25, 80, 0xB000, 0}},
        DetectionCase{"EgaMonoMode15", Adapter::EGAMono, 25, 15, 0, -1, {5, 15, 0, 25, 80, 0xB000, 0}},
        DetectionCase{"CgaMode3", Adapter::CGA, 25, 3, 0, -1, {2, 3, 0, 25, 80, 0xB800, 1}},
        DetectionCase{"CgaIgnoresRowsByte", Adapter::CGA, 25, 3, 0, 49, {2, 3, 0, 25, 80, 0xB800, 1}},
        DetectionCase{"CgaForty", Adapter::CGA, 25, 1, 0, -1, {2, 1, 0, 25, 40, 0xB800, 1}},
        DetectionCase{"CgaPage1", Adapter::CGA, 25, 3, 1, -1, {2, 3, 1, 25, 80, 0xB800, 1}},
        DetectionCase{"EgaColour", Adapter::EGAColour, 25, 3, 0, -1, {4, 3, 0, 25, 80, 0xB800, 0}},
        DetectionCase{"EgaColour43", Adapter::EGAColour, 43, 3, 0, -1, {4, 3, 0, 43, 80, 0xB800, 0}},
        DetectionCase{"EgaMonoMode7", Adapter::EGAMono, 25, 7, 0, -1, {5, 7, 0, 25, 80, 0xB000, 0}},
        DetectionCase{"VgaColour", Adapter::VGAColour, 25, 3, 0, -1, {8, 3, 0, 25, 80, 0xB800, 0}},
        DetectionCase{"VgaColour50", Adapter::VGAColour, 50, 3, 0, -1, {8, 3, 0, 50, 80, 0xB800, 0}},
        DetectionCase{"VgaRowsByte49", Adapter::VGAColour, 25, 3, 0, 49, {8, 3, 0, 50, 80, 0xB800, 0}},
        DetectionCase{"VgaForty", Adapter::VGAColour, 25, 0, 0, -1, {8, 0, 0, 25, 40, 0xB800, 0}},
        DetectionCase{"VgaPage1", Adapter::VGAColour, 25, 3, 1, -1, {8, 3, 1, 25, 80, 0xB800, 0}},
        DetectionCase{"VgaMonoMode7", Adapter::VGAMono, 25, 7, 0, -1, {7, 7, 0, 25, 80, 0xB000, 0}},
        DetectionCase{"VgaMono50", Adapter::VGAMono, 50, 7, 0, -1, {7, 7, 0, 50, 80, 0xB000, 0}}),
    ParamName());

// A program may change the configuration through the record VideoConfig
// hands out: the writes follow it.
TEST_F(ConsoleTest, WritesFollowTheRecordVideoConfigReturns) {
  VideoData* record = VideoConfig();
  const std::uint16_t page0 = pc::Memory(pc::kColourSegment).Word(0);
  record->Page = 1;
  WriteOffset(0x4F, 0, 'p');
  EXPECT_EQ(pc::Memory(pc::kColourSegment).Word(4096), Cell('p', 0x4F));
  EXPECT_EQ(pc::Memory(pc::kColourSegment).Word(0), page0);
  EXPECT_EQ(ports::StatusPortReads(), 0u);
  record->Retrace = 1;
  WriteOffset(0x4F, 2, 'q');
  EXPECT_EQ(pc::Memory(pc::kColourSegment).Word(4098), Cell('q', 0x4F));
  EXPECT_GE(ports::StatusPortReads(), 2u);
}

TEST_F(ConsoleTest, VideoDetectsOnceVideoConfigAgain) {
  EXPECT_EQ(VC_Segment, 0);
  EXPECT_EQ(Video(), 0xB800);
  EXPECT_EQ(VC_Cols, 80);
  bios::SetMode(1);  // 40 columns behind the layer's back
  EXPECT_EQ(Video(), 0xB800);
  EXPECT_EQ(VC_Cols, 80);
  VideoConfig();
  EXPECT_EQ(VC_Cols, 40);
}

TEST_F(ConsoleTest, AdapterTests) {
  EXPECT_EQ(IsVGA(), 1);
  Power({.adapter = Adapter::EGAMono, .rows = 25, .mode = 7});
  EXPECT_EQ(IsVGA(), 0);
  EXPECT_EQ(IsEGA(), 1);
  EXPECT_EQ(VC_Monitor, 5);
  Power({.adapter = Adapter::CGA});
  EXPECT_EQ(IsVGA(), 0);
  EXPECT_EQ(IsEGA(), 0);
}

struct AddressCase {
  const char* name;
  int mode;
  int page;
  int row, col;
  std::uint16_t offset, stride, pageBase;
};

class CellAddressTest : public ConsoleTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(CellAddressTest, OffsetsAndStores) {
  const AddressCase& c = GetParam();
  Power({.adapter = Adapter::VGAColour, .rows = 25, .mode = c.mode});
  bios::SetActivePage(static_cast<std::uint8_t>(c.page));
  VideoConfig();
  const CellOffset at = CalcOffset(c.row, c.col);
  EXPECT_EQ(at.offset, c.offset);
  EXPECT_EQ(at.stride, c.stride);
  EXPECT_EQ(CalcVideoPage(), c.pageBase);
  WriteChar(0x1F, c.row, c.col, 1, 'X');
  EXPECT_EQ(CellAt(c.offset), Cell('X', 0x1F));
  // The active page is what the display shows.
  EXPECT_EQ(headless::CharAt(c.row, c.col), 'X');
  WriteOffset(0x2E, 4, 'Y');
  EXPECT_EQ(CellAt(static_cast<std::uint16_t>(c.pageBase + 4)), Cell('Y', 0x2E));
}

INSTANTIATE_TEST_SUITE_P(Layouts, CellAddressTest,
                         ::testing::Values(AddressCase{"Page0", 3, 0, 2, 5, 330, 160, 0},
                                           AddressCase{"Page1", 3, 1, 2, 5, 4426, 160, 4096},
                                           AddressCase{"Page7", 3, 7, 0, 0, 28672, 160, 28672},
                                           AddressCase{"FortyPage0", 1, 0, 2, 5, 170, 80, 0},
                                           AddressCase{"FortyPage1", 1, 1, 2, 5, 2218, 80, 2048}),
                         ParamName());

TEST_F(ConsoleTest, ClsBlanksTheRectangleOnly) {
  WriteChar(0x4E, 0, 0, 80 * 25, '#');
  Cls(0x1F, 2, 3, 4, 10);
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const bool inside = row >= 2 && row <= 4 && col >= 3 && col <= 10;
      EXPECT_EQ(headless::CharAt(row, col), inside ? ' ' : '#') << row << "," << col;
      EXPECT_EQ(headless::AttrAt(row, col), inside ? 0x1F : 0x4E) << row << "," << col;
    }
  }
}

TEST_F(ConsoleTest, ClsWholePage) {
  WriteChar(0x4E, 0, 0, 80 * 25, '#');
  Video();
  Cls(0x07, 0, 0, VC_Lines - 1, VC_Cols - 1);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(headless::RowText(row), std::string(80, ' '));
  EXPECT_EQ(headless::AttrAt(24, 79), 0x07);
}

TEST_F(ConsoleTest, WriteScreenLineFeedAndRunOn) {
  WriteScreen(0x1F, 5, 10, "PQ\nRS");
  EXPECT_EQ(CellAt(CalcOffset(5, 10).offset), Cell('P', 0x1F));
  EXPECT_EQ(CellAt(CalcOffset(5, 11).offset), Cell('Q', 0x1F));
  EXPECT_EQ(CellAt(CalcOffset(6, 10).offset), Cell('R', 0x1F));
  EXPECT_EQ(CellAt(CalcOffset(6, 11).offset), Cell('S', 0x1F));
  EXPECT_EQ(headless::CharAt(5, 12), ' ');  // the line feed is not a cell

  WriteScreen(0x07, 3, 78, "ABCDE");
  EXPECT_EQ(headless::CharAt(3, 78), 'A');
  EXPECT_EQ(headless::CharAt(3, 79), 'B');
  EXPECT_EQ(headless::CharAt(4, 0), 'C');
  EXPECT_EQ(headless::CharAt(4, 2), 'E');

  // Control codes other than the line feed are cells.
  WriteScreen(0x07, 8, 0, "\r\t\x01");
  EXPECT_EQ(headless::CharAt(8, 0), '\r');
  EXPECT_EQ(headless::CharAt(8, 1), '\t');
  EXPECT_EQ(headless::CharAt(8, 2), 0x01);
}

TEST_F(ConsoleTest, WriteScreenLineFeedOnFortyColumns) {
  Power({.mode = 1});
  WriteScreen(0x1F, 5, 10, "PQ\nRS");
  EXPECT_EQ(CellAt((5 * 40 + 10) * 2), Cell('P', 0x1F));
  EXPECT_EQ(CellAt((6 * 40 + 10) * 2), Cell('R', 0x1F));
  EXPECT_EQ(headless::CharAt(6, 11), 'S');
}

TEST_F(ConsoleTest, WriteCharRuns) {
  WriteChar(0x07, 1, 1, 3, 0xC4);
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(headless::CharAt(1, col), 0xC4);
  EXPECT_EQ(headless::CharAt(1, 4), ' ');
  // Only the low bytes of attribute and character count.
  WriteChar(0x1234, 1, 78, 4, 0x4142);
  EXPECT_EQ(CellAt(CalcOffset(1, 78).offset), Cell(0x42, 0x34));
  EXPECT_EQ(CellAt(CalcOffset(2, 1).offset), Cell(0x42, 0x34));
}

struct OffLenCase {
  int length;
  const char* text;
  const char* cells;  // what lands on the screen
};

TEST_F(ConsoleTest, WriteOffLenPadsAndCuts) {
  for (const OffLenCase& c : {OffLenCase{5, "ab", "ab   "}, OffLenCase{2, "abcde", "ab"},
                              OffLenCase{3, "", "   "}, OffLenCase{1, "x", "x"}}) {
    WriteChar(0x4E, 0, 0, 10, '#');
    WriteOffLen(0x1F, 0, c.length, c.text);
    const std::string expected = std::string(c.cells) + std::string(10 - std::strlen(c.cells), '#');
    EXPECT_EQ(headless::RowText(0).substr(0, 10), expected) << c.length << " '" << c.text << "'";
  }
}

TEST_F(ConsoleTest, WindowSavesClearsRestores) {
  for (int row = 0; row < 25; ++row) WriteChar(0x10 + row, row, 0, 80, 'a' + row);
  const headless::Image before = headless::ScreenImage();
  std::uint8_t state = 0;
  std::uint8_t cells[3 * 4 * 2] = {};
  Window(0x70, 2, 5, 4, 8, &state, cells);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(cells[0], 'c');
  EXPECT_EQ(cells[1], 0x12);
  EXPECT_EQ(cells[sizeof cells - 2], 'e');
  for (int row = 2; row <= 4; ++row)
    for (int col = 5; col <= 8; ++col) EXPECT_EQ(CellAt(CalcOffset(row, col).offset), Cell(' ', 0x70));
  EXPECT_EQ(headless::CharAt(2, 4), 'c');
  Window(0x70, 2, 5, 4, 8, &state, cells);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");

  state = 0xFE;
  Window(0x70, 2, 5, 4, 8, &state, cells);
  EXPECT_EQ(state, 0xFF);
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
  WriteChar(0x07, 3, 5, 4, '*');
  Window(0x70, 2, 5, 4, 8, &state, cells);
  EXPECT_EQ(state, 0xFE);
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
}

TEST_F(ConsoleTest, RetraceStoresAndAdvances) {
  Video();
  EXPECT_EQ(Retrace(Cell('R', 0x2F), 330), 332);
  EXPECT_EQ(CellAt(330), Cell('R', 0x2F));
  EXPECT_EQ(Retrace(Cell('W', 0x2F), 0xFFFE), 0);
}

// With VC_Retrace 1 every cell a routine stores waits for the start of a
// retrace: the status port is read until it shows the display, then until it
// shows the retrace, at least two reads a cell. With 0 the port is never
// read. The cells come out the same either way.
TEST_F(ConsoleTest, RetraceWaitsOnTheStatusPortForEveryCell) {
  struct Case {
    const char* name;
    unsigned long cells;
    std::function<void()> draw;
  };
  const Case cases[] = {
      {"Cls", 25 * 80, [] { Cls(0x1F, 0, 0, 24, 79); }},
      {"WriteScreen", 11, [] { WriteScreen(0x1E, 1, 1, "Retrace\nwait"); }},
      {"WriteChar", 100, [] { WriteChar(0x2A, 3, 0, 100, 0xB1); }},
      {"WriteOffLen", 6, [] { WriteOffLen(0x30, 800, 6, "ab"); }},
      {"WriteOffset", 1, [] { WriteOffset(0x4F, 1000, 'o'); }},
      {"Box", 2 * 21 + 2 * 4, [] { Box(0x1F, 0, 10, 10, 15, 30); }},
      {"Shadow", 6 + 19, [] { Shadow(0, 10, 10, 15, 30); }},
      {"Window", 4 * 6,
       [] {
         std::uint8_t state = 0;
         std::uint8_t cells[4 * 6 * 2];
         Window(0x70, 11, 11, 14, 16, &state, cells);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Power({});
    WriteChar(0x07, 12, 0, 80, '.');  // something for Shadow and Window to keep
    c.draw();
    EXPECT_EQ(ports::StatusPortReads(), 0u);
    const headless::Image direct = headless::ScreenImage();
    Power({});
    WriteChar(0x07, 12, 0, 80, '.');
    VC_Retrace = 1;
    c.draw();
    EXPECT_GE(ports::StatusPortReads(), 2 * c.cells);
    EXPECT_EQ(headless::DiffImages(direct, headless::ScreenImage()), "");
  }
}

struct MouseCase {
  const char* name;
  pc::MouseVector vector;
  int found;
};

TEST_F(ConsoleTest, CheckMouseLooksAtTheVector) {
  for (const MouseCase& c : {MouseCase{"null", pc::MouseVector::Null, 0},
                             MouseCase{"iret", pc::MouseVector::IretStub, 0},
                             MouseCase{"driver", pc::MouseVector::Driver, 1}}) {
    Power({.mouse = c.vector});
    EXPECT_EQ(CheckMouse(), c.found) << c.name;
    EXPECT_EQ(MSE_MouseFl, c.found) << c.name;
  }
  // Once found, the flag stays.
  pc::Settings none;
  none.mouse = pc::MouseVector::Null;
  session.reset();
  session.emplace(none);
  EXPECT_EQ(CheckMouse(), 1);
}

TEST_F(ConsoleTest, ShowHideOnlyWithADriverFound) {
  const int start = mouse::HideCount();
  HideMouse();
  EXPECT_EQ(mouse::HideCount(), start);  // not looked for yet
  ASSERT_EQ(CheckMouse(), 1);
  HideMouse();
  HideMouse();
  EXPECT_EQ(mouse::HideCount(), start + 2);
  ShowMouse();
  ShowMouse();
  EXPECT_EQ(mouse::HideCount(), start);
}

struct TouchCase {
  const char* name;
  std::function<void()> touch;
  int extraHides;  // hides around the cell writes beyond their own
};

std::vector<TouchCase> TouchCases() {
  static std::uint8_t state = 0;
  static std::uint8_t cells[5 * 5 * 2];
  std::vector<TouchCase> cases = {
      {"Cls", [] { Cls(0x1F, 1, 1, 5, 5); }, 0},
      {"WriteScreen", [] { WriteScreen(0x1F, 1, 1, "text\nmore"); }, 0},
      {"WriteChar", [] { WriteChar(0x1F, 1, 1, 5, 'x'); }, 0},
      {"WriteOffset", [] { WriteOffset(0x1F, 2, 'x'); }, 0},
      {"WriteOffLen", [] { WriteOffLen(0x1F, 2, 6, "ab"); }, 0},
      {"WindowOpen", [] { state = 0; Window(0x70, 1, 1, 5, 5, &state, cells); }, 0},
      {"WindowClose", [] { state = 1; Window(0x70, 1, 1, 5, 5, &state, cells); }, 0},
      {"Box", [] { Box(0x1F, 1, 1, 1, 5, 9); }, build::kLauncher ? 0 : 1},  // the setup build's once more
      {"DrawBoxLine", [] { DrawBoxLine(0x1F, 1, 3, 1, 3, 9); }, 0},
      {"DrawLine", [] { DrawLine(0x1F, 1, 1, 3, 1, 0xB3); }, 0},
      {"Shadow", [] { Shadow(0, 1, 1, 5, 9); }, 0},
      {"WriteScreenLen", [] { WriteScreenLen(0x1F, 1, 1, 8, "abc"); }, 0},
  };
  if constexpr (build::kAlignedWrites) {
    cases.insert(cases.end(), {
        {"WriteScreenRight", [] { WriteScreenRight(0x1F, 1, 20, "abc"); }, 0},
        {"WriteScreenRightLen", [] { WriteScreenRightLen(0x1F, 1, 20, 8, "abc"); }, 0},
        {"WriteScreenCenter", [] { WriteScreenCenter(0x1F, 1, 20, "abc"); }, 0},
        {"WriteScreenCenterLen", [] { WriteScreenCenterLen(0x1F, 1, 20, 8, "abc"); }, 0},
    });
  }
  return cases;
}

// With a driver found, every touch of the text buffer happens with the
// pointer hidden, and the pointer is shown as often as it was hidden.
TEST_F(ConsoleTest, PointerHiddenAroundEveryTouch) {
  ASSERT_EQ(CheckMouse(), 1);
  Video();
  std::vector<int> during;
  // A plain function pointer cannot capture: the hook reaches the list through a static.
  static std::vector<int>* seen = nullptr;
  seen = &during;
  VC_BufferTouchHook = [] { seen->push_back(mouse::HideCount()); };
  const int shown = mouse::HideCount();
  for (const TouchCase& c : TouchCases()) {
    during.clear();
    c.touch();
    ASSERT_FALSE(during.empty()) << c.name << " touched the buffer outside the bracket";
    for (int hides : during) {
      EXPECT_GE(hides, shown + 1 + c.extraHides) << c.name;
      EXPECT_LE(hides, shown + 2 + c.extraHides) << c.name;  // Window nests Cls
    }
    EXPECT_EQ(during.front(), shown + 1 + c.extraHides) << c.name;
    EXPECT_EQ(mouse::HideCount(), shown) << c.name << " left the hides unbalanced";
  }
}

TEST_F(ConsoleTest, NoDriverNoHiding) {
  pc::Settings none;
  none.mouse = pc::MouseVector::Null;
  Power(none);
  ASSERT_EQ(CheckMouse(), 0);
  const int shown = mouse::HideCount();
  for (const TouchCase& c : TouchCases()) {
    c.touch();
    EXPECT_EQ(mouse::HideCount(), shown) << c.name;
  }
}

// Calls that have no cells to write, or names nothing there is: both
// segments stay as they were, and nothing crashes.
TEST_F(ConsoleTest, NothingToStoreChangesNothing) {
  WriteChar(0x4E, 0, 0, 80 * 25, '#');
  std::uint8_t state = 0;
  std::uint8_t cells[8] = {};
  const std::vector<TouchCase> cases = {
      {"Cls zero width", [] { Cls(0x1F, 2, 5, 4, 4); }, 0},
      {"Cls right far left", [] { Cls(0x1F, 2, 5, 4, -20); }, 0},
      {"Cls upside down", [] { Cls(0x1F, 4, 5, 2, 9); }, 0},
      {"WriteChar 0", [] { WriteChar(0x1F, 2, 2, 0, 'x'); }, 0},
      {"WriteChar -5", [] { WriteChar(0x1F, 2, 2, -5, 'x'); }, 0},
      {"WriteOffLen 0", [] { WriteOffLen(0x1F, 0, 0, "abc"); }, 0},
      {"WriteOffLen -1", [] { WriteOffLen(0x1F, 0, -1, "abc"); }, 0},
      {"WriteScreen empty", [] { WriteScreen(0x1F, 2, 2, ""); }, 0},
      {"Window zero width", [&] { Window(0x1F, 2, 5, 4, 4, &state, cells); }, 0},
      {"Window upside down", [&] { Window(0x1F, 4, 5, 2, 6, &state, cells); }, 0},
  };
  const std::vector<std::uint8_t> before = Segments();
  for (const TouchCase& c : cases) {
    c.touch();
    EXPECT_TRUE(Segments() == before) << c.name;
  }
  EXPECT_EQ(state, 0);
}

// Text past the end of the segment wraps inside it, as on the PC.
TEST_F(ConsoleTest, OffsetsWrapInsideTheSegment) {
  Video();
  WriteChar(0x1F, 410, 0, 1, 'W');  // 410 x 160 = 65600 = 64 past the end
  EXPECT_EQ(CellAt(64), Cell('W', 0x1F));
  WriteScreen(0x1F, 409, 47, "abc");  // 65534: the last cell, then on at 0
  EXPECT_EQ(CellAt(0xFFFE), Cell('a', 0x1F));
  EXPECT_EQ(CellAt(0), Cell('b', 0x1F));
  WriteOffLen(0x1F, -2, 2, "xy");
  EXPECT_EQ(CellAt(0xFFFE), Cell('x', 0x1F));
  EXPECT_EQ(CellAt(0), Cell('y', 0x1F));
}

}  // namespace

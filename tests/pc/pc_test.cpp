// The emulated PC: video service, keyboard service, mouse driver, ports, DOS.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fronts/headless/headless.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/keycodes.h"
#include "pc/memory.h"
#include "pc/mouse_driver.h"
#include "pc/ports.h"

namespace {

using pc::Adapter;

TEST(Video, ModeSetsStateClearsScreenAndPicksSegment) {
  headless::Session s;
  pc::Memory(0xB800).SetWord(0, 0x1F41);
  bios::SetMode(3);
  EXPECT_EQ(pc::Memory(0xB800).Word(0), 0x0720);
  const bios::VideoState st = bios::GetVideoState();
  EXPECT_EQ(st.mode, 3);
  EXPECT_EQ(st.columns, 80);
  EXPECT_EQ(st.page, 0);
  bios::SetMode(1);
  EXPECT_EQ(bios::GetVideoState().columns, 40);
  EXPECT_EQ(pc::CurrentDisplay().columns, 40);
  pc::Memory(0xB800).SetWord(2, 0x1F41);
  bios::SetMode(0x83);  // bit 7 keeps memory
  EXPECT_EQ(pc::Memory(0xB800).Word(2), 0x1F41);
}

TEST(Video, AdapterQueries) {
  struct Case {
    Adapter adapter;
    int mode;
    std::uint8_t dccAl, dccBl, egaBh, egaBl;
    std::uint16_t segment;
  } cases[] = {
      {Adapter::MDA, 7, 0x00, 0, 0, 0x10, 0xB000},     {Adapter::CGA, 3, 0x00, 0, 0, 0x10, 0xB800},
      {Adapter::EGAColour, 3, 0x00, 0, 0, 3, 0xB800},  {Adapter::EGAMono, 7, 0x00, 0, 1, 3, 0xB000},
      {Adapter::VGAColour, 3, 0x1A, 8, 0, 3, 0xB800},  {Adapter::VGAMono, 7, 0x1A, 7, 1, 3, 0xB000},
  };
  for (const Case& c : cases) {
    headless::Session s(pc::Settings{.adapter = c.adapter});
    SCOPED_TRACE(static_cast<int>(c.adapter));
    EXPECT_EQ(bios::GetVideoState().mode, c.mode);
    EXPECT_EQ(bios::GetDisplayCombination().al, c.dccAl);
    EXPECT_EQ(bios::GetDisplayCombination().bl, c.dccBl);
    EXPECT_EQ(bios::GetEgaInfo().bh, c.egaBh);
    EXPECT_EQ(bios::GetEgaInfo().bl, c.egaBl);
    EXPECT_EQ(pc::CurrentDisplay().segment, c.segment);
  }
}

TEST(Video, RowsByteOnEgaAndVga) {
  headless::Session s(pc::Settings{.adapter = Adapter::VGAColour, .rows = 50});
  EXPECT_EQ(pc::bda::Byte(pc::bda::kRowsMinusOne), 49);
  EXPECT_EQ(pc::CurrentDisplay().rows, 50);
}

TEST(Video, CursorPerPageAndShape) {
  headless::Session s;
  bios::SetCursorPos(0, 5, 10);
  bios::SetCursorPos(1, 7, 3);
  bios::SetCursorShape(0x2000);
  EXPECT_EQ(bios::GetCursor(0).row, 5);
  EXPECT_EQ(bios::GetCursor(0).col, 10);
  EXPECT_EQ(bios::GetCursor(1).row, 7);
  EXPECT_EQ(bios::GetCursor(1).shape, 0x2000);
  bios::SetActivePage(1);
  EXPECT_EQ(pc::CurrentDisplay().base, 4096);
}

TEST(Video, ScrollUpClearsAndMovesWithinWindow) {
  headless::Session s;
  pc::Segment& m = pc::Memory(0xB800);
  m.SetWord(160 * 3 + 4, 0x1E41);  // 'A' at (3, 2)
  bios::ScrollUp(1, 0x4F, 2, 1, 4, 5);
  EXPECT_EQ(m.Word(160 * 2 + 4), 0x1E41);
  EXPECT_EQ(m.Word(160 * 4 + 4), 0x4F20);
  bios::ScrollUp(0, 0x07, 0, 0, 24, 79);
  for (int cell = 0; cell < 2000; ++cell) ASSERT_EQ(m.Word(static_cast<std::uint16_t>(cell * 2)), 0x0720);
}

TEST(Memory, OffsetsWrapInsideTheSegment) {
  headless::Session s;
  pc::Memory(0xB800).SetWord(0xFFFF, 0x1234);
  EXPECT_EQ(pc::Memory(0xB800)[0xFFFF], 0x34);
  EXPECT_EQ(pc::Memory(0xB800)[0x0000], 0x12);
}

TEST(Keyboard, StandardFunctionsTranslateGreyKeysAndSkipEnhancedOnes) {
  headless::Session s;
  for (std::uint16_t w : {std::uint16_t{0x48E0}, std::uint16_t{0xE00D}, key::kF12, std::uint16_t{0x1E61}})
    keyboard::Push(w);
  std::uint16_t k = 0;
  ASSERT_TRUE(bios::PeekKey(k));
  EXPECT_EQ(k, 0x4800);
  EXPECT_EQ(bios::ReadKey(), 0x4800);
  EXPECT_EQ(bios::ReadKey(), 0x1C0D);
  EXPECT_EQ(bios::ReadKey(), 0x1E61);  // F12 skipped
  keyboard::Push(0x48E0);
  keyboard::Push(key::kF12);
  ASSERT_TRUE(bios::PeekKeyEnhanced(k));
  EXPECT_EQ(k, 0x48E0);
  EXPECT_EQ(bios::ReadKeyEnhanced(), 0x48E0);
  EXPECT_EQ(bios::ReadKeyEnhanced(), key::kF12);
}

// The words of INT 16h function 10h that function 00h does not give, as a
// BIOS reference lists them, and a sample of those both give.
TEST(Keyboard, StandardFunctionsSkipExactlyTheEnhancedKeyboardsOwnWords) {
  struct Case {
    const char* name;
    std::uint16_t word;
  };
  const Case enhancedOnly[] = {
      {"Alt-Esc", 0x0100},     {"Alt-Backspace", 0x0E00}, {"Alt-Enter", 0x1C00},   {"Alt-[", 0x1A00},
      {"Alt-]", 0x1B00},       {"Alt-;", 0x2700},         {"Alt-'", 0x2800},       {"Alt-`", 0x2900},
      {"Alt-\\", 0x2B00},      {"Alt-,", 0x3300},         {"Alt-.", 0x3400},       {"Alt-/", 0x3500},
      {"Alt-pad-*", 0x3700},   {"Alt-pad--", 0x4A00},     {"Alt-pad-+", 0x4E00},   {"pad-5", 0x4C00},
      {"F11", 0x8500},         {"Shift-F12", 0x8800},     {"Ctrl-Up", 0x8D00},     {"Ctrl-Tab", 0x9400},
      {"Alt-Home", 0x9700},    {"Alt-pad-Enter", 0xA600},
  };
  const Case standard[] = {
      {"a", 0x1E61},           {"Z", 0x2C5A},             {"Esc", 0x011B},         {"Enter", 0x1C0D},
      {"Backspace", 0x0E08},   {"Shift-Tab", 0x0F00},     {"F1", 0x3B00},          {"F10", 0x4400},
      {"Shift-F1", 0x5400},    {"Alt-F10", 0x7100},       {"Up", 0x4800},          {"Down", 0x5000},
      {"Left", 0x4B00},        {"Right", 0x4D00},         {"Ctrl-Enter", 0x1C0A},  {"Ctrl-Backspace", 0x0E7F},
      {"Alt-a", 0x1E00},       {"Alt-z", 0x2C00},         {"Alt-1", 0x7800},       {"Alt-0", 0x8100},
      {"Alt-=", 0x8300},       {"Ctrl-PgUp", 0x8400},     {"Alt-Space", 0x3920},   {"pad-5 Num Lock", 0x4C35},
      {"pad-*", 0x372A},       {"Ctrl-[", 0x1A1B},
  };
  headless::Session s;
  const std::uint16_t next = key::ForAscii('q');
  std::uint16_t k = 0;
  for (const Case& c : enhancedOnly) {
    SCOPED_TRACE(c.name);
    for (std::uint16_t w : {c.word, next, c.word, next}) keyboard::Push(w);
    EXPECT_EQ(bios::ReadKey(), next);
    ASSERT_TRUE(bios::PeekKey(k));
    EXPECT_EQ(k, next);
    EXPECT_EQ(bios::ReadKey(), next);
    for (std::uint16_t w : {c.word, next}) keyboard::Push(w);
    ASSERT_TRUE(bios::PeekKeyEnhanced(k));
    EXPECT_EQ(k, c.word);
    EXPECT_EQ(bios::ReadKeyEnhanced(), c.word);
    EXPECT_EQ(bios::ReadKeyEnhanced(), next);
  }
  for (const Case& c : standard) {
    SCOPED_TRACE(c.name);
    keyboard::Push(c.word);
    ASSERT_TRUE(bios::PeekKey(k));
    EXPECT_EQ(k, c.word);
    EXPECT_EQ(bios::ReadKey(), c.word);
    keyboard::Push(c.word);
    ASSERT_TRUE(bios::PeekKeyEnhanced(k));
    EXPECT_EQ(k, c.word);
    EXPECT_EQ(bios::ReadKeyEnhanced(), c.word);
  }
  EXPECT_TRUE(keyboard::Empty());
}

TEST(Keyboard, ZeroWordIsSeenByThePeek) {
  headless::Session s;
  keyboard::Push(0);
  std::uint16_t k = 0xFFFF;
  ASSERT_TRUE(bios::PeekKey(k));
  EXPECT_EQ(k, 0);
  EXPECT_EQ(bios::ReadKey(), 0);
}

TEST(Keyboard, EnhancedFlagAndShiftState) {
  {
    headless::Session s(pc::Settings{.enhancedKeyboard = true});
    EXPECT_EQ(pc::bda::Byte(pc::bda::kKeyboardFlags) & 0x10, 0x10);
    keyboard::SetShiftFlags(0x0104);
    EXPECT_EQ(bios::ShiftState(), 0x0004);
    EXPECT_EQ(bios::ShiftStateEnhanced(), 0x0104);
  }
  headless::Session s(pc::Settings{.enhancedKeyboard = false});
  EXPECT_EQ(pc::bda::Byte(pc::bda::kKeyboardFlags) & 0x10, 0);
}

TEST(KeyCodes, AsciiGetsItsUsLayoutScanCode) {
  struct {
    unsigned char c;
    std::uint16_t word;
  } cases[] = {{'a', 0x1E61}, {'A', 0x1E41}, {'1', 0x0231}, {'!', 0x0221}, {' ', 0x3920}, {'/', 0x352F},
               {'?', 0x353F}, {0x01, 0x1E01}, {0x0D, 0x1C0D}, {0x09, 0x0F09}, {0x08, 0x0E08}, {0x1B, 0x011B},
               {'~', 0x297E}, {0x80, 0}};
  for (const auto& c : cases) EXPECT_EQ(key::ForAscii(c.c), c.word) << int(c.c);
  EXPECT_EQ(key::Alt('a'), 0x1E00);
  EXPECT_EQ(key::Alt('x'), 0x2D00);
  EXPECT_EQ(key::Alt('1'), 0x7800);
  EXPECT_EQ(key::Alt('9'), 0x8000);
  EXPECT_EQ(key::Alt('0'), 0x8100);
}

std::uint16_t lastEvents, lastX, lastY;
int calls;
void Record(std::uint16_t events, std::uint16_t x, std::uint16_t y) {
  lastEvents = events, lastX = x, lastY = y, ++calls;
}

TEST(Mouse, ReportsReachTheHandlerInPixels) {
  headless::Session s;
  calls = 0;
  mouse::Report(mouse::kLeftPress, 10, 5);  // no handler yet
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(mouse::ReportingWanted());
  mouse::SetEventHandler(0x1F, Record);
  EXPECT_TRUE(mouse::ReportingWanted());
  mouse::Report(mouse::kLeftPress | mouse::kMove, 10, 5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(lastEvents, mouse::kLeftPress | mouse::kMove);
  EXPECT_EQ(lastX, 80);
  EXPECT_EQ(lastY, 40);
  bios::SetMode(1);
  mouse::SetEventHandler(mouse::kLeftPress, Record);
  mouse::Report(mouse::kMove, 7, 2);  // masked out
  EXPECT_EQ(calls, 1);
  mouse::Report(mouse::kLeftPress, 7, 2);
  EXPECT_EQ(lastX, 112);
  EXPECT_EQ(lastY, 16);
}

// The program moved the pointer during a drag: the front's pointer stayed
// where the hand is, so its reports move ours by their differences (kept on
// the screen) until the button is released; then the hand's place counts again.
TEST(Mouse, AfterSetPointerPosADragMovesByDifferences) {
  headless::Session s;
  mouse::SetEventHandler(0x1F, Record);
  mouse::SetPointerPos(0, 0);  // no button down: the next report is where the hand is
  mouse::Report(mouse::kMove, 30, 10);
  EXPECT_EQ(lastX, 240);
  mouse::Report(mouse::kLeftPress, 30, 10);
  mouse::SetPointerPos(20 * 8, 10 * 8);
  const struct {
    std::uint16_t events;
    int col, row;
    std::uint16_t x, y;
  } reports[] = {
      {mouse::kMove, 33, 10, 23 * 8, 80},        // three cells right of 20
      {mouse::kMove, 31, 12, 21 * 8, 96},        // back two, down two
      {mouse::kMove, 5, 12, 0, 96},              // held at the left edge
      {mouse::kMove, 9, 30, 4 * 8, 24 * 8},      // and at the bottom row
      {mouse::kLeftRelease, 10, 30, 5 * 8, 24 * 8},
      {mouse::kMove, 12, 3, 12 * 8, 3 * 8},      // released: the hand's place
  };
  for (const auto& r : reports) {
    mouse::Report(r.events, r.col, r.row);
    EXPECT_EQ(lastX, r.x) << r.col << ',' << r.row;
    EXPECT_EQ(lastY, r.y) << r.col << ',' << r.row;
  }
}

TEST(Mouse, HideCounterNestsAndAbsentDriverDoesNothing) {
  {
    headless::Session s;
    EXPECT_EQ(mouse::HideCount(), 1);
    mouse::ShowPointer();
    EXPECT_EQ(mouse::HideCount(), 0);
    mouse::ShowPointer();
    EXPECT_EQ(mouse::HideCount(), 0);
    mouse::HidePointer();
    mouse::HidePointer();
    EXPECT_EQ(mouse::HideCount(), 2);
    EXPECT_NE(dos::GetInterruptVector(0x33).firstByte, 0xCF);
  }
  headless::Session s(pc::Settings{.mouse = pc::MouseVector::IretStub});
  EXPECT_EQ(dos::GetInterruptVector(0x33).firstByte, 0xCF);
  mouse::SetEventHandler(0x1F, Record);
  EXPECT_FALSE(mouse::ReportingWanted());
}

// A program that spins on the clock sleeps: a read of the tick count in the
// tick of the read before lets the front pass the time to the next tick.
TEST(Clock, ARereadInTheSameTickSleepsToTheNextOne) {
  headless::Session s;
  const auto tickStart = [](std::int64_t tick) { return (tick * 65536 * 1000000 + 1193180 - 1) / 1193180; };
  const std::uint32_t first = pc::bda::DWord(pc::bda::kTimerTicks);
  EXPECT_TRUE(s.TimePassedTo().empty());
  EXPECT_EQ(pc::bda::DWord(pc::bda::kTimerTicks), first + 1);
  ASSERT_EQ(s.TimePassedTo().size(), 1u);
  EXPECT_EQ(s.TimePassedTo()[0], tickStart(first + 1));
  // The DOS clock counts on the same ticks.
  dos::GetTime();
  ASSERT_EQ(s.TimePassedTo().size(), 2u);
  EXPECT_EQ(s.TimePassedTo()[1], tickStart(first + 2));
  // Once the clock has moved on, a read finds a new tick and does not wait.
  s.Clock().Advance(60000);
  EXPECT_EQ(pc::bda::DWord(pc::bda::kTimerTicks), first + 3);
  EXPECT_EQ(s.TimePassedTo().size(), 2u);
  // The mouse handler runs as an interrupt: its reads never wait, and the
  // program's next read is still measured against the program's last one.
  static std::uint32_t inHandler;
  mouse::SetEventHandler(mouse::kLeftPress,
                         [](std::uint16_t, std::uint16_t, std::uint16_t) { inHandler = pc::bda::DWord(pc::bda::kTimerTicks); });
  mouse::Report(mouse::kLeftPress, 1, 1);
  mouse::Report(mouse::kLeftPress, 1, 1);
  EXPECT_EQ(inHandler, first + 3);
  EXPECT_EQ(s.TimePassedTo().size(), 2u);
  EXPECT_EQ(pc::bda::Byte(pc::bda::kTimerTicks), static_cast<std::uint8_t>(first + 4));
  EXPECT_EQ(s.TimePassedTo().size(), 3u);
}

// A read after an empty peek at the keyboard finds the tick as it is: the
// peek was the front's wait, and a timed repeat (pause, look, pause) takes
// its pause's ticks and no more. The read after that waits again.
TEST(Clock, AReadAfterAnEmptyPeekDoesNotWait) {
  headless::Session s;
  const std::uint32_t first = pc::bda::DWord(pc::bda::kTimerTicks);
  std::uint16_t key = 0;
  EXPECT_FALSE(bios::PeekKey(key));
  EXPECT_EQ(pc::bda::DWord(pc::bda::kTimerTicks), first);
  EXPECT_TRUE(s.TimePassedTo().empty());
  EXPECT_EQ(pc::bda::DWord(pc::bda::kTimerTicks), first + 1);
  EXPECT_EQ(s.TimePassedTo().size(), 1u);
}

// A front may wait for input alone while the program has not looked at the
// clock since the front last asked: reads by the program count, reads from
// an interrupt handler do not.
TEST(Clock, SaysWhetherTheProgramLookedAtItSinceAsked) {
  headless::Session s;
  EXPECT_TRUE(pc::TakeClockRead()) << "at power on";
  EXPECT_FALSE(pc::TakeClockRead());
  pc::bda::DWord(pc::bda::kTimerTicks);
  EXPECT_TRUE(pc::TakeClockRead()) << "the tick count";
  dos::GetTime();
  EXPECT_TRUE(pc::TakeClockRead()) << "the DOS time";
  pc::bda::Byte(pc::bda::kVideoMode);
  EXPECT_FALSE(pc::TakeClockRead()) << "another byte of the data area";
  mouse::SetEventHandler(mouse::kLeftPress,
                         [](std::uint16_t, std::uint16_t, std::uint16_t) { pc::bda::DWord(pc::bda::kTimerTicks); });
  mouse::Report(mouse::kLeftPress, 1, 1);
  EXPECT_FALSE(pc::TakeClockRead()) << "the mouse handler";
}

TEST(Ports, SpeakerAndTimerMakeATone) {
  headless::Session s;
  ports::Out(0x43, 0xB6);
  ports::Out(0x42, 0x98);
  ports::Out(0x42, 0x0A);
  EXPECT_EQ(ports::ToneHz(), 0u);
  ports::Out(0x61, ports::In(0x61) | 3);
  EXPECT_EQ(ports::ToneHz(), 1193180u / 2712);
  ports::Out(0x61, ports::In(0x61) & ~3);
  EXPECT_EQ(ports::ToneHz(), 0u);
  EXPECT_EQ(s.PortWrites().size(), 5u);
  const std::uint8_t a = ports::In(0x3DA) & 1, b = ports::In(0x3DA) & 1;
  EXPECT_NE(a, b);
}

TEST(Dos, ReadCharNoEchoGivesExtendedKeysInTwoReads) {
  headless::Session s;
  s.Keys({0x1E61, key::kF1, key::kF12, key::Grey(key::kUp), key::kPadEnter});
  EXPECT_EQ(dos::ReadCharNoEcho(), 'a');
  EXPECT_EQ(dos::ReadCharNoEcho(), 0);
  EXPECT_EQ(dos::ReadCharNoEcho(), 0x3B);
  EXPECT_EQ(dos::ReadCharNoEcho(), 0);  // an enhanced keyboard's keys count too
  EXPECT_EQ(dos::ReadCharNoEcho(), 0x86);
  EXPECT_EQ(dos::ReadCharNoEcho(), 0);
  EXPECT_EQ(dos::ReadCharNoEcho(), 0x48);
  EXPECT_EQ(dos::ReadCharNoEcho(), 0x0D);
}

TEST(Dos, ReadCharNoEchoOnAStandardKeyboardSkipsWhatItHasNot) {
  headless::Session s(pc::Settings{.enhancedKeyboard = false});
  s.Keys({key::kF12, 0x1E61});
  EXPECT_EQ(dos::ReadCharNoEcho(), 'a');
}

TEST(Dos, DateAndTimeFromTheClock) {
  headless::Session s;
  s.Clock().Set(pc::LocalTime{1995, 6, 15, 0, 9, 5, 30, 50});
  const dos::Date d = dos::GetDate();
  EXPECT_EQ(d.year, 1995);
  EXPECT_EQ(d.month, 6);
  EXPECT_EQ(d.day, 15);
  EXPECT_EQ(d.weekday, 4);  // a Thursday
  const dos::Time t = dos::GetTime();
  EXPECT_EQ(t.hours, 9);
  EXPECT_EQ(t.minutes, 5);
  EXPECT_EQ(t.seconds, 30);
}

class ChildPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("pc-child-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void Script(const char* name, const char* body) {
    std::ofstream(name) << "#!/bin/sh\n" << body << "\n";
    chmod(name, 0755);
  }
  std::filesystem::path dir_, old_;
};

TEST_F(ChildPrograms, RunsRelativeToTheCurrentDirectoryWithoutArguments) {
  Script("CHILD.EXE", "echo \"$#\" > args.txt; exit 7");
  EXPECT_EQ(pc::RunChild("CHILD.EXE"), 7);
  std::ifstream in("args.txt");
  int argc = -1;
  in >> argc;
  EXPECT_EQ(argc, 0);
  Script("KILLED.EXE", "kill -9 $$");
  EXPECT_EQ(pc::RunChild("KILLED.EXE"), 128 + 9);
}

TEST_F(ChildPrograms, MissingProgramIsNotLookedUpOnPath) {
  EXPECT_EQ(pc::RunChild("MISSING.EXE"), -1);
  EXPECT_EQ(pc::RunChild("sh"), -1);  // on PATH, not here
  EXPECT_EQ(pc::ReplaceProcess("MISSING.EXE"), -1);
}

TEST(Heap, FailsOnRequest) {
  headless::Session s;
  pc::FailAllocationsAfter(1);
  void* a = pc::Allocate(10);
  void* b = pc::Allocate(10);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  pc::Free(a);
  pc::FailAllocationsAfter(-1);
}

}  // namespace

// The Windows console front in this test's own console: what it writes read
// back with ReadConsoleOutputW, input records written with
// WriteConsoleInputW, and the console as it was after the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "console_driver.h"
#include "fronts/windows/console.h"
#include "fronts/windows/console_keys.h"
#include "fronts/windows/console_screen.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/cp437.h"
#include "pc/keycodes.h"
#include "pc/memory.h"
#include "pc/mouse_driver.h"
#include "support/param_name.h"

namespace {

using console_test::ConsoleInput;
using console_test::ConsoleOutput;

KEY_EVENT_RECORD KeyRecord(WORD vk, WORD scan, wchar_t ch, DWORD state, BOOL down = TRUE) {
  KEY_EVENT_RECORD k{};
  k.bKeyDown = down;
  k.wRepeatCount = 1;
  k.wVirtualKeyCode = vk;
  k.wVirtualScanCode = scan;
  k.uChar.UnicodeChar = ch;
  k.dwControlKeyState = state;
  return k;
}

struct KeyCase {
  const char* name;
  KEY_EVENT_RECORD record;
  int word;  // -1: none
};

constexpr DWORD kShift = SHIFT_PRESSED, kCtrl = LEFT_CTRL_PRESSED, kAlt = LEFT_ALT_PRESSED,
                kEnhanced = ENHANCED_KEY, kNumLock = NUMLOCK_ON;

const KeyCase kKeyCases[] = {
    {"F10", KeyRecord(VK_F10, 0x44, 0, 0), key::kF10},
    {"ShiftF1", KeyRecord(VK_F1, 0x3B, 0, kShift), 0x5400},
    {"CtrlF12", KeyRecord(VK_F12, 0x58, 0, kCtrl), 0x8A00},
    {"AltF4", KeyRecord(VK_F4, 0x3E, 0, kAlt), 0x6B00},
    {"ShiftTab", KeyRecord(VK_TAB, 0x0F, 0, kShift), key::kShiftTab},
    {"Tab", KeyRecord(VK_TAB, 0x0F, L'\t', 0), key::kTab},
    {"AltX", KeyRecord('X', 0x2D, 0, kAlt), 0x2D00},
    {"AltSemicolon", KeyRecord(VK_OEM_1, 0x27, 0, kAlt), 0x2700},
    {"CtrlC", KeyRecord('C', 0x2E, 3, kCtrl), 0x2E03},
    {"CtrlBreak", KeyRecord(VK_CANCEL, 0x46, 0, kCtrl | kEnhanced), 0x0000},
    {"EscWithoutItsCharacter", KeyRecord(VK_ESCAPE, 0x01, 0, 0), key::kEsc},
    {"AltEsc", KeyRecord(VK_ESCAPE, 0x01, 0, kAlt), key::kAltEsc},
    {"Enter", KeyRecord(VK_RETURN, 0x1C, L'\r', 0), key::kEnter},
    {"CtrlEnter", KeyRecord(VK_RETURN, 0x1C, L'\n', kCtrl), key::kCtrlEnter},
    {"PadEnter", KeyRecord(VK_RETURN, 0x1C, L'\r', kEnhanced), key::kPadEnter},
    {"Backspace", KeyRecord(VK_BACK, 0x0E, 8, 0), key::kBackspace},
    {"GreyUp", KeyRecord(VK_UP, 0x48, 0, kEnhanced), key::Grey(key::kUp)},
    {"CtrlGreyRight", KeyRecord(VK_RIGHT, 0x4D, 0, kEnhanced | kCtrl), key::Grey(key::kCtrlRight)},
    {"AltGreyHome", KeyRecord(VK_HOME, 0x47, 0, kEnhanced | kAlt), 0x9700},
    {"PadUpNumLockOff", KeyRecord(VK_UP, 0x48, 0, 0), key::kUp},
    {"PadEightNumLockOn", KeyRecord(VK_NUMPAD8, 0x48, L'8', kNumLock), 0x4838},
    {"PadMinus", KeyRecord(VK_SUBTRACT, 0x4A, L'-', 0), key::kPadMinus},
    {"Letter", KeyRecord('A', 0x1E, L'a', 0), 0x1E61},
    {"ShiftedLetter", KeyRecord('A', 0x1E, L'A', kShift), 0x1E41},
    {"Digit", KeyRecord('1', 0x02, L'1', 0), 0x0231},
    {"AltGrAt", KeyRecord('Q', 0x10, L'@', RIGHT_ALT_PRESSED | kCtrl), 0x0340},
    {"AltGrLatinLetter", KeyRecord('E', 0x12, L'\u00E9', RIGHT_ALT_PRESSED | kCtrl), 0x0082},
    {"LatinLetterAsItsByte", KeyRecord(VK_OEM_7, 0x28, L'\u00E4', 0), 0x0084},
    {"CharacterWithoutAByte", KeyRecord('E', 0x12, L'\u20AC', RIGHT_ALT_PRESSED | kCtrl), -1},
    {"ShiftAlone", KeyRecord(VK_SHIFT, 0x2A, 0, kShift), -1},
    {"Release", KeyRecord('A', 0x1E, L'a', 0, FALSE), -1},
    {"AltWithAKeypadDigitTypesACode", KeyRecord(VK_NUMPAD1, 0x4F, 0, kAlt | kNumLock), -1},
    {"AltReleaseWithoutACode", KeyRecord(VK_MENU, 0x38, L'x', 0, FALSE), -1},  // as wine sends it after Alt-x
};

class ConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, GiveTheTerminalFrontsWords) {
  host::console::AltCode alt;
  const auto word = host::console::KeyWord(alt, GetParam().record);
  if (GetParam().word < 0) {
    EXPECT_FALSE(word.has_value()) << std::hex << *word;
  } else {
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(*word, GetParam().word) << std::hex << *word;
  }
}
INSTANTIATE_TEST_SUITE_P(Records, ConsoleKeys, ::testing::ValuesIn(kKeyCases), ParamName());

// Alt, 1, 2, 8 on the keypad, Alt let go: the character of code 128.
TEST(ConsoleKeysAltCode, TheCharacterComesWithAltsRelease) {
  host::console::AltCode alt;
  EXPECT_FALSE(host::console::KeyWord(alt, KeyRecord(VK_MENU, 0x38, 0, kAlt)).has_value());
  for (const int digit : {VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD8})
    EXPECT_FALSE(host::console::KeyWord(alt, KeyRecord(static_cast<WORD>(digit), 0x4F, 0, kAlt | kNumLock)).has_value());
  EXPECT_EQ(host::console::KeyWord(alt, KeyRecord(VK_MENU, 0x38, L'\u00C7', kNumLock, FALSE)), 0x0080);
  // Alt-x, then Alt let go with the x as wine's console sends it: one key.
  EXPECT_FALSE(host::console::KeyWord(alt, KeyRecord(VK_MENU, 0x38, 0, kAlt)).has_value());
  EXPECT_EQ(host::console::KeyWord(alt, KeyRecord('X', 0x2D, L'x', kAlt)), 0x2D00);
  EXPECT_FALSE(host::console::KeyWord(alt, KeyRecord(VK_MENU, 0x38, L'x', 0, FALSE)).has_value());
}

MOUSE_EVENT_RECORD MouseRecord(DWORD buttons, DWORD flags) {
  MOUSE_EVENT_RECORD m{};
  m.dwButtonState = buttons;
  m.dwEventFlags = flags;
  return m;
}

TEST(ConsoleMouse, ButtonChangesAndMovesAreTheDriversEvents) {
  host::console::MouseButtons buttons;
  EXPECT_EQ(host::console::MouseEvents(buttons, MouseRecord(FROM_LEFT_1ST_BUTTON_PRESSED, 0)), mouse::kLeftPress);
  EXPECT_EQ(host::console::MouseEvents(buttons, MouseRecord(FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED)), mouse::kMove);
  EXPECT_EQ(host::console::MouseEvents(buttons, MouseRecord(RIGHTMOST_BUTTON_PRESSED, 0)),
            mouse::kLeftRelease | mouse::kRightPress);
  EXPECT_EQ(host::console::MouseEvents(buttons, MouseRecord(RIGHTMOST_BUTTON_PRESSED, MOUSE_WHEELED)), 0);
  EXPECT_EQ(host::console::MouseEvents(buttons, MouseRecord(0, 0)), mouse::kRightRelease);
}

TEST(ConsoleCursor, TheBiosShapesAsSizes) {
  EXPECT_EQ(host::console::CursorOf(0x0607).dwSize, 25u);  // the colour modes' underline
  EXPECT_EQ(host::console::CursorOf(0x0007).dwSize, 100u);
  EXPECT_EQ(host::console::CursorOf(0x0B0C).dwSize, 14u);  // mode 7's, of 14 lines
  EXPECT_TRUE(host::console::CursorOf(0x0607).bVisible);
  EXPECT_FALSE(host::console::CursorOf(0x2607).bVisible);
  EXPECT_FALSE(host::console::CursorOf(0x0706).bVisible);
}

TEST(ConsoleColours, TheVgaPaletteInTheColourTablesOrder) {
  EXPECT_EQ(host::console::ColourOf(0x0000AA), RGB(0, 0, 0xAA));    // blue
  EXPECT_EQ(host::console::ColourOf(0xAA5500), RGB(0xAA, 0x55, 0));  // brown
  EXPECT_EQ(host::console::ColourOf(0xFFFF55), RGB(0xFF, 0xFF, 0x55));
}

// The test's own console screen, marked so that its return can be seen.
void MarkOriginalScreen() {
  DWORD written = 0;
  FillConsoleOutputCharacterW(ConsoleOutput(), L'#', 80, COORD{0, 0}, &written);
  SetConsoleCursorPosition(ConsoleOutput(), COORD{5, 0});
}

INPUT_RECORD AsInput(const KEY_EVENT_RECORD& key) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent = key;
  return record;
}

void Queue(const std::vector<INPUT_RECORD>& records) {
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(ConsoleInput(), records.data(), static_cast<DWORD>(records.size()), &written));
  ASSERT_EQ(written, records.size());
}

// Every glyph in every colour pair's place, so that the whole table and the
// attribute bytes are seen.
void PaintEveryGlyph() {
  pc::Segment& video = pc::Memory(0xB800);
  for (int i = 0; i < 80 * 25; ++i) {
    video[static_cast<std::uint16_t>(i * 2)] = static_cast<std::uint8_t>(i & 0xFF);
    video[static_cast<std::uint16_t>(i * 2 + 1)] = static_cast<std::uint8_t>((i * 7) & 0xFF);
  }
}

// What each program run below saw, for the test to look at afterwards.
struct Seen {
  std::vector<std::uint16_t> words;
  console_test::ConsolePage page;
  DWORD inputMode = 0;
  std::vector<std::uint16_t> mouseEvents;
  std::vector<int> mouseX, mouseY;
  WCHAR untouchedRowCell = 0, changedRowCell = 0;
};
Seen seen;

int ReadKeysAndScreen() {
  PaintEveryGlyph();
  bios::SetCursorPos(0, 12, 34);
  bios::SetCursorShape(0x0007);
  seen.words.push_back(bios::ReadKeyEnhanced());  // shows the frame first
  seen.page = console_test::ReadActivePage();
  GetConsoleMode(ConsoleInput(), &seen.inputMode);
  while (seen.words.size() < 4) seen.words.push_back(bios::ReadKeyEnhanced());
  return 42;
}

CONSOLE_SCREEN_BUFFER_INFOEX ColoursNow() {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  GetConsoleScreenBufferInfoEx(ConsoleOutput(), &info);
  return info;
}

TEST(ConsoleFront, ShowsEveryCellAndTheCursorAndTakesKeys) {
  MarkOriginalScreen();
  const CONSOLE_SCREEN_BUFFER_INFOEX colours = ColoursNow();
  DWORD modeBefore = 0;
  GetConsoleMode(ConsoleInput(), &modeBefore);
  seen = {};
  FlushConsoleInputBuffer(ConsoleInput());
  Queue({AsInput(KeyRecord(VK_F10, 0x44, 0, 0)), AsInput(KeyRecord(VK_F10, 0x44, 0, 0, FALSE)),
         AsInput(KeyRecord('C', 0x2E, 3, LEFT_CTRL_PRESSED)), AsInput(KeyRecord(VK_TAB, 0x0F, 0, SHIFT_PRESSED)),
         AsInput(KeyRecord('X', 0x2D, 0, LEFT_ALT_PRESSED))});
  EXPECT_EQ(host::RunOnConsole(ReadKeysAndScreen), 42);
  EXPECT_EQ(seen.words, (std::vector<std::uint16_t>{key::kF10, 0x2E03, key::kShiftTab, 0x2D00}));
  // Each cell its glyph and its attribute as it stands.
  for (int i = 0; i < 80 * 25; ++i) {
    const int ch = i & 0xFF;
    const int shown = ch == 0x00 || ch == 0xFF ? ' ' : ch;
    ASSERT_EQ(seen.page.cells[static_cast<std::size_t>(i) * 2], shown) << "cell " << i;
    ASSERT_EQ(seen.page.cells[static_cast<std::size_t>(i) * 2 + 1], (i * 7) & 0xFF) << "cell " << i;
  }
  EXPECT_EQ(seen.page.cursorRow, 12);
  EXPECT_EQ(seen.page.cursorCol, 34);
  EXPECT_TRUE(seen.page.cursorShown);
  // Keys only while it ran: no processed input (Ctrl-C a key), no line input, no echo.
  EXPECT_EQ(seen.inputMode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
  EXPECT_NE(seen.inputMode & ENABLE_MOUSE_INPUT, 0u);
  // The console as it was: its screen, cursor and modes.
  DWORD modeAfter = 0;
  GetConsoleMode(ConsoleInput(), &modeAfter);
  EXPECT_EQ(modeAfter, modeBefore);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(ConsoleOutput(), &info);
  CHAR_INFO first{};
  SMALL_RECT at{0, 0, 0, 0};
  ReadConsoleOutputW(ConsoleOutput(), &first, COORD{1, 1}, COORD{0, 0}, &at);
  EXPECT_EQ(first.Char.UnicodeChar, L'#');
  EXPECT_EQ(info.dwCursorPosition.X, 5);
  EXPECT_EQ(info.dwCursorPosition.Y, 0);
  // The console's own colours stay as they were. (Wine keeps no colour
  // table at all, so the VGA colours of the program's buffer cannot be read
  // back here; this holds there trivially and means something on Windows.)
  const CONSOLE_SCREEN_BUFFER_INFOEX coloursAfter = ColoursNow();
  EXPECT_TRUE(std::equal(std::begin(colours.ColorTable), std::end(colours.ColorTable),
                         std::begin(coloursAfter.ColorTable)));
}

int ReadCtrlBreak() {
  GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
  seen.words.push_back(bios::ReadKeyEnhanced());
  return 0;
}

// Ctrl-Break raises the console's control event even with processed input
// off; the front makes it the BIOS's word 0000h instead of the end.
TEST(ConsoleFront, CtrlBreakIsAKey) {
  seen = {};
  FlushConsoleInputBuffer(ConsoleInput());
  EXPECT_EQ(host::RunOnConsole(ReadCtrlBreak), 0);
  EXPECT_EQ(seen.words, std::vector<std::uint16_t>{0x0000});
}

void RecordMouse(std::uint16_t events, std::uint16_t x, std::uint16_t y) {
  seen.mouseEvents.push_back(events);
  seen.mouseX.push_back(x);
  seen.mouseY.push_back(y);
}

INPUT_RECORD MouseInput(COORD at, DWORD buttons) {
  INPUT_RECORD record{};
  record.EventType = MOUSE_EVENT;
  record.Event.MouseEvent.dwMousePosition = at;
  record.Event.MouseEvent.dwButtonState = buttons;
  return record;
}

// A cell of row 3 changed behind the front's back stays: the next frame
// writes only the row the program changed (row 10). A click at page cell
// (7, 4) reaches the program's handler in pixels.
int MouseAndChangedRows() {
  mouse::SetEventHandler(mouse::kLeftPress | mouse::kLeftRelease, RecordMouse);
  std::uint16_t word = 0;
  bios::PeekKeyEnhanced(word);  // the first frame
  const HANDLE active = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(active, &info);
  const SHORT top = static_cast<SHORT>((info.srWindow.Bottom - info.srWindow.Top + 1 - 25) / 2),
              left = static_cast<SHORT>((info.srWindow.Right - info.srWindow.Left + 1 - 80) / 2);
  DWORD written = 0;
  FillConsoleOutputCharacterW(active, L'Z', 1, COORD{left, static_cast<SHORT>(top + 3)}, &written);
  pc::Memory(0xB800)[static_cast<std::uint16_t>((10 * 80 + 5) * 2)] = 'Q';
  const COORD cell{static_cast<SHORT>(left + 7), static_cast<SHORT>(top + 4)};
  Queue({MouseInput(cell, FROM_LEFT_1ST_BUTTON_PRESSED), MouseInput(cell, 0)});
  while (seen.mouseEvents.size() < 2) bios::PeekKeyEnhanced(word);
  CHAR_INFO shown{};
  SMALL_RECT at{left, static_cast<SHORT>(top + 3), left, static_cast<SHORT>(top + 3)};
  ReadConsoleOutputW(active, &shown, COORD{1, 1}, COORD{0, 0}, &at);
  seen.untouchedRowCell = shown.Char.UnicodeChar;
  at = SMALL_RECT{static_cast<SHORT>(left + 5), static_cast<SHORT>(top + 10), static_cast<SHORT>(left + 5),
                  static_cast<SHORT>(top + 10)};
  ReadConsoleOutputW(active, &shown, COORD{1, 1}, COORD{0, 0}, &at);
  seen.changedRowCell = shown.Char.UnicodeChar;
  CloseHandle(active);
  return 0;
}

TEST(ConsoleFront, WritesOnlyChangedRowsAndTakesTheMouseAtPageCells) {
  seen = {};
  FlushConsoleInputBuffer(ConsoleInput());
  EXPECT_EQ(host::RunOnConsole(MouseAndChangedRows), 0);
  EXPECT_EQ(seen.mouseEvents, (std::vector<std::uint16_t>{mouse::kLeftPress, mouse::kLeftRelease}));
  EXPECT_EQ(seen.mouseX, (std::vector<int>{56, 56}));  // 8 pixels a cell
  EXPECT_EQ(seen.mouseY, (std::vector<int>{32, 32}));
  EXPECT_EQ(seen.untouchedRowCell, L'Z');
  EXPECT_EQ(seen.changedRowCell, L'Q');
}

}  // namespace

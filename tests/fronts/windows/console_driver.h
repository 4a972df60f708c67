// A program under test in this test's own console: started as a child that
// shares it, driven by input records written into the console's input
// (WriteConsoleInputW), its screen read back from the active screen buffer
// (ReadConsoleOutputW) and held against the page the same program shows on
// the headless front.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fronts/headless/headless.h"

namespace console_test {

// A page as the PC shows it: 80 x 25 character/attribute pairs and the
// BIOS cursor (hidden: the shape hides it or it is off the page).
struct PcPage {
  std::vector<std::uint8_t> cells;
  int cursorRow = 0, cursorCol = 0;
  bool cursorShown = false;
};
// The PC's visible page and cursor, now.
PcPage CurrentPcPage();

// The page `program` shows on the headless front at the point of the
// script where `capture` is called, run in a new empty current directory
// (`files` are written there first), which goes again afterwards.
using Script = std::function<void(headless::Session&, const std::function<void()>& capture)>;
PcPage HeadlessPage(int (*program)(), const Script& script);

// What is in the console's active screen buffer: the 80 x 25 cells where
// the front centres the page, as (character, attribute) with the character
// turned back into code page 437 (-1 where it has no byte), and the
// console's cursor relative to the page.
struct ConsolePage {
  std::vector<int> cells;  // character, attribute, ...
  int cursorRow = 0, cursorCol = 0;
  bool cursorShown = false;
};
ConsolePage ReadActivePage();
// The differences, cell by cell and the cursor, as lines to read; empty
// when they are the same.
std::string Diff(const PcPage& expected, const ConsolePage& actual);

// A key as the console reports it: virtual key, scan code, character and
// the modifier state (SHIFT_PRESSED, LEFT_CTRL_PRESSED, ...).
struct Key {
  WORD vk;
  WORD scan;
  wchar_t ch = 0;
  DWORD state = 0;
};
inline constexpr Key kUp{VK_UP, 0x48, 0, ENHANCED_KEY};
inline constexpr Key kEnter{VK_RETURN, 0x1C, L'\r'};
inline constexpr Key kEsc{VK_ESCAPE, 0x01, 0x1B};
inline constexpr Key kTab{VK_TAB, 0x0F, L'\t'};
inline constexpr Key kF10{VK_F10, 0x44};
// The key of a printable ASCII character on a US keyboard.
Key CharKey(char c);

class Program {
 public:
  // Starts the program (a path) in `dir`, in this console.
  Program(const std::wstring& program, const std::wstring& dir);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void Press(const Key& key);  // down and up
  void Type(const std::string& ascii);
  void Mouse(DWORD buttons, DWORD flags, int col, int row);  // console cell of the page
  // Polls the screen until it is the page or the deadline passed; the
  // difference at the end ("" when it came).
  std::string AwaitPage(const PcPage& expected, int seconds = 20);
  // Polls the screen until the page's row holds the text (ASCII); false when
  // the deadline passed first.
  bool AwaitRowText(int row, const std::string& text, int seconds = 20);
  // The exit status, once it ended (-1 when it did not within the time).
  int AwaitExit(int seconds = 20);
  HANDLE Handle() const { return process_; }

 private:
  HANDLE process_ = nullptr;
};

// The console's input and original screen buffer, as the test found them.
HANDLE ConsoleInput();
HANDLE ConsoleOutput();

}  // namespace console_test

#include "console_driver.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "pc/bios_video.h"
#include "pc/cp437.h"
#include "pc/keycodes.h"
#include "support/temp_dir.h"

namespace console_test {
namespace {

constexpr int kRows = 25, kCols = 80;

HANDLE Open(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

void Write(const INPUT_RECORD& record) {
  DWORD written = 0;
  if (!WriteConsoleInputW(ConsoleInput(), &record, 1, &written) || written != 1)
    throw std::runtime_error("WriteConsoleInputW failed");
}

}  // namespace

HANDLE ConsoleInput() {
  static const HANDLE input = Open(L"CONIN$");
  return input;
}
HANDLE ConsoleOutput() {
  static const HANDLE output = Open(L"CONOUT$");
  return output;
}

PcPage CurrentPcPage() {
  const pc::Display d = pc::CurrentDisplay();
  std::vector<std::uint8_t> wrapped;
  const auto cells = pc::VisibleCells(d, wrapped);
  const bios::CursorInfo cursor = bios::GetCursor(bios::GetVideoState().page);
  const int start = cursor.shape >> 8, end = cursor.shape & 0xFF;
  const bool onPage = cursor.row < d.rows && cursor.col < d.columns;
  return {std::vector<std::uint8_t>(cells.begin(), cells.end()), cursor.row, cursor.col,
          onPage && !(start & 0x20) && (start & 0x1F) <= (end & 0x1F)};
}

PcPage HeadlessPage(int (*program)(), const Script& script) {
  const std::filesystem::path dir = temp_dir::Make("headless-");
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  PcPage page;
  bool taken = false;
  {
    headless::Session session;
    session.runProgram = [](const std::string&) { return 0; };
    script(session, [&] {
      page = CurrentPcPage();
      taken = true;
    });
    try {
      program();
    } catch (const headless::ScriptExhausted&) {
    }
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  if (!taken) throw std::runtime_error("the headless script did not reach its capture");
  return page;
}

ConsolePage ReadActivePage() {
  const HANDLE active = Open(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleScreenBufferInfo(active, &info);
  GetConsoleCursorInfo(active, &cursor);
  // The page centred in the window, as the front places it.
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1, cols = info.srWindow.Right - info.srWindow.Left + 1;
  const SHORT left = static_cast<SHORT>(info.srWindow.Left + (cols - kCols) / 2),
              top = static_cast<SHORT>(info.srWindow.Top + (rows - kRows) / 2);
  std::vector<CHAR_INFO> cells(kRows * kCols);
  SMALL_RECT at{left, top, static_cast<SHORT>(left + kCols - 1), static_cast<SHORT>(top + kRows - 1)};
  ReadConsoleOutputW(active, cells.data(), COORD{kCols, kRows}, COORD{0, 0}, &at);
  CloseHandle(active);
  ConsolePage page;
  for (const CHAR_INFO& c : cells) {
    page.cells.push_back(cp437::FromUnicode(c.Char.UnicodeChar));
    page.cells.push_back(c.Attributes);
  }
  page.cursorRow = info.dwCursorPosition.Y - top;
  page.cursorCol = info.dwCursorPosition.X - left;
  page.cursorShown = cursor.bVisible != FALSE;
  return page;
}

std::string Diff(const PcPage& expected, const ConsolePage& actual) {
  std::ostringstream out;
  int shown = 0;
  for (int i = 0; i < kRows * kCols; ++i) {
    // The blanks 0x00 and 0xFF show as spaces.
    int ch = expected.cells[static_cast<std::size_t>(i) * 2];
    if (ch == 0x00 || ch == 0xFF) ch = ' ';
    const int attr = expected.cells[static_cast<std::size_t>(i) * 2 + 1];
    const int gotCh = actual.cells[static_cast<std::size_t>(i) * 2], gotAttr = actual.cells[static_cast<std::size_t>(i) * 2 + 1];
    if (ch == gotCh && attr == gotAttr) continue;
    if (shown++ < 12)
      out << "row " << i / kCols << " col " << i % kCols << ": expected " << std::hex << ch << "/" << attr << ", got "
          << gotCh << "/" << gotAttr << std::dec << "\n";
  }
  if (shown > 12) out << "... " << shown << " cells differ\n";
  if (expected.cursorShown != actual.cursorShown ||
      (expected.cursorShown && (expected.cursorRow != actual.cursorRow || expected.cursorCol != actual.cursorCol)))
    out << "cursor: expected " << expected.cursorRow << "," << expected.cursorCol
        << (expected.cursorShown ? " shown" : " hidden") << ", got " << actual.cursorRow << "," << actual.cursorCol
        << (actual.cursorShown ? " shown" : " hidden") << "\n";
  return out.str();
}

Key CharKey(char c) {
  for (const key::KeyRow& row : key::kUsKeys) {
    if (row.plain != c && row.shifted != c) continue;
    const bool shifted = row.plain != c;
    const WORD vk = static_cast<WORD>(VkKeyScanW(static_cast<wchar_t>(row.plain)) & 0xFF);
    return Key{vk, row.scan, static_cast<wchar_t>(c), shifted ? static_cast<DWORD>(SHIFT_PRESSED) : 0u};
  }
  throw std::runtime_error(std::string("no US key types ") + c);
}

Program::Program(const std::wstring& program, const std::wstring& dir) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &startup,
                      &info))
    throw std::runtime_error("the program did not start: error " + std::to_string(GetLastError()));
  CloseHandle(info.hThread);
  process_ = info.hProcess;
}

Program::~Program() {
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 255);
  CloseHandle(process_);
}

void Program::Press(const Key& key) {
  for (const BOOL down : {TRUE, FALSE}) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = key.vk;
    record.Event.KeyEvent.wVirtualScanCode = key.scan;
    record.Event.KeyEvent.uChar.UnicodeChar = key.ch;
    record.Event.KeyEvent.dwControlKeyState = key.state;
    Write(record);
  }
}

void Program::Type(const std::string& ascii) {
  for (const char c : ascii) Press(CharKey(c));
}

void Program::Mouse(DWORD buttons, DWORD flags, int col, int row) {
  const HANDLE active = Open(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(active, &info);
  CloseHandle(active);
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1, cols = info.srWindow.Right - info.srWindow.Left + 1;
  INPUT_RECORD record{};
  record.EventType = MOUSE_EVENT;
  record.Event.MouseEvent.dwMousePosition = COORD{static_cast<SHORT>(info.srWindow.Left + (cols - kCols) / 2 + col),
                                                  static_cast<SHORT>(info.srWindow.Top + (rows - kRows) / 2 + row)};
  record.Event.MouseEvent.dwButtonState = buttons;
  record.Event.MouseEvent.dwEventFlags = flags;
  Write(record);
}

std::string Program::AwaitPage(const PcPage& expected, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const std::string diff = Diff(expected, ReadActivePage());
    if (diff.empty() || std::chrono::steady_clock::now() > deadline) return diff;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool Program::AwaitRowText(int row, const std::string& text, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const ConsolePage page = ReadActivePage();
    std::string shown;
    for (int col = 0; col < kCols; ++col) shown += static_cast<char>(page.cells[static_cast<std::size_t>(row * kCols + col) * 2]);
    if (shown.find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int Program::AwaitExit(int seconds) {
  if (WaitForSingleObject(process_, static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return static_cast<int>(code);
}

}  // namespace console_test

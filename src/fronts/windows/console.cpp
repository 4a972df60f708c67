#include "fronts/windows/console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "fronts/windows/console_keys.h"
#include "fronts/windows/console_screen.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/front.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"

namespace host {
namespace {

constexpr std::int64_t kForever = -1;

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

// The console as the program found it: what every way out gives back.
struct Saved {
  HANDLE input = INVALID_HANDLE_VALUE, output = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0, outputMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
};

// Keys only: no line editing, no echo, Ctrl-C a key (processed input off),
// the mouse and the window's size as events, no selection by the mouse
// (quick edit) while the program reads it.
constexpr DWORD kInputMode = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;

class ConsoleFront final : public pc::Front {
 public:
  ConsoleFront(const Saved& saved, HANDLE buffer) : saved_(saved), buffer_(buffer), screen_(buffer) {}

  void WaitForInput(bool block) override {
    NoteLook(block);
    Show();
    if (TakeInput() || buttonHeld_) return;  // held: the program looks again at once
    Wait(block ? kForever : pc::NextTickMicros(), !block);
  }

  void PassTime(std::int64_t micros) override {
    buttonMayGo_ = false;  // no look at input: button changes wait for the next poll
    Show();
    TakeInput();
    Wait(micros, false);
  }

  // The speaker's start: what a console can do is beep.
  void PortWritten(std::uint16_t port, std::uint8_t value) override {
    if (port != 0x61) return;
    if ((value & 3) == 3 && (port61_ & 3) != 3) MessageBeep(0xFFFFFFFF);
    port61_ = value;
  }

  int RunProgram(const char* program) override {
    HandOver();
    const int status = pc::RunChild(program);
    TakeBack();
    return status;
  }

  // Runs the program and ends with its status (Windows has no exec); back
  // here only when it did not start.
  int ReplaceProgram(const char* program) override {
    HandOver();
    const int result = pc::ReplaceProcess(program);
    const int error = errno;
    TakeBack();
    errno = error;
    return result;
  }

  bool Ours() const { return ours_; }

  void TakeBack() {
    SetConsoleMode(saved_.input, kInputMode);
    SetConsoleActiveScreenBuffer(buffer_);
    screen_.FitToWindow();
    screen_.Invalidate();  // painted in full: a child may have written anywhere
    ours_ = true;
  }

  // The console as it was: its own screen buffer, modes and cursor.
  void HandOver() {
    if (!ours_) return;
    ours_ = false;
    SetConsoleActiveScreenBuffer(saved_.output);
    SetConsoleMode(saved_.input, saved_.inputMode);
    SetConsoleMode(saved_.output, saved_.outputMode);
    SetConsoleCursorInfo(saved_.output, &saved_.cursor);
  }

 private:
  console::Page CurrentPage() {
    const pc::Display d = pc::CurrentDisplay();
    const bios::CursorInfo cursor = bios::GetCursor(bios::GetVideoState().page);
    return {pc::VisibleCells(d, wrapped_), d.rows, d.columns, cursor.row, cursor.col, cursor.shape};
  }

  // The window may have changed without an event (some consoles send none):
  // its size is looked at with every frame.
  void Show() {
    if (!ours_) return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(buffer_, &info) &&
        (info.srWindow.Bottom - info.srWindow.Top + 1 != screen_.Rows() ||
         info.srWindow.Right - info.srWindow.Left + 1 != screen_.Cols()))
      screen_.FitToWindow();
    screen_.Frame(CurrentPage());
    WaitWhileTooSmall();
  }

  // While the notice stands, the program waits here; what is typed
  // meanwhile is dropped, as it would act on a screen nobody sees. The
  // window is looked at again at every record and every tick (a console may
  // send no size event).
  void WaitWhileTooSmall() {
    while (ours_ && !screen_.Fits(CurrentPage())) {
      const std::int64_t left = pc::NextTickMicros() - pc::CurrentClock().MonotonicMicros();
      const DWORD woken = WaitForSingleObject(saved_.input, static_cast<DWORD>(std::max<std::int64_t>(left, 0) / 1000 + 1));
      if (woken == WAIT_OBJECT_0) {
        INPUT_RECORD records[64];
        DWORD n = 0;
        if (!ReadConsoleInputW(saved_.input, records, 64, &n)) ConsoleGone();
      } else if (woken != WAIT_TIMEOUT) {
        ConsoleGone();
      }
      screen_.FitToWindow();
      screen_.Frame(CurrentPage());
    }
  }

  // Waits on the console's input until something reached the program or the
  // clock reached the deadline (kForever: none). `peek`: a change of the
  // window ends the wait too.
  void Wait(std::int64_t deadline, bool peek) {
    for (;;) {
      DWORD timeout = INFINITE;
      if (deadline != kForever) {
        const std::int64_t left = deadline - pc::CurrentClock().MonotonicMicros();
        if (left <= 0) return;
        timeout = static_cast<DWORD>((left + 999) / 1000);
      }
      if (buttonHeld_) {
        // The held record keeps the input signalled: a peek ends, a pause sleeps.
        if (!peek) Sleep(timeout);
        return;
      }
      const DWORD woken = WaitForSingleObject(saved_.input, timeout);
      if (woken == WAIT_TIMEOUT) continue;
      if (woken != WAIT_OBJECT_0) ConsoleGone();
      const int resizes = resizes_;
      if (TakeInput() || (peek && resizes_ != resizes)) return;
      if (resizes_ != resizes) Show();
    }
  }

  // Nothing more can come: the program ends, as on a terminal that hung up.
  [[noreturn]] void ConsoleGone() {
    HandOver();
    std::fprintf(stderr, "the console is gone: error %lu\n", GetLastError());
    std::exit(1);
  }

  // A button change reaches the program only when it polls (a blocking
  // read, or the second peek in a row that finds nothing, as the headless
  // front counts them: a single look, such as a flush of the type-ahead
  // buffer, is no poll) and has polled twice since the last one: a control
  // polls the mouse's words, and sees a press only if its release has not
  // come in the same look.
  void NoteLook(bool block) {
    const std::uint64_t activity = keyboard::Activity();
    if (activity != lastActivity_) idlePeeks_ = 0;
    lastActivity_ = activity;
    const bool poll = block || ++idlePeeks_ >= 2;
    if (poll) {
      idlePeeks_ = 0;
      pollsSinceButton_ = block ? kPollsPerButton : pollsSinceButton_ + 1;
    }
    buttonMayGo_ = poll && pollsSinceButton_ >= kPollsPerButton;
  }

  // The records waiting, into the keyboard buffer and the mouse driver;
  // true when something reached the program. A button change that may not
  // go yet waits in the console's input, with all after it (buttonHeld_).
  bool TakeInput() {
    bool any = false;
    buttonHeld_ = false;
    for (;;) {
      DWORD waiting = 0;
      if (!GetNumberOfConsoleInputEvents(saved_.input, &waiting) || waiting == 0) return any;
      INPUT_RECORD records[64];
      DWORD n = 0;
      if (!PeekConsoleInputW(saved_.input, records, 64, &n) || n == 0) return any;
      DWORD take = 0;
      console::MouseButtons buttons = buttons_;  // as the records up to `take` leave them
      for (; take < n; ++take) {
        const INPUT_RECORD& r = records[take];
        if (r.EventType != MOUSE_EVENT) continue;
        const console::MouseButtons before = buttons;
        if ((console::MouseEvents(buttons, r.Event.MouseEvent) & ~mouse::kMove) == 0) continue;
        if (!buttonMayGo_) {
          buttons = before;
          break;
        }
        buttonMayGo_ = false;
        pollsSinceButton_ = 0;
      }
      buttonHeld_ = take < n;
      DWORD read = 0;
      if (take > 0 && !ReadConsoleInputW(saved_.input, records, take, &read)) return any;
      for (DWORD i = 0; i < read; ++i) any = Deliver(records[i]) || any;
      if (buttonHeld_ || read < 64) return any;
    }
  }

  bool Deliver(const INPUT_RECORD& record) {
    switch (record.EventType) {
      case KEY_EVENT: {
        const auto word = console::KeyWord(altCode_, record.Event.KeyEvent);
        if (!word) return false;
        for (WORD i = 0; i < std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1); ++i) keyboard::Push(*word);
        return true;
      }
      case MOUSE_EVENT: return DeliverMouse(record.Event.MouseEvent);
      case WINDOW_BUFFER_SIZE_EVENT:
        if (screen_.FitToWindow()) ++resizes_;
        return false;
      default: return false;
    }
  }

  // A mouse event at the page cell under it. Presses and moves off the page
  // are not the program's; a release there is, at the nearest cell, or a
  // drag that ends off the page would leave the button down.
  bool DeliverMouse(const MOUSE_EVENT_RECORD& m) {
    std::uint16_t events = console::MouseEvents(buttons_, m);
    const console::Page page = CurrentPage();
    const COORD origin = screen_.Origin(page);
    const int row = m.dwMousePosition.Y - origin.Y, col = m.dwMousePosition.X - origin.X;
    const bool inside = row >= 0 && row < page.rows && col >= 0 && col < page.cols;
    if (!inside) events &= mouse::kLeftRelease | mouse::kRightRelease;
    if (events == 0) return false;
    mouse::Report(events, std::clamp(col, 0, page.cols - 1), std::clamp(row, 0, page.rows - 1));
    return true;
  }

  Saved saved_;
  HANDLE buffer_;
  console::Screen screen_;
  std::vector<std::uint8_t> wrapped_;  // the visible page where it wraps in video memory
  console::MouseButtons buttons_;
  console::AltCode altCode_;
  static constexpr int kPollsPerButton = 2;
  int pollsSinceButton_ = kPollsPerButton;  // the program's polls since a button change reached it
  int idlePeeks_ = 0;                       // peeks in a row that found nothing
  std::uint64_t lastActivity_ = 0;          // keyboard::Activity() at the last peek
  bool buttonMayGo_ = false;                // this wait may bring a button change
  bool buttonHeld_ = false;                 // a button change waits in the console's input
  std::atomic<bool> ours_ = false;  // the console is the program's (the control handler's thread reads it)
  int resizes_ = 0;  // window-size events that changed the size
  std::uint8_t port61_ = 0;
};

// The front that runs, for the ways out that pass no destructor and for the
// control handler's thread.
std::atomic<ConsoleFront*> running = nullptr;

// Gives the console back on the ways out that pass no destructor.
void GiveBack() {
  if (ConsoleFront* front = running) front->HandOver();
}

// Ctrl-Break is a key of the program's (Ctrl-C is one already, with
// processed input off): it goes into the console's input as the key it is.
// Closing the console, logging off or shutting down end the program, with
// the console given back first.
BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_BREAK_EVENT || event == CTRL_C_EVENT) {
    // While a child has the console the key is the child's alone.
    if (ConsoleFront* front = running; !front || !front->Ours()) return TRUE;
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = event == CTRL_BREAK_EVENT ? VK_CANCEL : 'C';
    record.Event.KeyEvent.wVirtualScanCode = event == CTRL_BREAK_EVENT ? 0x46 : 0x2E;
    record.Event.KeyEvent.uChar.UnicodeChar = event == CTRL_BREAK_EVENT ? 0 : 3;
    record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    const HANDLE input = OpenConsole(L"CONIN$");
    WriteConsoleInputW(input, &record, 1, &written);
    CloseHandle(input);
    return TRUE;
  }
  GiveBack();
  return FALSE;
}

bool SaveConsole(Saved& saved) {
  saved.input = OpenConsole(L"CONIN$");
  saved.output = OpenConsole(L"CONOUT$");
  return saved.input != INVALID_HANDLE_VALUE && saved.output != INVALID_HANDLE_VALUE &&
         GetConsoleMode(saved.input, &saved.inputMode) && GetConsoleMode(saved.output, &saved.outputMode) &&
         GetConsoleCursorInfo(saved.output, &saved.cursor);
}

}  // namespace

int RunOnConsole(int (*program)()) {
  Saved saved;
  const HANDLE buffer = SaveConsole(saved) ? CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                                       CONSOLE_TEXTMODE_BUFFER, nullptr)
                                           : INVALID_HANDLE_VALUE;
  if (buffer == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "needs a console: error %lu\n", GetLastError());
    return 1;
  }
  console::UseVgaColours(buffer);  // where the console will not, its own colours show
  pc::Reset();  // the machine powers on with the screen
  ConsoleFront front(saved, buffer);
  front.TakeBack();
  pc::SetFront(&front);
  running = &front;
  static const bool hooked = [] {
    std::atexit(GiveBack);
    std::set_terminate([] {
      GiveBack();
      std::abort();
    });
    // A crash ends the program with the console given back too.
    SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG {
      GiveBack();
      return EXCEPTION_CONTINUE_SEARCH;
    });
    return SetConsoleCtrlHandler(OnControl, TRUE) != 0;
  }();
  (void)hooked;
  // Given back on the way out, also when the program throws.
  struct Restore {
    ConsoleFront& front;
    HANDLE buffer;
    ~Restore() {
      front.HandOver();
      running = nullptr;
      pc::SetFront(nullptr);
      CloseHandle(buffer);
    }
  } restore{front, buffer};
  return program();
}

}  // namespace host

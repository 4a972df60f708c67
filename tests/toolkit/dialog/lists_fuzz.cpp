// Random keys, requests and mouse events against a list window or a scroll
// window over a random item list. After every step the window's invariants
// must hold and nothing outside its rectangle may have changed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/console/video.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/listwnd.h"
#include "toolkit/dialog/scrwnd.h"
#include "fronts/headless/headless.h"
#include "toolkit/input/keyb.h"
#include "toolkit/input/misr.h"
#include "pc/keycodes.h"
#include "pc/memory.h"
#include "pc/mouse_driver.h"
#include "toolkit/toolkit_reset.h"

namespace {

#define CHECK(cond)                                                       \
  do {                                                                    \
    if (!(cond)) {                                                        \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                       \
    }                                                                     \
  } while (0)

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  unsigned Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr std::uint16_t kKeys[] = {
    key::kUp,   key::kDown,  key::kLeft,  key::kRight, key::kPgUp,  key::kPgDn,  key::kHome,
    key::kEnd,  key::kCtrlHome, key::kCtrlEnd, key::Grey(key::kDown), key::Grey(key::kPgDn),
    0x3920,     key::kEnter, key::kTab,   key::kEsc,   key::kF1,    'a',         key::kShiftTab};

struct Rect {
  int upper, left, lower, right;
};

// Every byte of the text segment outside the window's rectangle is as it was.
void CheckOutside(const std::vector<std::uint8_t>& before, const Rect& r) {
  pc::Segment& seg = pc::Memory(0xB800);
  const auto same = [&](unsigned from, unsigned to) {
    if (from < to) CHECK(std::memcmp(&seg[static_cast<std::uint16_t>(from)], &before[from], to - from) == 0);
  };
  for (int row = 0; row < 25; ++row) {
    const unsigned line = static_cast<unsigned>(row) * 160;
    if (row < r.upper || row > r.lower) {
      same(line, line + 160);
    } else {
      same(line, line + 2 * static_cast<unsigned>(r.left));
      same(line + 2 * static_cast<unsigned>(r.right + 1), line + 160);
    }
  }
  same(4000, 65536);
}

void CheckTags(const std::vector<std::uint8_t>& tags) {
  for (std::size_t i = 0; i + 1 < tags.size(); ++i) CHECK(tags[i] <= 1);
  CHECK(tags.back() == 0xA5);  // the guard byte past the last item
}

// Until a paint or a frame laid the window out, it has nothing to keep.
void CheckList(const ListWindowData& w) {
  if (w.WindowLines <= 0) return;
  CHECK(w.FirstItem <= w.Position);
  CHECK(w.FirstItem % w.WindowLines == 0);
  if (w.Items == 0) {
    CHECK(w.Position == 0);
    return;
  }
  CHECK(w.Position < w.Items);
  CHECK(w.Position < w.FirstItem + static_cast<unsigned>(w.TotalWindowItems));
}

void CheckScroll(const ScrollWindowData& w) {
  if (w.WindowLines <= 0) return;
  CHECK(w.TopLine <= w.Position);
  CHECK(w.Position < w.TopLine + static_cast<unsigned>(w.WindowLines));
  if (w.Lines == 0) CHECK(w.Position == 0);
  else CHECK(w.Position < w.Lines);
  CHECK(w.FirstCol == 0 || w.FirstCol + static_cast<unsigned>(w.WindowCols) <= w.Length);
}

// A window request or a step of the script, then a run when asked.
template <class Record, class Control>
void Step(headless::Session& session, Record& w, Control control, Bytes& in, const Rect& r) {
  const unsigned kind = in.Next() % 12, a = in.Next(), b = in.Next();
  const int col = static_cast<int>(r.left + (a % (r.right - r.left + 5))) - 2;
  const int row = static_cast<int>(r.upper + (b % (r.lower - r.upper + 5))) - 2;
  const int x = col < 0 ? 0 : col > 79 ? 79 : col, y = row < 0 ? 0 : row > 24 ? 24 : row;
  try {
    switch (kind) {
      case 0: case 1: case 2:
        session.Key(kKeys[a % std::size(kKeys)]);
        control(FLD_RUN, &w, 0, 0);
        break;
      case 3: session.Mouse(mouse::kLeftPress, x, y); break;
      case 4: session.Mouse(mouse::kLeftRelease, x, y); break;
      case 5: session.Mouse(mouse::kMove, x, y); break;
      case 6: session.Mouse(0, x, y); break;
      case 7: control(FLD_RUN, &w, 0, 0); break;
      case 8: control(static_cast<int>(a % 12) + 2, &w, static_cast<int>(b * 3) - 20, 0); break;  // 2-13
      case 9: control(FLD_PAINT, &w, 0, 0); break;
      case 10: control(FLD_OPEN, &w, 0, 0); break;
      default: {
        constexpr int kMore[] = {SW_PAGEUP, SW_PAGEDOWN, SW_RECOUNT};  // the list window answers them with 0
        control(kMore[a % 3], &w, 0, 0);
        break;
      }
    }
  } catch (const headless::ScriptExhausted&) {
    // The run waited past the script: the next step brings more.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  headless::Session session;
  ToolkitReset();
  session.Clock().step = 5000;  // a pause of the mouse handling takes a few readings
  VideoConfig();
  KB_Enhanced = 1;
  CheckMouse();
  SetMouseIsr();

  const unsigned flags = in.Next();
  const bool scroll = flags & 1, tagged = flags & 2, nullArray = (flags & 0x30) == 0x30;
  Rect r;
  r.upper = static_cast<int>(in.Next() % 22);
  r.left = static_cast<int>(in.Next() % 76);
  r.lower = r.upper + 2 + static_cast<int>(in.Next() % (23 - r.upper));
  r.right = r.left + 2 + static_cast<int>(in.Next() % (78 - r.left));
  const unsigned count = in.Next() + (in.Next() % 4) * 256;
  const unsigned longest = in.Next() % 120;
  std::uint32_t seed = in.Next() * 2654435761u + 1;
  std::vector<std::string> items(count);
  for (unsigned i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    items[i] = std::string(longest ? (seed >> 16) % (longest + 1) : 0, static_cast<char>('A' + i % 26));
  }
  std::vector<const char*> array;
  for (const std::string& s : items) array.push_back(s.c_str());
  array.push_back(nullptr);
  std::vector<std::uint8_t> tags(count + 1, 0);
  tags[count] = 0xA5;

  std::vector<std::uint8_t> before(65536);
  const auto start = [&](auto& w, auto control) {
    control(FLD_DEFAULT, &w, 0, 0);
    w.UpperRow = static_cast<std::int16_t>(r.upper);
    w.LeftCol = static_cast<std::int16_t>(r.left);
    w.LowerRow = static_cast<std::int16_t>(r.lower);
    w.RightCol = static_cast<std::int16_t>(r.right);
    w.ScrollBar = static_cast<std::int16_t>((flags >> 2) & 1);
    w.FrameType = static_cast<std::int16_t>(flags & 0x40 ? -1 : 1);
    w.Array = nullArray ? nullptr : array.data();
    w.TagArray = tagged ? tags.data() : nullptr;
    w.Title = flags & 0x80 ? "T" : nullptr;
    for (unsigned i = 0; i < 65536; ++i) before[i] = pc::Memory(0xB800)[static_cast<std::uint16_t>(i)];
    control(FLD_OPEN, &w, 0, 0);
  };

  // Every step keeps the window's invariants, the tags and the screen outside.
  const auto drive = [&](auto& w, auto control, auto check) {
    start(w, control);
    while (!in.Empty()) {
      Step(session, w, control, in, r);
      check(w);
      CheckTags(tags);
      CheckOutside(before, r);
    }
  };
  if (scroll) {
    ScrollWindowData w{};
    drive(w, [](int q, ScrollWindowData* rec, int f, int s) { return ScrollWindow(q, rec, f, s); }, CheckScroll);
  } else {
    ListWindowData w{};
    drive(w, [](int q, ListWindowData* rec, int f, int s) { return ListWindow(q, rec, f, s); }, CheckList);
  }
  return 0;
}

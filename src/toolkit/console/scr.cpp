#include "toolkit/console/scr.h"

#include <cstdio>

#include "toolkit/console/box.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/heap.h"
#include "pc/keycodes.h"
#include "pc/memory.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

namespace {

constexpr int kStackSlots = 10;
constexpr int kRowBytes = 160;  // one 80-column row
constexpr std::uint8_t kBlank = 0x20;

std::uint8_t* scr_stack[kStackSlots];
int scr_top = -1;

// The frame type (console/box.h) of each ScrPutBox style: single, double,
// double across, double down.
constexpr int kStyleFrames[4] = {1, 0, 3, 2};

// The screen is found afresh on every call, from the BIOS mode byte.
pc::Segment& Screen() {
  return pc::Memory(pc::bda::Byte(pc::bda::kVideoMode) == 7 ? pc::kMonoSegment
                                                             : pc::kColourSegment);
}

std::uint16_t CellOffset80(int row, int col) { return static_cast<std::uint16_t>(row * kRowBytes + col * 2); }

void PutCell(pc::Segment& screen, int row, int col, std::uint8_t ch, std::uint8_t attr) {
  const std::uint16_t at = CellOffset80(row, col);
  screen[at] = ch;
  screen[static_cast<std::uint16_t>(at + 1)] = attr;
}

void PutChar(pc::Segment& screen, int row, int col, std::uint8_t ch) { screen[CellOffset80(row, col)] = ch; }

}  // namespace

void ScrClear(int top, int left, int bottom, int right) {
  bios::ScrollUp(0, 0x07, static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(left),
                 static_cast<std::uint8_t>(bottom), static_cast<std::uint8_t>(right));
}

void ScrPutWindow(const std::uint8_t* image, int top, int left, int bottom, int right, int row,
                  int col) {
  pc::Segment& screen = Screen();
  const int rowBytes = (right - left + 1) * 2;
  for (int r = 0; r <= bottom - top; ++r) {
    const int from = (top + r) * kRowBytes + left * 2;
    const std::uint16_t to = CellOffset80(row + r, col);
    for (int i = 0; i < rowBytes; ++i) {
      // Only bytes of the image are read: a rectangle reaching past it copies
      // what lies inside.
      const int source = from + i;
      if (source >= 0 && source < kScrImageBytes) screen[static_cast<std::uint16_t>(to + i)] = image[source];
    }
  }
}

void ScrSetCur(int row, int col, int page) {
  bios::SetCursorPos(static_cast<std::uint8_t>(page), static_cast<std::uint8_t>(row),
                     static_cast<std::uint8_t>(col));
}

void ScrGetCur(int* row, int* col, int page) {
  const bios::CursorInfo cursor = bios::GetCursor(static_cast<std::uint8_t>(page));
  *row = cursor.row;
  *col = cursor.col;
}

void ScrGetStyle(int* start, int* end) {
  const bios::CursorInfo cursor = bios::GetCursor(0);
  *start = cursor.shape >> 8;
  *end = cursor.shape & 0xFF;
}

void ScrSetStyle(int start, int end) {
  bios::SetCursorShape(static_cast<std::uint16_t>((start & 0xFF) << 8 | (end & 0xFF)));
}

void ScrGetMode(Mode* mode) {
  const bios::VideoState state = bios::GetVideoState();
  mode->VideoMode = state.mode;
  mode->Columns = state.columns;
  mode->VideoPage = state.page;
}

void ScrSetMode(const Mode* mode) {
  bios::SetMode(static_cast<std::uint8_t>(mode->VideoMode));
  bios::SetActivePage(static_cast<std::uint8_t>(mode->VideoPage));
}

void ScrMonoCard() {
  pc::bda::SetWord(pc::bda::kEquipment, pc::bda::Word(pc::bda::kEquipment) | 0x30);
  const Mode mono{7, 80, 0};
  ScrSetMode(&mono);
}

void ScrColorCard() {
  // Bits 4-5 only: the high byte counts drives and ports.
  pc::bda::SetWord(pc::bda::kEquipment, (pc::bda::Word(pc::bda::kEquipment) & ~0x30) | 0x20);
  const Mode colour{3, 80, 0};
  ScrSetMode(&colour);
}

int ScrPush() {
  if (scr_top + 1 >= kStackSlots) return 1;
  auto* block = static_cast<std::uint8_t*>(pc::Allocate(kScrImageBytes));
  if (block == nullptr) return 2;
  const pc::Segment& screen = Screen();
  for (int i = 0; i < kScrImageBytes; ++i) block[i] = screen[static_cast<std::uint16_t>(i)];
  scr_stack[++scr_top] = block;
  return 0;
}

int ScrPop(int discard) {
  if (scr_top < 0) return 3;
  pc::Segment& screen = Screen();
  const std::uint8_t* block = scr_stack[scr_top];
  for (int i = 0; i < kScrImageBytes; ++i) screen[static_cast<std::uint16_t>(i)] = block[i];
  if (discard != 0) {
    pc::Free(scr_stack[scr_top]);
    scr_stack[scr_top--] = nullptr;
  }
  return 0;
}

int ScrReadWindow(std::uint8_t* image, const char* fileName) {
  std::FILE* file = std::fopen(fileName, "rb");
  if (file == nullptr) return 1;
  if (std::fread(image, 1, kScrImageBytes, file) < static_cast<std::size_t>(kScrImageBytes)) {
    std::fclose(file);
    return 2;
  }
  return std::fclose(file) == 0 ? 0 : 3;
}

void ScrPutS(const char* text, int attr, int row, int col) {
  pc::Segment& screen = Screen();
  // Row and column are bytes; the string runs on into the next rows.
  std::uint16_t at = CellOffset80(row & 0xFF, col & 0xFF);
  for (const char* p = text; *p != 0; ++p, at = static_cast<std::uint16_t>(at + 2)) {
    screen[at] = static_cast<std::uint8_t>(*p);
    screen[static_cast<std::uint16_t>(at + 1)] = static_cast<std::uint8_t>(attr);
  }
}

void ScrPutBox(int top, int left, int bottom, int right, int style) {
  // Anything smaller than two by two cells has no border of its own.
  if (style < 0 || style > 3 || right <= left || bottom <= top) return;
  pc::Segment& screen = Screen();
  const auto part = [style](FramePart p) { return FrameChar(kStyleFrames[style], p); };
  PutChar(screen, top, left, part(kUpperLeft));
  PutChar(screen, top, right, part(kUpperRight));
  PutChar(screen, bottom, left, part(kLowerLeft));
  PutChar(screen, bottom, right, part(kLowerRight));
  for (int c = left + 1; c < right; ++c) {
    PutChar(screen, top, c, part(kTopEdge));
    PutChar(screen, bottom, c, part(kBottomEdge));
  }
  for (int r = top + 1; r < bottom; ++r) {
    PutChar(screen, r, left, part(kLeftSide));
    PutChar(screen, r, right, part(kRightSide));
  }
}

void ScrPutAttr(int attr, int top, int left, int bottom, int right) {
  pc::Segment& screen = Screen();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      screen[static_cast<std::uint16_t>(CellOffset80(r, c) + 1)] = static_cast<std::uint8_t>(attr);
}

namespace {

// The keys that end ScrGetS, and what it returns for each.
struct GetSEnd {
  std::uint16_t key;
  int result;
};
constexpr GetSEnd kGetSEnds[] = {{key::kEsc, -1},  {key::kEnter, 0}, {key::kLeft, 1},
                                 {key::kRight, 2}, {key::kUp, 3},    {key::kDown, 4}};

// The field ScrGetS fills.
struct GetSField {
  pc::Segment& screen;
  char* buffer;
  std::uint8_t colour;
  int row, col;
  int last;   // the field holds last characters; buffer[last] is the end mark
  int n = 0;  // characters before the input position
  bool stored = false;

  void Put(int i, std::uint8_t ch) {
    PutCell(screen, row, col + i, ch, colour);
    buffer[i] = static_cast<char>(ch);
  }
  void RubOut() {
    if (n == 0) return;
    --n;
    ScrSetCur(row, col + n, 0);
    Put(n, kBlank);
  }
  void Type(std::uint8_t ch) {
    Put(n++, ch);
    if (!stored) {
      // The first character typed blanks the rest of the field.
      stored = true;
      for (int i = n; i < last; ++i) Put(i, kBlank);
      buffer[last] = 0;
    }
    ScrSetCur(row, col + n, 0);
  }
};

}  // namespace

int ScrGetS(char* buffer, int attr, int row, int col, int length, int flags) {
  GetSField field{Screen(), buffer, static_cast<std::uint8_t>(attr), row, col, length - 1};
  ScrSetCur(row, col, 0);
  for (;;) {
    const std::uint16_t k = KbdGetC();
    for (const GetSEnd& end : kGetSEnds)
      if (k == end.key) return end.result;
    if (k == key::kBackspace) {
      field.RubOut();
      continue;
    }
    auto ch = static_cast<std::uint8_t>(k & 0xFF);
    if (field.n >= field.last || ch == 0) continue;
    if ((flags & kScrUpperCase) != 0 && ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
    field.Type(ch);
    if (field.n >= field.last && (flags & kScrReturnWhenFull) != 0) return 5;
  }
}

std::uint16_t KbdGetC() { return bios::ReadKey(); }

int KbdReady() {
  std::uint16_t k = 0;
  return bios::PeekKey(k) ? 1 : 0;
}

void KbdFlush() {
  std::uint16_t k = 0;
  while (bios::PeekKey(k)) bios::ReadKey();
}

void toolkit::internal::ResetScr() {
  for (; scr_top >= 0; --scr_top) {
    pc::Free(scr_stack[scr_top]);
    scr_stack[scr_top] = nullptr;
  }
}

TORVA_TOOLKIT_END

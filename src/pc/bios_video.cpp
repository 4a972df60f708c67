#include "pc/bios_video.h"

#include <algorithm>

#include "pc/machine.h"
#include "pc/memory.h"

namespace {

using pc::Adapter;

bool IsMonoMode(std::uint8_t mode) { return mode == 7 || mode == 0x0F; }
int ColumnsOf(std::uint8_t mode) { return mode <= 1 || mode == 4 || mode == 5 || mode == 0x0D ? 40 : 80; }
std::uint16_t PageSizeOf(int columns) { return columns == 80 ? 4096 : 2048; }

bool HasEga() {
  const Adapter a = pc::CurrentSettings().adapter;
  return a != Adapter::MDA && a != Adapter::CGA;
}
bool MonoDisplay() {
  const Adapter a = pc::CurrentSettings().adapter;
  return a == Adapter::MDA || a == Adapter::EGAMono || a == Adapter::VGAMono;
}

std::uint8_t Mode() { return pc::bda::Byte(pc::bda::kVideoMode); }
std::uint8_t ActivePage() { return pc::bda::Byte(pc::bda::kActivePage); }
int Columns() { return pc::bda::Word(pc::bda::kColumns); }
// The cursor position of a page: one word a page, column low, row high.
std::uint16_t CursorPosOffset(int page) { return static_cast<std::uint16_t>(pc::bda::kCursorPos + 2 * (page & 7)); }

}  // namespace

namespace bios {

void SetMode(std::uint8_t request) {
  const bool keepMemory = request & 0x80;
  const std::uint8_t mode = request & 0x7F;
  // A monochrome adapter knows mode 7 only; a colour one has no mode 7.
  if (pc::CurrentSettings().adapter == Adapter::MDA && !IsMonoMode(mode)) return;
  if (!MonoDisplay() && IsMonoMode(mode)) return;
  const int columns = ColumnsOf(mode);
  using namespace pc::bda;
  SetByte(kVideoMode, mode);
  SetWord(kColumns, static_cast<std::uint16_t>(columns));
  SetWord(kPageSize, PageSizeOf(columns));
  SetByte(kActivePage, 0);
  for (int page = 0; page < 8; ++page) SetWord(CursorPosOffset(page), 0);
  SetWord(kCursorShape, IsMonoMode(mode) ? 0x0B0C : 0x0607);
  if (!keepMemory) {
    pc::Segment& memory = pc::Memory(IsMonoMode(mode) ? pc::kMonoSegment : pc::kColourSegment);
    for (std::uint32_t offset = 0; offset < 0x8000; offset += 2) memory.SetWord(static_cast<std::uint16_t>(offset), 0x0720);
  }
}

void SetCursorShape(std::uint16_t shape) { pc::bda::SetWord(pc::bda::kCursorShape, shape); }

void SetCursorPos(std::uint8_t page, std::uint8_t row, std::uint8_t col) {
  pc::bda::SetWord(CursorPosOffset(page), static_cast<std::uint16_t>(row << 8 | col));
}

CursorInfo GetCursor(std::uint8_t page) {
  const std::uint16_t pos = pc::bda::Word(CursorPosOffset(page));
  return CursorInfo{static_cast<std::uint8_t>(pos >> 8), static_cast<std::uint8_t>(pos),
                    pc::bda::Word(pc::bda::kCursorShape)};
}

void SetActivePage(std::uint8_t page) {
  const int pages = IsMonoMode(Mode()) ? 1 : 8;
  if (page >= pages) return;
  pc::bda::SetByte(pc::bda::kActivePage, page);
}

void ScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
              std::uint8_t bottom, std::uint8_t right) {
  const pc::Display d = pc::CurrentDisplay();
  // The BIOS keeps the window on the screen.
  const int b = std::min<int>(bottom, d.rows - 1), r = std::min<int>(right, d.columns - 1);
  if (top > b || left > r) return;
  const int height = b - top + 1;
  const int shift = lines == 0 || lines >= height ? height : lines;
  pc::Segment& memory = pc::Memory(d.segment);
  auto cell = [&](int row, int col) {
    return static_cast<std::uint16_t>(d.base + (row * d.columns + col) * 2);
  };
  for (int row = top; row <= b; ++row) {
    for (int col = left; col <= r; ++col) {
      const int from = row + shift;
      memory.SetWord(cell(row, col), from <= b ? memory.Word(cell(from, col))
                                               : static_cast<std::uint16_t>(attribute << 8 | 0x20));
    }
  }
}

VideoState GetVideoState() {
  return VideoState{Mode(), static_cast<std::uint8_t>(Columns()), ActivePage()};
}

EgaInfo GetEgaInfo() {
  if (!HasEga()) return EgaInfo{0, 0x10};
  return EgaInfo{static_cast<std::uint8_t>(MonoDisplay() ? 1 : 0), 3};
}

DisplayCombination GetDisplayCombination() {
  const Adapter a = pc::CurrentSettings().adapter;
  if (a == Adapter::VGAColour) return DisplayCombination{0x1A, 8, 0};
  if (a == Adapter::VGAMono) return DisplayCombination{0x1A, 7, 0};
  return DisplayCombination{0x00, 0, 0};
}

}  // namespace bios

namespace pc {

Display CurrentDisplay() {
  const std::uint8_t mode = Mode();
  const int columns = Columns() == 40 ? 40 : 80;
  const int rows = HasEga() ? bda::Byte(bda::kRowsMinusOne) + 1 : 25;
  return Display{IsMonoMode(mode) ? kMonoSegment : kColourSegment,
                 static_cast<std::uint16_t>(ActivePage() * PageSizeOf(columns)), rows, columns, IsMonoMode(mode)};
}

std::span<const std::uint8_t> VisibleCells(const Display& d, std::vector<std::uint8_t>& wrapped) {
  Segment& memory = Memory(d.segment);
  const std::size_t size = static_cast<std::size_t>(d.rows) * d.columns * 2;
  if (d.base + size <= 65536) return {&memory[d.base], size};
  wrapped.resize(size);
  for (std::size_t i = 0; i < size; ++i) wrapped[i] = memory[static_cast<std::uint16_t>(d.base + i)];
  return wrapped;
}

}  // namespace pc

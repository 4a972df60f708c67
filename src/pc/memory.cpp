#include "pc/memory.h"

#include "pc/clock.h"
#include "pc_internal.h"

namespace pc {
namespace {
Segment colour, mono, scratch;
std::array<std::uint8_t, 256> dataArea{};

// The tick count lives in the clock; bring the bytes up to date before a
// read that covers them (one reading of the clock per read).
void RefreshTicks(std::uint16_t offset, int width) {
  if (offset + width <= bda::kTimerTicks || offset >= bda::kTimerTicks + 4) return;
  const std::uint32_t ticks = ReadTimerTicks();
  for (int i = 0; i < 4; ++i) dataArea[bda::kTimerTicks + i] = static_cast<std::uint8_t>(ticks >> (8 * i));
}

std::uint16_t StoredWord(std::uint16_t offset) {
  return static_cast<std::uint16_t>(dataArea[offset & 0xFF] | dataArea[(offset + 1) & 0xFF] << 8);
}
}  // namespace

Segment& Memory(std::uint16_t segment) {
  if (segment == kColourSegment) return colour;
  if (segment == kMonoSegment) return mono;
  return scratch;
}

namespace bda {

std::uint8_t Byte(std::uint16_t offset) {
  RefreshTicks(offset, 1);
  return dataArea[offset & 0xFF];
}

std::uint16_t Word(std::uint16_t offset) {
  RefreshTicks(offset, 2);
  return StoredWord(offset);
}

std::uint32_t DWord(std::uint16_t offset) {
  RefreshTicks(offset, 4);
  return static_cast<std::uint32_t>(StoredWord(offset)) | static_cast<std::uint32_t>(StoredWord(offset + 2)) << 16;
}

void SetByte(std::uint16_t offset, std::uint8_t value) { dataArea[offset & 0xFF] = value; }

void SetWord(std::uint16_t offset, std::uint16_t value) {
  dataArea[offset & 0xFF] = static_cast<std::uint8_t>(value);
  dataArea[(offset + 1) & 0xFF] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace bda

void internal::ResetBda() { dataArea.fill(0); }

}  // namespace pc

// Video memory and the BIOS data area.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// One 64 KiB segment, addressed by 16-bit offsets: an offset past the end
// wraps inside the segment as on the PC, so no store can leave it.
class Segment {
 public:
  std::uint8_t& operator[](std::uint16_t offset) { return bytes_[offset]; }
  std::uint8_t operator[](std::uint16_t offset) const { return bytes_[offset]; }
  // A little-endian word; the high byte of the word at 0xFFFF is at 0x0000.
  std::uint16_t Word(std::uint16_t offset) const {
    return static_cast<std::uint16_t>(bytes_[offset] | bytes_[static_cast<std::uint16_t>(offset + 1)] << 8);
  }
  void SetWord(std::uint16_t offset, std::uint16_t value) {
    bytes_[offset] = static_cast<std::uint8_t>(value);
    bytes_[static_cast<std::uint16_t>(offset + 1)] = static_cast<std::uint8_t>(value >> 8);
  }
  void Fill(std::uint8_t value) { bytes_.fill(value); }

 private:
  std::array<std::uint8_t, 65536> bytes_{};
};

inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint16_t kMonoSegment = 0xB000;

// The text buffer at segment 0xB800 or 0xB000. Any other segment number gives
// a scratch segment that nothing shows.
Segment& Memory(std::uint16_t segment);

namespace bda {

// Offsets within segment 0x0040.
inline constexpr std::uint16_t kEquipment = 0x10;      // word
inline constexpr std::uint16_t kVideoMode = 0x49;      // byte
inline constexpr std::uint16_t kColumns = 0x4A;        // word
inline constexpr std::uint16_t kPageSize = 0x4C;       // word
inline constexpr std::uint16_t kCursorPos = 0x50;      // 8 words, column low, row high
inline constexpr std::uint16_t kCursorShape = 0x60;    // word, end line low, start line high
inline constexpr std::uint16_t kActivePage = 0x62;     // byte
inline constexpr std::uint16_t kTimerTicks = 0x6C;     // double word
inline constexpr std::uint16_t kRowsMinusOne = 0x84;   // byte
inline constexpr std::uint16_t kKeyboardFlags = 0x96;  // byte; bit 4: enhanced keyboard

// Reading the timer ticks brings them up to date from the clock first.
std::uint8_t Byte(std::uint16_t offset);
std::uint16_t Word(std::uint16_t offset);
std::uint32_t DWord(std::uint16_t offset);
void SetByte(std::uint16_t offset, std::uint8_t value);
void SetWord(std::uint16_t offset, std::uint16_t value);

}  // namespace bda
}  // namespace pc

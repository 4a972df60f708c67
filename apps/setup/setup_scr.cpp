#include <array>

#include "pc/cp437.h"
#include "setup.h"

namespace {

using TextRow = std::array<std::uint8_t, 80>;

constexpr std::array<TextRow, 25> kText = {
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                      Setup                                     "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                        ┌──────────────────────────┐                            "),
    cp437::Encode<80>("                        │      Call Sign:          │                            "),
    cp437::Encode<80>("                        │                          │                            "),
    cp437::Encode<80>("                        │                          │                            "),
    cp437::Encode<80>("                        │                          │                            "),
    cp437::Encode<80>("                        │       Com Port:          │                            "),
    cp437::Encode<80>("                        └──────────────────────────┘                            "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("                 ESC = Cancel               F10 = Save Changes                  "),
    cp437::Encode<80>("                                                                                "),
};

struct Region {
  int top, left, bottom, right;
  std::uint8_t attr;
};

// In order; a later region paints over the earlier ones.
constexpr Region kRegions[] = {
    {0, 0, 3, 79, 0x1B},     // title band
    {4, 0, 24, 79, 0x6A},    // the background below it
    {5, 0, 5, 0, 0x6E},
    {5, 38, 5, 78, 0x6E},
    {10, 24, 10, 51, 0x2A},  // frame top edge, lit
    {11, 24, 15, 24, 0x2A},  // left edge, lit
    {11, 51, 15, 51, 0x20},  // right edge, shaded
    {16, 24, 16, 51, 0x20},  // bottom edge, shaded
    {11, 25, 15, 50, 0x2A},  // inside the frame
    {11, 26, 11, 40, 0x2F},  // the labels and the blanks near them
    {12, 25, 13, 40, 0x2F},
    {14, 32, 14, 45, 0x2F},
    {15, 32, 15, 41, 0x2F},
    {15, 45, 15, 49, 0x2F},
    {11, 42, 11, 49, 0x06},  // call sign field
    {15, 42, 15, 44, 0x06},  // COM port field
    {23, 12, 23, 63, 0x6F},  // key hints
};

constexpr std::array<std::uint8_t, kScrImageBytes> Build() {
  std::array<std::uint8_t, kScrImageBytes> image{};
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) image[(row * 80 + col) * 2] = kText[row][col];
  for (const Region& r : kRegions)
    for (int row = r.top; row <= r.bottom; ++row)
      for (int col = r.left; col <= r.right; ++col) image[(row * 80 + col) * 2 + 1] = r.attr;
  return image;
}

constexpr std::array<std::uint8_t, kScrImageBytes> kImage = Build();

}  // namespace

const std::uint8_t* const scr = kImage.data();

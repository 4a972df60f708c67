/*
 * Builds the form's screen as a constant image from two tables, one of text rows and one of
 * coloured rectangles. Build starts from the text and paints the rectangles over it in list order;
 * scr then gives the finished bytes to the code that puts up the form. The blanks after the two
 * labels are where the input fields of the setup form go, so the text, the regions and the field
 * positions have to change together.
 */
#include <array>

#include "toolkit/console/scr_image.h"
#include "setup.h"

namespace {

// The index is the screen row, counted from 0: the call sign label is on row 11 and the port label
// on row 15. A row must come to 80 characters; a frame character counts as one, though it takes
// several bytes in UTF-8.
constexpr std::array<ScrImageRow, 25> kText = {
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

// Both corners belong to the region: columns 42 to 49 on row 11 are 8 cells, the length of the
// call sign field.
struct Region {
  int top, left, bottom, right;
  // The high digit is the background and the low one the text colour: 0x2A is bright green on
  // green, 0x20 black on green, which makes the lit and shaded edges.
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

// Order decides the colour where regions overlap: the cell at row 11, column 42 first gets 0x6A,
// then 0x2A from the frame's inside, and ends as 0x06 from the field.
constexpr ScrImage Build() {
  ScrImageBuilder screen(kText);
  for (const Region& r : kRegions) screen.Paint(r.top, r.left, r.bottom, r.right, r.attr);
  return screen.image;
}

// Being constexpr, the image is worked out when the program is built and cannot be changed at run
// time.
constexpr ScrImage kImage = Build();

}  // namespace

// The extern declaration in setup.h gives this const pointer external linkage; without it the name
// would be local to this file. It stays good for the whole run, as the image has static storage.
const std::uint8_t* const scr = kImage.data();

#include "menu_scr.h"

#include <array>

#include "toolkit/console/scr_image.h"

namespace {

// The characters, as they look on the screen.
constexpr std::array<ScrImageRow, 25> kText = {
    cp437::Encode<80>("                                                                                "),
    cp437::Encode<80>("   ┌────────────┐                                                               "),
    cp437::Encode<80>("   │ ┌────────┐ │     ▐┌──────────────────────────────────────────────────┐▌    "),
    cp437::Encode<80>("   │ │ OnLine │ │     ▐│                                                  │▌    "),
    cp437::Encode<80>("   │ └────────┘ │     ▐│            ┌─────────────────────────┐           │▌    "),
    cp437::Encode<80>("   │            │     ▐│            │   T O R V A   D E S K   │           │▌    "),
    cp437::Encode<80>("   │ ┌────────┐ │     ▐│            └─────────────────────────┘           │▌    "),
    cp437::Encode<80>("   │ │ Setup  │ │     ▐│                                                  │▌    "),
    cp437::Encode<80>("   │ └────────┘ │     ▐│                                                  │▌    "),
    cp437::Encode<80>("   │            │     ▐│                                                  │▌    "),
    cp437::Encode<80>("   │ ┌────────┐ │     ▐│                                                  │▌    "),
    cp437::Encode<80>("   │ │ Config │ │     ▐│                                                  │▌    "),
    cp437::Encode<80>("   │ └────────┘ │     ▐│                                                  │▌    "),
    cp437::Encode<80>("   │            │     ▐│                                                  │▌    "),
    cp437::Encode<80>("   │ ┌────────┐ │     ▐│                   Version 1.0                    │▌    "),
    cp437::Encode<80>("   │ │ !About │ │     ▐└──────────────────────────────────────────────────┘▌    "),
    cp437::Encode<80>("   │ └────────┘ │                                                               "),
    cp437::Encode<80>("   │            │                                                               "),
    cp437::Encode<80>("   │ ┌────────┐ │                                                               "),
    cp437::Encode<80>("   │ │  QUIT  │ │                                                               "),
    cp437::Encode<80>("   │ └────────┘ │                                                               "),
    cp437::Encode<80>("   │            │                                                               "),
    cp437::Encode<80>("   │            │                                                               "),
    cp437::Encode<80>("   └────────────┘                                                               "),
    cp437::Encode<80>("                                                                                "),
};

constexpr int kButtonTops[] = {2, 6, 10, 14, 18};  // first rows of the five buttons

constexpr ScrImage Build() {
  ScrImageBuilder screen(kText);
  const auto paint = [&screen](int top, int left, int bottom, int right, std::uint8_t attr) {
    screen.Paint(top, left, bottom, right, attr);
  };

  // The colours, region by region; a later region paints over an earlier one.
  paint(0, 0, 24, 79, 0x4F);  // the background round the two panels

  // Button column: frame lit from the lower right, light grey inside.
  paint(1, 3, 1, 15, 0x70);
  paint(2, 3, 23, 3, 0x70);
  paint(1, 16, 23, 16, 0x7F);
  paint(23, 4, 23, 16, 0x7F);
  paint(2, 4, 22, 15, 0x7F);
  for (int top : kButtonTops) {  // top edge, left edge, bottom-left corner
    paint(top, 5, top, 13, 0x7F);
    paint(top, 5, top + 2, 5, 0x7F);
  }
  for (int top : kButtonTops) {  // top-right corner, right edge, bottom edge
    paint(top, 14, top + 1, 14, 0x70);
    paint(top + 2, 6, top + 2, 14, 0x70);
  }
  // The labels' letters in yellow, the blanks round them as the inside.
  paint(3, 6, 3, 13, 0x7E);
  paint(7, 6, 7, 12, 0x7E);
  paint(11, 6, 11, 12, 0x7E);
  paint(15, 6, 15, 13, 0x7E);
  paint(19, 6, 19, 6, 0x7E);
  paint(19, 8, 19, 11, 0x7E);
  paint(7, 13, 7, 13, 0x7F);
  paint(11, 13, 11, 13, 0x7F);
  paint(19, 7, 19, 7, 0x7F);
  paint(19, 12, 19, 13, 0x7F);
  for (int top : kButtonTops) {  // beside each label
    paint(top + 1, 4, top + 1, 4, 0x7C);
    paint(top + 1, 15, top + 1, 15, 0x7C);
  }

  // Title panel: half blocks, a frame lit from the upper left, blue inside.
  paint(2, 22, 15, 22, 0x41);
  paint(2, 75, 15, 75, 0x41);
  paint(2, 23, 2, 73, 0x10);
  paint(3, 23, 15, 23, 0x10);
  paint(2, 74, 15, 74, 0x19);
  paint(15, 24, 15, 74, 0x19);
  paint(3, 24, 14, 73, 0x1F);
  // The title box, lit the other way.
  paint(4, 36, 4, 61, 0x19);
  paint(4, 36, 6, 36, 0x19);
  paint(5, 37, 5, 37, 0x19);
  paint(5, 61, 5, 61, 0x19);
  paint(4, 62, 5, 62, 0x10);
  paint(6, 37, 6, 62, 0x10);
  paint(5, 38, 5, 60, 0x1E);
  paint(4, 34, 4, 35, 0x1E);
  paint(14, 39, 14, 53, 0x19);
  return screen.image;
}

constexpr ScrImage kMenuScr = Build();

}  // namespace

const std::uint8_t* const menu_scr = kMenuScr.data();

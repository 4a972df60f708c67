// BIOS video service, interrupt 10h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace bios {

struct VideoState {
  std::uint8_t mode;
  std::uint8_t columns;
  std::uint8_t page;
};

struct CursorInfo {
  std::uint8_t row;
  std::uint8_t col;
  std::uint16_t shape;  // start line high byte, end line low byte; 0x2000 hides
};

struct EgaInfo {
  std::uint8_t bh;  // 0 colour display, 1 monochrome
  std::uint8_t bl;  // memory size; stays 0x10 where there is no EGA
};

struct DisplayCombination {
  std::uint8_t al;  // 0x1A when the function is supported (VGA)
  std::uint8_t bl;  // active display code
  std::uint8_t bh;  // alternate display code
};

void SetMode(std::uint8_t mode);                                        // AH=00h
void SetCursorShape(std::uint16_t shape);                               // AH=01h, CX
void SetCursorPos(std::uint8_t page, std::uint8_t row, std::uint8_t col);  // AH=02h
CursorInfo GetCursor(std::uint8_t page);                                // AH=03h
void SetActivePage(std::uint8_t page);                                  // AH=05h
// AL lines (0 clears), BH attribute, CH/CL top/left, DH/DL bottom/right,
// on the active page.
void ScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
              std::uint8_t bottom, std::uint8_t right);                 // AH=06h
VideoState GetVideoState();                                             // AH=0Fh
EgaInfo GetEgaInfo();                                                   // AH=12h BL=10h
DisplayCombination GetDisplayCombination();                             // AX=1A00h

}  // namespace bios

namespace pc {

// What the display shows: derived from the mode and the adapter.
struct Display {
  std::uint16_t segment;  // 0xB800 or 0xB000
  std::uint16_t base;     // byte offset of the active page in the segment
  int rows;
  int columns;
  bool mono;              // monochrome attribute meanings (mode 7)
};
Display CurrentDisplay();

// The display's rows x columns character/attribute pairs, in order: in video
// memory itself, or copied into `wrapped` where the page runs past the end
// of its segment (its offsets wrap there, as every offset does).
std::span<const std::uint8_t> VisibleCells(const Display& d, std::vector<std::uint8_t>& wrapped);

}  // namespace pc

// The mouse driver, interrupt 33h, and the fronts' side of it.
#pragma once

#include <cstdint>

namespace mouse {

// Event mask bits, as the driver passes them to the handler in AX.
inline constexpr std::uint16_t kMove = 0x01;
inline constexpr std::uint16_t kLeftPress = 0x02;
inline constexpr std::uint16_t kLeftRelease = 0x04;
inline constexpr std::uint16_t kRightPress = 0x08;
inline constexpr std::uint16_t kRightRelease = 0x10;

// AX = events, CX = horizontal pixel, DX = vertical pixel.
using EventHandler = void (*)(std::uint16_t events, std::uint16_t x, std::uint16_t y);

void ShowPointer();                                        // function 1
void HidePointer();                                        // function 2
void SetPointerPos(std::uint16_t x, std::uint16_t y);      // function 4, pixels
void SetEventHandler(std::uint16_t mask, EventHandler h);  // function 0Ch

// The driver's state, for fronts and tests.
int HideCount();        // 0 while the pointer shows; each hide adds one
std::uint16_t PointerX();
std::uint16_t PointerY();
bool ReportingWanted();  // a handler is installed with a non-zero mask

// The front reports an event at a text cell. The driver turns the cell into
// pixels (8 x 8 cells, 16 pixels wide in 40 columns), moves its pointer and
// calls the handler, on the program's thread, when the mask selects an event.
// After SetPointerPos with a button down, and until the buttons are released,
// its pointer moves by the difference between reports instead: the front's
// pointer stays where the user's hand put it.
void Report(std::uint16_t events, int col, int row);

}  // namespace mouse

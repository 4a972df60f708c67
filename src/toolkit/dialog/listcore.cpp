/*
 * Measures string arrays for a window's layout and draws over its frame lines, so the frame has to
 * be on screen before the title and the bar.
 */
#include "toolkit/dialog/listcore.h"

#include <algorithm>
#include <cstring>

TORVA_TOOLKIT_BEGIN

bool LW_LeftHeld() { return KeyReady() == 0 && MSE_LPress == 1; }

std::uint16_t LW_Count(const char* const* array, std::uint16_t* longest) {
  std::uint16_t n = 0;
  std::size_t most = 0;
  // Stops at 0xFFFF strings, before the 16-bit count could wrap to 0.
  for (; n < 0xFFFF && array[n]; ++n) most = std::max(most, std::strlen(array[n]));
  *longest = static_cast<std::uint16_t>(std::min<std::size_t>(most, 0xFFFF));
  return n;
}

void LW_Title(int colour, int row, int leftCol, int rightCol, const char* title) {
  const int length = static_cast<int>(std::strlen(title));
  WriteScreen(colour, row, leftCol + 1 + (rightCol - leftCol - 1 - length) / 2, title);
}

void LW_HBar(int colour, int row, int leftCol, int rightCol, int track) {
  WriteChar(colour, row, leftCol + 1, 1, 0x1B);
  WriteChar(colour, row, rightCol - 1, 1, 0x1A);
  DrawLine(colour, row, leftCol + 2, rightCol - leftCol - 3, 0, track);
}

TORVA_TOOLKIT_END

// Turns the PC's visible page and cursor into the bytes that bring a real
// terminal from what it shows now to that picture: only the changed cells,
// the fewest cursor moves and colour changes, all in one string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct RenderOptions {
  bool truecolor = false;  // exact VGA palette in 24-bit colour (COLORTERM truecolor/24bit)
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options = {});

  // The terminal's size in cells. The picture is clipped to it; what lies
  // beyond the screen stays blank.
  void Resize(int rows, int cols);
  // Forget what the terminal shows: the next Frame paints every cell
  // (after a resize, a resume, a child program).
  void Invalidate();

  // The bytes for the current state of the PC (visible page of the current
  // mode's segment, the BIOS cursor of the active page and its shape).
  // Empty when nothing changed.
  std::string Frame();

 private:
  struct Cell {
    std::uint8_t ch = 0, attr = 0;
    bool operator==(const Cell&) const = default;
  };
  RenderOptions options_;
  int rows_ = 25, cols_ = 80;
  bool valid_ = false;                 // shown_ is what the terminal shows
  std::vector<Cell> shown_;            // rows_ x cols_
  // The terminal's cursor and pen as the last frame left them.
  int cursorRow_ = -1, cursorCol_ = -1;
  int shownShape_ = -1;                // 0 hidden, 1 underline, 2 block
  int penAttr_ = -1;                   // -1 unknown
  bool penMono_ = false;
};

}  // namespace host

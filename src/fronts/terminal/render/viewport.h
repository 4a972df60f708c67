// The terminal as the front fills it: the PC's page placed as its size lets
// it (host::FitPage, one row short the rows that hold the cursor or what
// changed last), or a notice in its place when the terminal is too
// small. While the notice stands the program is held: the front gives it no
// input until the terminal is large enough again and the page is back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fronts/terminal/render/geometry.h"
#include "fronts/terminal/render/renderer.h"

namespace host {

class Viewport {
 public:
  explicit Viewport(Renderer& renderer) : renderer_(renderer) { layout_.fits = true; }

  // The terminal's size in cells; the renderer's too.
  void Resize(int rows, int cols);
  // Forget what the terminal shows: the next Frame paints all of it.
  void Invalidate();

  // The bytes that show the page, or the notice when it does not fit.
  // Empty when the terminal already shows that.
  std::string Frame(const PageView& page);

  // The last frame showed the notice.
  bool Paused() const { return !layout_.fits; }
  // Where a terminal cell falls on the page as the last frame placed it.
  PageCell PageCellAt(int termRow, int termCol) const { return host::PageCellAt(layout_, termRow, termCol); }

 private:
  // The page row FitPage keeps in view one row short: the cursor's where
  // it is on the first or last row, else the last row where it changed
  // after the first did (a program's notice on the bottom row), else the
  // first.
  int RowInView(const PageView& page);

  Renderer& renderer_;
  int rows_ = 25, cols_ = 80;
  std::vector<std::uint8_t> firstRow_, lastRow_;  // as the last frame had them
  bool lastRowNewer_ = false;
  Layout layout_;  // of the last frame
  bool noticeShown_ = false;  // the terminal shows layout_.notice
};

}  // namespace host

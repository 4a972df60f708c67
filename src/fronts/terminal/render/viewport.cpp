#include "fronts/terminal/render/viewport.h"

#include <algorithm>
#include <vector>

namespace host {
namespace {

// The text in lines of at most `width` characters, broken between words
// (a word longer than a line is cut).
std::vector<std::string> Lines(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, std::min<std::size_t>(end - start, width));
    start = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(width)) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void Viewport::Resize(int rows, int cols) {
  // The notice names the size as the terminal gives it, 0 x 0 too; the
  // renderer draws on a cell at least.
  rows_ = std::max(rows, 0);
  cols_ = std::max(cols, 0);
  renderer_.Resize(std::max(rows_, 1), std::max(cols_, 1));
  noticeShown_ = false;
}

void Viewport::Invalidate() {
  renderer_.Invalidate();
  noticeShown_ = false;
}

int Viewport::RowInView(const PageView& page) {
  const auto row = [&](int r) {
    return page.cells.subspan(static_cast<std::size_t>(r * page.cols * 2), static_cast<std::size_t>(page.cols * 2));
  };
  const auto first = row(0), last = row(page.rows - 1);
  // Compared in place: most looks find both as they were.
  const bool firstChanged = !std::ranges::equal(first, firstRow_), lastChanged = !std::ranges::equal(last, lastRow_);
  if (firstChanged) lastRowNewer_ = false;
  else if (lastChanged) lastRowNewer_ = true;
  if (firstChanged) firstRow_.assign(first.begin(), first.end());
  if (lastChanged) lastRow_.assign(last.begin(), last.end());
  if (page.cursor.row == 0 || page.cursor.row == page.rows - 1) return page.cursor.row;
  return lastRowNewer_ ? page.rows - 1 : 0;
}

std::string Viewport::Frame(const PageView& page) {
  Layout layout = FitPage(rows_, cols_, page.rows, page.cols, RowInView(page));
  if (layout.fits) {
    layout_ = std::move(layout);
    noticeShown_ = false;
    return renderer_.Frame(page, layout_.at);
  }
  if (noticeShown_ && layout.notice == layout_.notice) return {};
  layout_ = std::move(layout);
  noticeShown_ = true;
  return renderer_.Notice(Lines(layout_.notice, std::max(cols_, 1)));
}

}  // namespace host

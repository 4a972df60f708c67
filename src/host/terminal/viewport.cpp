#include "host/terminal/viewport.h"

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

// The notice alone on the terminal, centred, in the default pen, with the
// cursor hidden.
std::string NoticeBytes(const std::string& text, int rows, int cols) {
  std::vector<std::string> lines = Lines(text, cols);
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
  std::string bytes = "\x1b[m\x1b[2J\x1b[?25l";
  const int top = (rows - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int left = (cols - static_cast<int>(lines[i].size())) / 2;
    bytes += "\x1b[" + std::to_string(top + static_cast<int>(i) + 1) + ";" + std::to_string(left + 1) + "H";
    bytes += lines[i];
  }
  return bytes;
}

}  // namespace

void Viewport::Resize(int rows, int cols) {
  rows_ = std::max(rows, 1);
  cols_ = std::max(cols, 1);
  renderer_.Resize(rows_, cols_);
  noticeShown_ = false;
}

void Viewport::Invalidate() {
  renderer_.Invalidate();
  noticeShown_ = false;
}

std::string Viewport::Frame(const PageView& page) {
  Layout layout = FitPage(rows_, cols_, page.rows, page.cols, page.cursor.row);
  if (layout.fits) {
    layout_ = std::move(layout);
    noticeShown_ = false;
    return renderer_.Frame(page, layout_.at);
  }
  if (noticeShown_ && layout.notice == layout_.notice) return {};
  layout_ = std::move(layout);
  noticeShown_ = true;
  renderer_.Invalidate();  // the notice covers what it showed
  return NoticeBytes(layout_.notice, rows_, cols_);
}

}  // namespace host

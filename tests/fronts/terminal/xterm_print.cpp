#include "xterm_print.h"

#include <string_view>

#include "pc/cp437.h"
#include "support/dos_colours.h"

namespace xterm_print {
namespace {

using render_test::TermCell;

// The numbers of one parameter and its sub-parameters (38:2::R:G:B), an empty
// field as -1.
std::vector<int> Fields(std::string_view param) {
  std::vector<int> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = param.find(':', start);
    const std::string_view field = param.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    fields.push_back(field.empty() ? -1 : std::stoi(std::string(field)));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// 38/48 in either form: the fields after it hold 5 and an index, or 2, an
// optional colour space and R, G, B. Returns how many more parameters the
// semicolon form used.
std::size_t ExtendedColour(const std::vector<std::vector<int>>& params, std::size_t i, int& colour, std::uint32_t& rgb) {
  std::vector<int> f = params[i];
  std::size_t used = 0;
  if (f.size() == 1) {  // 38;5;N or 38;2;R;G;B
    for (std::size_t k = i + 1; k < params.size() && k <= i + 4; ++k) f.push_back(params[k].at(0));
    used = f.size() > 1 && f[1] == 5 ? 2 : 4;
  } else if (f.size() > 1 && f[1] == 2 && f.size() == 5) {  // 38:2:R:G:B, no colour space
    f.insert(f.begin() + 2, -1);
  }
  if (f.size() >= 3 && f[1] == 5) {
    colour = f[2];
  } else if (f.size() >= 6 && f[1] == 2) {
    colour = -2;
    rgb = static_cast<std::uint32_t>(f[3]) << 16 | static_cast<std::uint32_t>(f[4]) << 8 | static_cast<std::uint32_t>(f[5]);
  }
  return used;
}

void ApplySgr(std::string_view list, TermCell& pen) {
  std::vector<std::vector<int>> params;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = list.find(';', start);
    params.push_back(Fields(list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int v = params[i][0];
    if (v <= 0) pen = TermCell{0, -1, -1, 0, 0, false, false, false, false};
    else if (v == 1) pen.bold = true;
    else if (v == 4) pen.underline = true;
    else if (v == 5) pen.blink = true;
    else if (v == 7) pen.reverse = true;
    else if (v == 22) pen.bold = false;
    else if (v == 24) pen.underline = false;
    else if (v == 25) pen.blink = false;
    else if (v == 27) pen.reverse = false;
    else if (dos_colours::ApplyAnsiColour(v, pen.fg, pen.bg)) continue;
    else if (v == 38) i += ExtendedColour(params, i, pen.fg, pen.fgRgb);
    else if (v == 48) i += ExtendedColour(params, i, pen.bg, pen.bgRgb);
  }
}

}  // namespace

std::vector<std::vector<TermCell>> ReadPage(const std::string& page) {
  std::vector<std::vector<TermCell>> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = page.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string_view row(page.data() + start, end - start);
    std::vector<TermCell>& cells = rows.emplace_back();
    TermCell pen{0, -1, -1, 0, 0, false, false, false, false};
    for (std::size_t i = 0; i < row.size();) {
      if (row[i] == '\x1b' && i + 2 < row.size() && row[i + 1] == '#') {  // the line's width (DECSWL)
        i += 3;
      } else if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
        const std::size_t final = row.find_first_not_of("0123456789;:", i + 2);
        if (final == std::string_view::npos) break;
        if (row[final] == 'm') ApplySgr(row.substr(i + 2, final - i - 2), pen);
        i = final + 1;
      } else {
        TermCell cell = pen;
        cell.ch = cp437::DecodeUtf8(row.data(), i);
        cells.push_back(cell);
      }
    }
  }
  return rows;
}

}  // namespace xterm_print

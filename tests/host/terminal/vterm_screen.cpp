#include "vterm_screen.h"

#include <vterm.h>

namespace render_test {
namespace {

int Colour(const VTermColor& c, std::uint32_t& rgb) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  rgb = static_cast<std::uint32_t>(c.rgb.red) << 16 | c.rgb.green << 8 | c.rgb.blue;
  return -2;
}

int OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* cursor = static_cast<VtermScreen::CursorProps*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: cursor->visible = value->boolean; break;
    case VTERM_PROP_CURSORBLINK: cursor->blink = value->boolean; break;
    case VTERM_PROP_CURSORSHAPE: cursor->shape = value->number; break;
    default: break;
  }
  return 1;
}

const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, OnSetTermProp, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

VtermScreen::VtermScreen(int rows, int cols) : vt_(vterm_new(rows, cols)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, &cursor_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

void VtermScreen::Resize(int rows, int cols) { vterm_set_size(vt_, rows, cols); }

TermCell VtermScreen::Cell(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  TermCell t{};
  t.ch = cell.chars[0];
  t.fg = Colour(cell.fg, t.fgRgb);
  t.bg = Colour(cell.bg, t.bgRgb);
  t.blink = cell.attrs.blink;
  t.underline = cell.attrs.underline != 0;
  t.bold = cell.attrs.bold;
  t.reverse = cell.attrs.reverse;
  return t;
}

int VtermScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int VtermScreen::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

}  // namespace render_test

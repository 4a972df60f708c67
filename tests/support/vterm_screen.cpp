#include "support/vterm_screen.h"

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
  auto* props = static_cast<VtermScreen::Props*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: props->cursor.visible = value->boolean; break;
    case VTERM_PROP_CURSORBLINK: props->cursor.blink = value->boolean; break;
    case VTERM_PROP_CURSORSHAPE: props->cursor.shape = value->number; break;
    case VTERM_PROP_TITLE: props->title = value->string; break;
    default: break;
  }
  return 1;
}

const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, OnSetTermProp, nullptr, nullptr, nullptr, nullptr,
};

// libvterm 0.1.4 gives an OSC whose ST came in a later write a length that
// runs backwards (SIZE_MAX and the like): such a one is not kept. The tests
// that read OSCs feed each frame whole.
constexpr size_t kLongestOsc = 4096;

int OnOsc(const char* command, size_t length, void* user) {
  if (length <= kLongestOsc) static_cast<VtermScreen::Props*>(user)->oscs.emplace_back(command, length);
  return 1;
}

// XTWINOPS 22 and 23 for the window title (second parameter 0, both, or 2).
int OnCsi(const char* leader, const long args[], int argcount, const char* intermed, char command, void* user) {
  if (command != 't' || leader != nullptr || intermed != nullptr || argcount < 1) return 0;
  const long op = CSI_ARG(args[0]), which = argcount > 1 ? CSI_ARG_OR(args[1], 0) : 0;
  if ((op != 22 && op != 23) || (which != 0 && which != 2)) return 0;
  auto* props = static_cast<VtermScreen::Props*>(user);
  if (op == 22) {
    props->savedTitles.push_back(props->title);
  } else if (!props->savedTitles.empty()) {
    props->title = props->savedTitles.back();
    props->savedTitles.pop_back();
  }
  return 1;
}

const VTermParserCallbacks kFallbacks = {nullptr, nullptr, nullptr, OnCsi, OnOsc, nullptr, nullptr};

}  // namespace

VtermScreen::VtermScreen(int rows, int cols) : vt_(vterm_new(rows, cols)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, &props_);
  vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, &props_);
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

void VtermScreen::TypeKey(int key) { vterm_keyboard_key(vt_, static_cast<VTermKey>(key), VTERM_MOD_NONE); }

void VtermScreen::TypeChar(char32_t c) { vterm_keyboard_unichar(vt_, c, VTERM_MOD_NONE); }

std::string VtermScreen::TakeOutput() {
  std::string out(vterm_output_get_buffer_current(vt_), '\0');
  out.resize(vterm_output_read(vt_, out.data(), out.size()));
  return out;
}

}  // namespace render_test

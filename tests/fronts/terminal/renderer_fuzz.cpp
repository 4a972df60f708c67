// Fuzz target of the renderer, differential against libvterm: random page
// changes (characters, attributes, cursor, mode, size) under a random
// capability set from the machine's real entries go through the renderer
// into libvterm. After every frame every cell and the cursor are what the
// page and the capabilities say, and a second frame with nothing changed
// is empty.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fronts/terminal/caps/manual_facts.h"
#include "fronts/terminal/render/renderer.h"
#include "scene.h"
#include "shown_cells.h"
#include "support/terminal_entry.h"
#include "support/vterm_screen.h"

namespace {

void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

const std::vector<host::Capabilities>& Entries() {
  static const std::vector<host::Capabilities> entries = [] {
    std::vector<host::Capabilities> e;
    for (const char* term : {"xterm-16color", "xterm", "xterm-256color", "screen", "tmux-256color", "linux", "vt100",
                             "vt220", "rxvt-unicode"})
      e.push_back(terminal_entry::Load(term));
    return e;
  }();
  return entries;
}

// Reads the input a byte at a time; zeros once it is used up.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  int Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int Below(int n) { return Byte() % n; }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

// The capabilities: an entry, and what the environment or a leaner entry
// would take away.
host::Capabilities Choose(Input& in) {
  host::Capabilities caps = Entries()[static_cast<std::size_t>(in.Below(static_cast<int>(Entries().size())))];
  const int flags = in.Byte();
  host::ApplyEnvironment(caps, flags & 1 ? "1" : nullptr, flags & 2 ? "truecolor" : nullptr, !(flags & 4));
  if (flags & 8) caps.bce = false;
  if (flags & 16) caps.ech.clear();
  if (flags & 32) caps.rep.clear();
  if (flags & 64) caps.hpa.clear(), caps.vpa.clear();
  if (flags & 128) host::AddVersionFacts(caps, "XTerm(379)");
  return caps;
}

struct Size {
  int rows, cols;
};
constexpr Size kTerminalSizes[] = {{25, 80}, {24, 80}, {30, 100}, {50, 80}, {20, 60}};
constexpr Size kPageSizes[] = {{25, 80}, {25, 40}, {50, 80}, {43, 80}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const host::Capabilities caps = Choose(in);
  host::Renderer renderer({caps});
  Size terminal = kTerminalSizes[0];
  auto term = std::make_unique<render_test::VtermScreen>(terminal.rows, terminal.cols);
  scene::Page page = scene::Mixed();
  const auto frame = [&](int n) {
    term->Feed(renderer.Frame(page.View()));
    const std::string wrong = shown_cells::Mismatches(*term, terminal.rows, terminal.cols, page, caps);
    if (!wrong.empty()) Fail(caps.term + " frame " + std::to_string(n) + ":\n" + wrong);
    const host::PageCursor& c = page.cursor;
    const bool visible = c.shape != host::CursorShape::Hidden && c.row < std::min(page.Rows(), terminal.rows) &&
                         c.col < std::min(page.Cols(), terminal.cols);
    if (!caps.civis.empty() && term->CursorVisible() != visible) Fail(caps.term + ": cursor visibility");
    if (visible && (term->CursorRow() != c.row || term->CursorCol() != c.col)) Fail(caps.term + ": cursor position");
    if (!renderer.Frame(page.View()).empty()) Fail(caps.term + ": a second frame with nothing changed wrote bytes");
  };
  int frames = 0;
  frame(frames++);
  while (in.More()) {
    switch (in.Below(8)) {
      case 0:
      case 1: {  // one cell
        const int row = in.Below(page.Rows()), col = in.Below(page.Cols());
        page.Put(row, col, static_cast<std::uint8_t>(in.Byte()), static_cast<std::uint8_t>(in.Byte()));
        break;
      }
      case 2: {  // a run
        const int row = in.Below(page.Rows()), col = in.Below(page.Cols());
        const int length = 1 + in.Below(page.Cols() * 2);
        const auto ch = static_cast<std::uint8_t>(in.Byte()), attr = static_cast<std::uint8_t>(in.Byte());
        for (int k = row * page.Cols() + col; k < std::min(page.Rows() * page.Cols(), row * page.Cols() + col + length); ++k)
          page.Put(k / page.Cols(), k % page.Cols(), ch, attr);
        break;
      }
      case 3:  // the cursor
        page.cursor = {in.Below(page.Rows() + 1), in.Below(page.Cols() + 1), static_cast<host::CursorShape>(in.Below(3))};
        break;
      case 4: {  // the mode: size and attribute meanings, the cells kept where they fit
        const Size s = kPageSizes[in.Below(std::size(kPageSizes))];
        scene::Page next(s.rows, s.cols, in.Byte() & 1);
        for (int r = 0; r < std::min(s.rows, page.Rows()); ++r)
          for (int c = 0; c < std::min(s.cols, page.Cols()); ++c) next.Put(r, c, page.Char(r, c), page.Attr(r, c));
        next.cursor = page.cursor;
        page = next;
        break;
      }
      case 5: {  // the terminal's size
        terminal = kTerminalSizes[in.Below(std::size(kTerminalSizes))];
        term = std::make_unique<render_test::VtermScreen>(terminal.rows, terminal.cols);
        renderer.Resize(terminal.rows, terminal.cols);
        break;
      }
      default:
        frame(frames++);
        break;
    }
  }
  frame(frames++);
  return 0;
}

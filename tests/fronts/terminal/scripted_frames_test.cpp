// A fixed script of frames under each terminal the stations have: full
// frames, small and large changes, clears, monochrome, other page sizes,
// placements and the notice. Every frame must read back through libvterm;
// the bytes are the renderer's figure, printed per TERM as their count and
// md5, so that a change to the renderer that should not change its output
// can be held against it.
#include <gtest/gtest.h>

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <random>
#include <string>

#include "fronts/terminal/caps/manual_facts.h"
#include "fronts/terminal/render/renderer.h"
#include "scene.h"
#include "shown_cells.h"
#include "support/terminal_entry.h"
#include "support/vterm_screen.h"

namespace {

// The md5 of the bytes, by the system's md5sum.
std::string Md5(const std::string& bytes, const std::string& name) {
  const std::string file = std::string(TORVA_BINARY_DIR) + "/scripted_frames_" + name + ".bin";
  FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return "?";
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  FILE* pipe = popen(("md5sum < '" + file + "'").c_str(), "r");
  if (pipe == nullptr) return "?";
  char sum[33] = {};
  const std::size_t n = std::fread(sum, 1, 32, pipe);
  pclose(pipe);
  return n == 32 ? std::string(sum, 32) : "?";
}

class Script {
 public:
  explicit Script(const host::Capabilities& caps) : caps_(caps), renderer_({caps}) {}

  // A frame of the page where `at` puts it; the terminal shows it after.
  void Show(const host::PagePlacement& at = {}) {
    if (testing::Test::HasFailure()) return;
    const std::string bytes = renderer_.Frame(page_.View(), at);
    out_ += bytes;
    term_->Feed(bytes);
    if (at == host::PagePlacement{}) {
      ASSERT_EQ(shown_cells::Mismatches(*term_, rows_, cols_, page_, caps_), "") << "frame " << frames_;
    }
    ++frames_;
  }
  void Resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    renderer_.Resize(rows, cols);
    term_ = std::make_unique<render_test::VtermScreen>(rows, cols);
  }
  void Notice() { out_ += renderer_.Notice({"needs 80 x 25, this terminal is 40 x 10"}); }

  scene::Page& Page() { return page_; }
  const std::string& Bytes() const { return out_; }

 private:
  host::Capabilities caps_;
  host::Renderer renderer_;
  int rows_ = 25, cols_ = 80;
  std::unique_ptr<render_test::VtermScreen> term_ = std::make_unique<render_test::VtermScreen>();
  scene::Page page_ = scene::Mixed();
  std::string out_;
  int frames_ = 0;
};

// The script; the same random sequence for every terminal.
void Play(Script& s) {
  scene::Page& page = s.Page();
  page.cursor = {6, 30, host::CursorShape::Underline};
  s.Show();
  std::mt19937 random(20261220);
  const std::uint8_t attrs[] = {0x07, 0x17, 0x1F, 0x70, 0x4E, 0x8C, 0x30, 0x00, 0xF1, 0x9F, 0x08};
  for (int frame = 0; frame < 200; ++frame) {
    const int edits = 1 + static_cast<int>(random() % 12);
    for (int e = 0; e < edits; ++e) {
      const int row = static_cast<int>(random() % 25), col = static_cast<int>(random() % 80);
      const std::uint8_t attr = attrs[random() % std::size(attrs)];
      switch (random() % 4) {
        case 0: page.Put(row, col, static_cast<std::uint8_t>(random()), attr); break;
        case 1: page.Fill(row, col, row, col + static_cast<int>(random() % (80 - col)), "\x20\x00\xFF"[random() % 3], attr); break;
        case 2: page.Text(row, std::min(col, 74), "abc\xc3\xa4\xe2\x95\x90", attr); break;
        default:
          if (random() % 6 == 0) page.Fill(row, 0, 24, 79, ' ', attr);
          break;
      }
    }
    if (random() % 3 == 0) {
      page.cursor = {static_cast<int>(random() % 26), static_cast<int>(random() % 80),
                     static_cast<host::CursorShape>(random() % 3)};
    }
    s.Show();
  }
  page = scene::Page(25, 80, true);
  for (int k = 0; k < 2000; ++k) page.Put(k / 80, k % 80, static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k * 5));
  s.Show();
  page = scene::Page(25, 40);
  for (int k = 0; k < 1000; ++k) page.Put(k / 40, k % 40, static_cast<std::uint8_t>(k * 3), static_cast<std::uint8_t>(k));
  s.Show();
  page = scene::Mixed();
  s.Resize(30, 100);
  s.Show({2, 10, 0});
  s.Show({3, 11, 0});
  s.Resize(24, 80);
  page.cursor = {24, 5, host::CursorShape::Block};
  s.Show({0, 0, 1});
  s.Resize(10, 40);
  s.Notice();
  s.Resize(50, 80);
  page = scene::Page(50, 80);
  for (int k = 0; k < 4000; ++k) page.Put(k / 80, k % 80, static_cast<std::uint8_t>(k * 5), static_cast<std::uint8_t>(k / 3));
  s.Show();
}

struct Terminal {
  const char* term;
  bool utf8 = true;
  const char* colorTerm = nullptr;
  const char* version = nullptr;  // the terminal's answer to XTVERSION
};

TEST(ScriptedFrames, EveryFrameReadsBackAndTheFiguresArePrinted) {
  const Terminal terminals[] = {{"xterm-256color"}, {"xterm-256color", true, "truecolor"}, {"xterm"},
                                {"xterm-16color"},  {"screen"},   {"tmux-256color"}, {"linux"},
                                {"linux", false},   {"vt100", false}, {"vt220", false}, {"rxvt-unicode"},
                                {"rxvt-unicode", false}, {"xterm", true, nullptr, "XTerm(379)"}};
  std::cout << "scripted frames: TERM, bytes, md5\n";
  std::string all;
  for (const Terminal& t : terminals) {
    host::Capabilities caps = terminal_entry::Load(t.term, t.utf8);
    host::ApplyEnvironment(caps, nullptr, t.colorTerm, t.utf8);
    if (t.version != nullptr) host::AddVersionFacts(caps, t.version);
    const std::string name = std::string(t.term) + (t.utf8 ? "" : "-ascii") +
                             (t.colorTerm != nullptr ? "-direct" : "") +
                             (t.version != nullptr ? std::string("-") + t.version : "");
    SCOPED_TRACE(name);
    Script script(caps);
    Play(script);
    all += script.Bytes();
    std::cout << std::left << std::setw(24) << name << std::setw(10) << script.Bytes().size()
              << Md5(script.Bytes(), name) << "\n";
    testing::Test::RecordProperty(name + "_bytes", static_cast<int>(script.Bytes().size()));
  }
  std::cout << std::setw(24) << "all" << std::setw(10) << all.size() << Md5(all, "all") << "\n";
}

}  // namespace

// console_pages_<program> OUT_DIR KEY...: what the headless front shows of
// the program after the keys, at the marks among them. A KEY is a key name
// of qemu's sendkey (up, down, left, right, tab, ret, esc, spc, f1-f10, a
// letter or a digit) or a mark "=NAME", where the page is written to
// OUT_DIR: NAME.cells, its 4000 bytes, and NAME.cursor, a line "row col
// shape" with shape hidden, underline or block as the terminal front shows
// the BIOS shape. A mark after the key that ends the program takes the
// page the program leaves. The console test sends the same keys to the
// programs in a virtual machine and compares.
//
// The program is PROGRAM_MAIN, so each build of the toolkit has its own
// executable. Children it starts are not run: they return 0 at once. It runs
// in the current directory.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fronts/headless/headless.h"
#include "fronts/terminal/render/visible_page.h"
#include "pc/keycodes.h"

int PROGRAM_MAIN();

namespace {

struct NamedKey {
  const char* name;
  std::uint16_t word;
};
constexpr NamedKey kNamedKeys[] = {
    {"up", key::kUp},   {"down", key::kDown}, {"left", key::kLeft}, {"right", key::kRight},
    {"tab", key::kTab}, {"ret", key::kEnter}, {"esc", key::kEsc},   {"spc", key::kSpace},
};

std::uint16_t KeyWord(const std::string& name) {
  for (const NamedKey& k : kNamedKeys)
    if (name == k.name) return k.word;
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return key::ForAscii(static_cast<unsigned char>(name[0]));
  if (name.size() >= 2 && name[0] == 'f') {
    const int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 10) return key::F(n);
  }
  throw std::runtime_error("no key named " + name);
}

const char* ShapeName(host::CursorShape shape) {
  switch (shape) {
    case host::CursorShape::Hidden: return "hidden";
    case host::CursorShape::Underline: return "underline";
    case host::CursorShape::Block: return "block";
  }
  return "?";
}

class PageWriter {
 public:
  explicit PageWriter(std::string dir) : dir_(std::move(dir)) {}
  void Write(const std::string& name) {
    std::vector<std::uint8_t> wrapped;
    const host::PageView page = host::VisiblePage(wrapped);
    if (page.rows != 25 || page.cols != 80) throw std::runtime_error(name + ": the page is not 80 x 25");
    std::ofstream cells(dir_ + "/" + name + ".cells", std::ios::binary);
    cells.write(reinterpret_cast<const char*>(page.cells.data()), 4000);
    std::ofstream cursor(dir_ + "/" + name + ".cursor");
    cursor << page.cursor.row << ' ' << page.cursor.col << ' ' << ShapeName(page.cursor.shape) << '\n';
    if (!cells || !cursor) throw std::runtime_error("cannot write the page " + name + " to " + dir_);
    ++written_;
  }
  int Written() const { return written_; }

 private:
  std::string dir_;
  int written_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR KEY|=NAME...\n", argv[0]);
    return 2;
  }
  try {
    PageWriter pages(argv[1]);
    headless::Session session;
    session.runProgram = [](const std::string&) { return 0; };
    int marks = 0, keys = 0, keysTaken = 0;
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg.starts_with("=")) {
        ++marks;
        session.Then([&pages, name = arg.substr(1)] { pages.Write(name); });
      } else {
        ++keys;
        session.Then([&keysTaken] { ++keysTaken; }).Key(KeyWord(arg));
      }
    }
    PROGRAM_MAIN();
    // The program ended on its last key, before the mark that follows it.
    const std::string last = argv[argc - 1];
    if (keysTaken == keys && last.starts_with("=") && pages.Written() == marks - 1) pages.Write(last.substr(1));
    if (pages.Written() != marks)
      throw std::runtime_error("the program ended with " + std::to_string(marks - pages.Written()) +
                               " of its pages not reached");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}

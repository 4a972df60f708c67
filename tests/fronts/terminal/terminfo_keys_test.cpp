// The key strings of the machine's terminfo entries, TERM by TERM: each one
// the entry declares decodes to the PC key its capability names.
#include "fronts/terminal/caps/terminfo_keys.h"

#include <curses.h>
#include <term.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fronts/terminal/input/key_decoder.h"
#include "support/terminal_entry.h"

namespace {

// Reads the entry of a terminal type, in place of any read before; false
// when there is none.
bool Load(const char* term) {
  if (cur_term != nullptr) del_curterm(cur_term);
  int error = 0;
  return setupterm(term, -1, &error) == OK;
}

using host::InputEvent;
using host::KeyDecoder;

const char* const kTerms[] = {
    "xterm",   "xterm-256color", "xterm-color",  "vt100",        "vt102",          "vt220",
    "linux",   "screen",         "screen-256color", "screen.xterm-256color", "tmux", "tmux-256color",
    "rxvt",    "rxvt-unicode",   "rxvt-unicode-256color", "putty", "putty-256color", "konsole",
    "gnome-256color", "vte-256color", "alacritty", "st-256color", "mintty",
};

// Written out here on their own: the PC keys of F1-F12 plain, with Shift,
// Ctrl, Alt.
constexpr std::uint16_t kFunctionBase[] = {0x3B00, 0x5400, 0x5E00, 0x6800};
constexpr std::uint16_t kF11Base[] = {0x8500, 0x8700, 0x8900, 0x8B00};
enum Held { kPlain, kShift, kCtrl, kAlt };
std::uint16_t F(int n, Held held) {
  return static_cast<std::uint16_t>(n <= 10 ? kFunctionBase[held] + ((n - 1) << 8) : kF11Base[held] + ((n - 11) << 8));
}

// The PC key each capability names, for the entry's family.
std::map<std::string, std::uint16_t> Expected(const std::string& term) {
  std::map<std::string, std::uint16_t> keys;
  for (int n = 1; n <= 12; ++n) keys["kf" + std::to_string(n)] = F(n, kPlain);
  const std::string family = term.substr(0, term.find_first_of("-."));
  if (family == "rxvt" || family == "linux" || family == "putty") {
    for (int n = 13; n <= 22; ++n) keys["kf" + std::to_string(n)] = F(n - 10, kShift);
    for (int n = 23; n <= 34; ++n) keys["kf" + std::to_string(n)] = F(n - 22, kCtrl);
    for (int n = 35; n <= 44; ++n) keys["kf" + std::to_string(n)] = F(n - 32, kCtrl);
  } else if (family != "vt100" && family != "vt102" && family != "vt220") {
    const Held groups[] = {kShift, kCtrl, kCtrl, kAlt, kAlt};  // Ctrl-Shift, Alt-Shift: as Ctrl, Alt
    for (int n = 13; n <= 63; ++n) keys["kf" + std::to_string(n)] = F((n - 1) % 12 + 1, groups[(n - 13) / 12]);
  }
  struct Block {
    const char *plain, *stem;
    std::uint8_t scan, ctrl, alt;
  };
  const Block blocks[] = {
      {"kcuu1", "kUP", 0x48, 0x8D, 0x98}, {"kcud1", "kDN", 0x50, 0x91, 0xA0},  {"kcub1", "kLFT", 0x4B, 0x73, 0x9B},
      {"kcuf1", "kRIT", 0x4D, 0x74, 0x9D}, {"khome", "kHOM", 0x47, 0x77, 0x97}, {"kend", "kEND", 0x4F, 0x75, 0x9F},
      {"kpp", "kPRV", 0x49, 0x84, 0x99},  {"knp", "kNXT", 0x51, 0x76, 0xA1},  {"kich1", "kIC", 0x52, 0x92, 0xA2},
      {"kdch1", "kDC", 0x53, 0x93, 0xA3},
  };
  for (const Block& b : blocks) {
    const auto grey = [](std::uint8_t scan) { return static_cast<std::uint16_t>(scan << 8 | 0xE0); };
    keys[b.plain] = grey(b.scan);
    keys[b.stem] = grey(b.scan);                                    // Shift
    for (const char* alt : {"3", "4", "7"}) keys[std::string(b.stem) + alt] = static_cast<std::uint16_t>(b.alt << 8);
    for (const char* ctrl : {"5", "6"}) keys[std::string(b.stem) + ctrl] = grey(b.ctrl);
  }
  keys["kcbt"] = 0x0F00;
  keys["kent"] = 0xE00D;
  keys["kbs"] = 0x0E08;
  return keys;
}

std::vector<std::uint16_t> Decode(KeyDecoder& d, const std::string& bytes) {
  std::vector<InputEvent> out;
  d.Feed(bytes, out);
  d.Flush(out);
  std::vector<std::uint16_t> words;
  for (const InputEvent& e : out) words.push_back(e.kind == InputEvent::Kind::Key ? e.word : 0xFFFF);
  return words;
}

TEST(TerminfoKeys, EveryDeclaredKeyOfCommonTermsDecodesToItsPcKey) {
  int strings = 0, terms = 0, withoutTable = 0;
  for (const char* term : kTerms) {
    KeyDecoder withEntry, fallback;
    withEntry.SetKeyTable(terminal_entry::Load(term).keys);
    ASSERT_TRUE(Load(term)) << term << " has no entry on this machine";
    ++terms;
    for (const auto& [cap, word] : Expected(term)) {
      const char* bytes = tigetstr(cap.c_str());
      if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) continue;
      ++strings;
      EXPECT_EQ(Decode(withEntry, bytes), std::vector<std::uint16_t>{word}) << term << " " << cap;
      if (Decode(fallback, bytes) == std::vector<std::uint16_t>{word}) ++withoutTable;
    }
  }
  std::printf("%d key strings over %d TERMs; %d of them right without the entry's table\n", strings, terms,
              withoutTable);
  EXPECT_GT(strings, 1000);
}

TEST(TerminfoKeys, TheEntrysStringsMendWhatTheGenericFormsGetWrong) {
  const struct {
    const char *term, *bytes;
    std::uint16_t word;
  } cases[] = {
      {"vt100", "\x1bOt", 0x3F00},  // F5, not the keypad's 4
      {"vt100", "\x1bOx", 0x4400},  // F10
      {"vt102", "\x1bOl", 0x4200},  // F8
      {"linux", "\x1b\t", 0x0F00},  // Back-Tab
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    d.SetKeyTable(terminal_entry::Load(c.term).keys);
    EXPECT_EQ(Decode(d, c.bytes), std::vector<std::uint16_t>{c.word}) << c.term;
    // The forms every terminal shares still decode.
    EXPECT_EQ(Decode(d, "\x1b[1;5D"), std::vector<std::uint16_t>{0x73E0}) << c.term;
  }
}

TEST(TerminfoKeys, WithoutAnEntryThereAreNoKeyStrings) {
  EXPECT_FALSE(Load("no-such-terminal-type"));
  EXPECT_TRUE(host::terminfo::Keys(host::FunctionKeyLayout::Xterm).empty());
}

}  // namespace

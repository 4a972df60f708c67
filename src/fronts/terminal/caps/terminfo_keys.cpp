#include "fronts/terminal/caps/terminfo_keys.h"

#include <curses.h>
#include <term.h>

#include <string>

#include "pc/keycodes.h"

namespace host::terminfo {
namespace {

using key::Block;

// kfN as the layout has it; 0 where the layout has no PC key for it.
std::uint16_t FunctionKey(FunctionKeyLayout layout, int n) {
  using key::kAltHeld, key::kCtrlHeld, key::kShiftHeld;
  if (n <= 12) return key::Function(n, 0);
  switch (layout) {
    case FunctionKeyLayout::Xterm: {
      static constexpr int kHeld[] = {0, kShiftHeld, kCtrlHeld, kCtrlHeld | kShiftHeld, kAltHeld,
                                      kAltHeld | kShiftHeld};
      return key::Function((n - 1) % 12 + 1, kHeld[(n - 1) / 12]);
    }
    case FunctionKeyLayout::ShiftedF3:
      if (n <= 22) return key::Function(n - 10, kShiftHeld);
      if (n <= 34) return key::Function(n - 22, kCtrlHeld);
      if (n <= 44) return key::Function(n - 32, kCtrlHeld | kShiftHeld);
      return 0;
    case FunctionKeyLayout::Plain:
      return 0;
  }
  return 0;
}

// The cursor block: the plain capability and the stem of its modified forms
// (kUP, kUP3 ... kUP7: xterm's modifier parameter; the bare stem is the Shift
// form).
struct BlockCap {
  const char* plain;
  const char* stem;
  Block key;
};
constexpr BlockCap kBlockCaps[] = {
    {"kcuu1", "kUP", Block::Up},    {"kcud1", "kDN", Block::Down},  {"kcub1", "kLFT", Block::Left},
    {"kcuf1", "kRIT", Block::Right}, {"khome", "kHOM", Block::Home}, {"kend", "kEND", Block::End},
    {"kpp", "kPRV", Block::PgUp},   {"knp", "kNXT", Block::PgDn},   {"kich1", "kIC", Block::Ins},
    {"kdch1", "kDC", Block::Del},
};

void Add(KeyTable& keys, const std::string& cap, std::uint16_t word) {
  const char* bytes = tigetstr(cap.c_str());
  if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1) || *bytes == '\0' || word == 0) return;
  keys.push_back({bytes, word});
}

}  // namespace

KeyTable Keys(FunctionKeyLayout layout) {
  KeyTable keys;
  if (cur_term == nullptr) return keys;
  for (int n = 1; n <= 63; ++n) Add(keys, "kf" + std::to_string(n), FunctionKey(layout, n));
  for (const BlockCap& cap : kBlockCaps) {
    Add(keys, cap.plain, key::GreyKey(cap.key, 0));
    Add(keys, cap.stem, key::GreyKey(cap.key, key::kShiftHeld));
    for (int form = 2; form <= 7; ++form)
      Add(keys, cap.stem + std::to_string(form), key::GreyKey(cap.key, HeldKeys(form)));
  }
  Add(keys, "kcbt", key::kShiftTab);
  Add(keys, "kent", key::kPadEnter);
  Add(keys, "kbs", key::kBackspace);
  return keys;
}

}  // namespace host::terminfo

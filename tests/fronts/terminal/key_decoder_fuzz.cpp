// Fuzz target of the key decoder: no crash, no hang, only words a keyboard
// has, and the same events however the input is split into reads.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

#include "fronts/terminal/input/key_decoder.h"
#include "pc/keycodes.h"
#include "pc/mouse_driver.h"

namespace {

using host::InputEvent;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Every extended word the decoder may give, written out on its own so that a
// wrong table in the decoder shows.
const std::set<std::uint16_t>& NamedWords() {
  static const std::set<std::uint16_t> words = [] {
    std::set<std::uint16_t> w = {0x011B, 0x0F00, 0xE00D, 0x4C00, 0x8F00, 0x372A, 0x4E2B, 0x4A2D,
                                 0x532E, 0xE02F, 0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34, 0x4C35,
                                 0x4D36, 0x4737, 0x4838, 0x4939, 0x0E08};
    for (int scan = 0x3B; scan <= 0x44; ++scan) w.insert(static_cast<std::uint16_t>(scan << 8));  // F1-F10
    for (int scan = 0x54; scan <= 0x71; ++scan) w.insert(static_cast<std::uint16_t>(scan << 8));  // with Shift/Ctrl/Alt
    for (int scan = 0x85; scan <= 0x8C; ++scan) w.insert(static_cast<std::uint16_t>(scan << 8));  // F11, F12
    for (int scan : {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53,   // cursor block
                     0x77, 0x8D, 0x84, 0x73, 0x74, 0x75, 0x91, 0x76, 0x92, 0x93})  // with Ctrl
      w.insert(static_cast<std::uint16_t>(scan << 8 | 0xE0));
    for (int scan : {0x97, 0x98, 0x99, 0x9B, 0x9D, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3})  // with Alt
      w.insert(static_cast<std::uint16_t>(scan << 8));
    // The keypad with Num Lock off, and with Ctrl; its operators with Ctrl and Alt.
    for (int scan : {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53,
                     0x77, 0x8D, 0x84, 0x73, 0x74, 0x75, 0x91, 0x76, 0x92, 0x93,
                     0x95, 0x96, 0x8E, 0x90, 0xA4, 0x37, 0x4A, 0x4E})
      w.insert(static_cast<std::uint16_t>(scan << 8));
    // Alt-ESC, Ctrl-/Alt-Enter (main and keypad), Alt-Backspace, Ctrl-/Alt-Tab,
    // Ctrl-[ and Alt with punctuation.
    for (const int word : {0x0100, 0x1C0A, 0x1C00, 0xE00A, 0xA600, 0x0E00, 0x9400, 0xA500, 0x1A1B,
                               0x1A00, 0x1B00, 0x2700, 0x2800, 0x2900, 0x2B00, 0x3300, 0x3400, 0x3500})
      w.insert(static_cast<std::uint16_t>(word));
    for (char c = '0'; c <= '9'; ++c) w.insert(key::Alt(c));
    for (char c = 'a'; c <= 'z'; ++c) w.insert(key::Alt(c));
    w.insert(key::Alt('-'));
    w.insert(key::Alt('='));
    return w;
  }();
  return words;
}

void CheckEvent(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Mouse) {
    Check(e.word != 0 && (e.word & ~0x1F) == 0);
    Check(e.col >= 0 && e.row >= 0);
    return;
  }
  const std::uint16_t w = e.word;
  const auto ch = static_cast<unsigned char>(w);
  const bool text = (w >> 8) == 0 && ch != 0;            // a code page 437 character
  const bool ascii = ch < 0x80 && w == key::ForAscii(ch);  // US keyboard ASCII
  Check(text || ascii || NamedWords().count(w) == 1);
}

// Key strings as terminfo entries declare them (vt100's F5 and F10, the
// Linux console's Back-Tab and F1), some of them prefixes of the decoder's
// own forms.
const host::KeyTable& Table() {
  static const host::KeyTable table = {
      {"\x1bOt", 0x3F00}, {"\x1bOx", 0x4400}, {"\x1b\t", 0x0F00}, {"\x1b[[A", 0x3B00}, {"\x1b[1;2P", 0x5400}};
  return table;
}

std::vector<InputEvent> Run(std::string_view input, const std::vector<std::size_t>& cuts, bool withTable) {
  host::KeyDecoder d;
  if (withTable) d.SetKeyTable(Table());
  std::vector<InputEvent> out;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    d.Feed(input.substr(from, cut - from), out);
    from = cut;
  }
  d.Feed(input.substr(from), out);
  d.Flush(out);
  Check(!d.Pending());
  return out;
}

void CheckSplits(std::string_view input, bool withTable) {
  const std::size_t size = input.size();
  const auto whole = Run(input, {}, withTable);
  for (const InputEvent& e : whole) CheckEvent(e);

  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < size; ++i) everyByte.push_back(i);
  Check(Run(input, everyByte, withTable) == whole);

  if (size <= 64) {
    for (std::size_t at = 0; at <= size; ++at) Check(Run(input, {at}, withTable) == whole);
  } else {
    Check(Run(input, {size / 2}, withTable) == whole);
    Check(Run(input, {static_cast<unsigned char>(input[0]) * size / 256}, withTable) == whole);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckSplits(input, false);
  CheckSplits(input, true);
  return 0;
}

#include "host/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pc/cp437.h"
#include "pc/keycodes.h"
#include "pc/mouse_driver.h"

namespace host {
namespace {

constexpr unsigned char kEscByte = 0x1B;

// Modifier bits as xterm counts them in its parameter (value - 1); meta
// counts as Alt.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

int ModifierBits(int parameter) {
  if (parameter < 2 || parameter > 16) return 0;
  const int bits = parameter - 1;
  return (bits & (kShift | kAlt | kCtrl)) | ((bits & kMeta) ? kAlt : 0);
}

// The cursor block: scan codes plain (and shifted), with Ctrl, with Alt.
// Plain and Ctrl forms are grey keys (0xE0); the Alt forms carry 0.
enum class Block : std::uint8_t { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };
struct BlockScans {
  std::uint8_t plain, ctrl, alt;
};
constexpr BlockScans kBlock[] = {
    {0x47, 0x77, 0x97}, {0x48, 0x8D, 0x98}, {0x49, 0x84, 0x99}, {0x4B, 0x73, 0x9B},
    {0x4D, 0x74, 0x9D}, {0x4F, 0x75, 0x9F}, {0x50, 0x91, 0xA0}, {0x51, 0x76, 0xA1},
    {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

std::uint16_t BlockWord(Block key, int mods) {
  const BlockScans& s = kBlock[static_cast<int>(key)];
  if (mods & kAlt) return static_cast<std::uint16_t>(s.alt << 8);
  if (mods & kCtrl) return key::Grey(static_cast<std::uint16_t>(s.ctrl << 8));
  return key::Grey(static_cast<std::uint16_t>(s.plain << 8));
}

// F1-F12 (n 1-12) with Shift, Ctrl or Alt.
std::uint16_t FunctionWord(int n, int mods) {
  int scan;
  if (n <= 10) {
    scan = (mods & kAlt) ? 0x68 : (mods & kCtrl) ? 0x5E : (mods & kShift) ? 0x54 : 0x3B;
    scan += n - 1;
  } else {
    scan = (mods & kAlt) ? 0x8B : (mods & kCtrl) ? 0x89 : (mods & kShift) ? 0x87 : 0x85;
    scan += n - 11;
  }
  return static_cast<std::uint16_t>(scan << 8);
}

// The keypad 5 with Num Lock off.
std::uint16_t CenterWord(int mods) {
  if (mods & kAlt) return 0;
  return (mods & kCtrl) ? 0x8F00 : 0x4C00;
}

// The keys the final letter of CSI/SS3 A-D, H, F, E names; 0 for another.
std::uint16_t CursorLetterWord(unsigned char final, int mods) {
  switch (final) {
    case 'A': return BlockWord(Block::Up, mods);
    case 'B': return BlockWord(Block::Down, mods);
    case 'C': return BlockWord(Block::Right, mods);
    case 'D': return BlockWord(Block::Left, mods);
    case 'H': return BlockWord(Block::Home, mods);
    case 'F': return BlockWord(Block::End, mods);
    case 'E': return CenterWord(mods);
    case 'P': case 'Q': case 'R': case 'S': return FunctionWord(final - 'P' + 1, mods);
    default: return 0;
  }
}

// CSI n ~ (and the rxvt forms ending in ^ $ @): VT220 editing keys and
// function keys. rxvt sends Shift-F3 to Shift-F10 as 25-34.
std::uint16_t TildeWord(int code, int mods) {
  switch (code) {
    case 1: case 7: return BlockWord(Block::Home, mods);
    case 2: return BlockWord(Block::Ins, mods);
    case 3: return BlockWord(Block::Del, mods);
    case 4: case 8: return BlockWord(Block::End, mods);
    case 5: return BlockWord(Block::PgUp, mods);
    case 6: return BlockWord(Block::PgDn, mods);
    case 11: case 12: case 13: case 14: case 15: return FunctionWord(code - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return FunctionWord(code - 11, mods);
    case 23: case 24: return FunctionWord(code - 12, mods);
    case 25: case 26: return FunctionWord(code - 22, mods | kShift);
    case 28: case 29: return FunctionWord(code - 23, mods | kShift);
    case 31: case 32: case 33: case 34: return FunctionWord(code - 24, mods | kShift);
    default: return 0;
  }
}

// SS3 finals of the application keypad.
std::uint16_t KeypadWord(unsigned char final) {
  static constexpr std::uint16_t kDigits[10] = {0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34,
                                                0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939};
  switch (final) {
    case 'M': return key::kPadEnter;
    case 'j': return 0x372A;  // *
    case 'k': return 0x4E2B;  // +
    case 'm': return 0x4A2D;  // -
    case 'n': return 0x532E;  // .
    case 'o': return 0xE02F;  // /
    default: break;
  }
  if (final >= 'p' && final <= 'y') return kDigits[final - 'p'];
  return 0;
}

// rxvt's modified cursor keys: CSI a-d shifted, SS3 a-d with Ctrl.
std::uint16_t RxvtArrowWord(unsigned char final, int mods) {
  static constexpr Block kArrows[4] = {Block::Up, Block::Down, Block::Right, Block::Left};
  if (final < 'a' || final > 'd') return 0;
  return BlockWord(kArrows[final - 'a'], mods);
}

// Parameters of a CSI/SS3 sequence: numbers separated by ';', an empty one
// counting as 0. False when the bytes hold anything else.
struct Params {
  static constexpr int kMax = 4;
  int value[kMax] = {};
  int count = 0;
};
bool ParseParams(const unsigned char* bytes, std::size_t length, Params& p) {
  p.count = length == 0 ? 0 : 1;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char b = bytes[i];
    if (b == ';') {
      if (p.count == Params::kMax) return false;
      ++p.count;
    } else if (b >= '0' && b <= '9') {
      int& v = p.value[p.count - 1];
      v = std::min(v * 10 + (b - '0'), 100000);
    } else {
      return false;
    }
  }
  return true;
}

// Code points with a code page 437 byte, sorted, for text input.
struct GlyphEntry {
  char32_t codePoint;
  std::uint8_t byte;
};
constexpr auto kGlyphsByCodePoint = [] {
  std::array<GlyphEntry, 256> table{};
  std::size_t n = 0;
  for (int b = 1; b < 256; ++b) {
    const char32_t c = cp437::kGlyph[b];
    if (b == 0x20 || b == 0xFF) continue;
    if (c >= 0x80 && cp437::FromUnicode(c) == b) table[n++] = {c, static_cast<std::uint8_t>(b)};
  }
  table[n++] = {U'\u00A0', 0xFF};
  for (std::size_t i = n; i < table.size(); ++i) table[i] = {0x7FFFFFFF, 0};
  std::sort(table.begin(), table.end(),
            [](const GlyphEntry& a, const GlyphEntry& b) { return a.codePoint < b.codePoint; });
  return table;
}();

int Cp437Of(char32_t c) {
  const auto it = std::lower_bound(kGlyphsByCodePoint.begin(), kGlyphsByCodePoint.end(), c,
                                   [](const GlyphEntry& e, char32_t v) { return e.codePoint < v; });
  return it != kGlyphsByCodePoint.end() && it->codePoint == c ? it->byte : -1;
}

// The words of the ASCII bytes, looked up once: text is most of the input.
std::uint16_t AsciiWord(unsigned char b) {
  static const auto table = [] {
    std::array<std::uint16_t, 0x80> words{};
    for (unsigned c = 0; c < words.size(); ++c) words[c] = key::ForAscii(static_cast<unsigned char>(c));
    words[0x7F] = key::kBackspace;  // what the Backspace key sends on most terminals
    return words;
  }();
  return table[b];
}

}  // namespace

void KeyDecoder::Key(std::uint16_t word, std::vector<InputEvent>& out) {
  if (word != 0) out.push_back({InputEvent::Kind::Key, word, 0, 0});
}

void KeyDecoder::Mouse(std::uint16_t events, int col, int row, std::vector<InputEvent>& out) {
  if (events != 0 && col >= 0 && row >= 0) out.push_back({InputEvent::Kind::Mouse, events, col, row});
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<InputEvent>& out) {
  for (const char c : bytes) Byte(static_cast<unsigned char>(c), out);
}

void KeyDecoder::Flush(std::vector<InputEvent>& out) {
  if (state_ == State::Esc) Key(key::kEsc, out);
  if (state_ == State::Ss3 && seqLen_ == 0) Key(key::Alt('O'), out);
  state_ = State::Ground;
  seqLen_ = 0;
  overlong_ = false;
}

void KeyDecoder::Ground(unsigned char b, std::vector<InputEvent>& out) {
  seqLen_ = 0;
  overlong_ = false;
  if (b == kEscByte) {
    state_ = State::Esc;
  } else if (b == '\n' && pasting_) {
    Key(key::kEnter, out);
  } else if (b < 0x80) {
    Key(AsciiWord(b), out);
  } else if (b >= 0xC2 && b <= 0xF4) {
    utf8Length_ = utf8Left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    codePoint_ = b & (0x3F >> utf8Left_);
    state_ = State::Utf8;
  }
  // Other bytes above 0x7F cannot start a character: dropped.
}

void KeyDecoder::Byte(unsigned char b, std::vector<InputEvent>& out) {
  switch (state_) {
    case State::Ground: Ground(b, out); return;
    case State::Esc: Escape(b, out); return;
    case State::String: String(b); return;
    case State::CsiLinux: CsiLinux(b, out); return;
    case State::MouseX10: MouseX10(b, out); return;
    case State::Utf8: Utf8(b, out); return;
    case State::Csi:
    case State::Ss3: Sequence(b, out); return;
  }
}

void KeyDecoder::Escape(unsigned char b, std::vector<InputEvent>& out) {
  state_ = State::Ground;
  if (b == '[') {
    state_ = State::Csi;
  } else if (b == 'O') {
    state_ = State::Ss3;
  } else if (b == ']' || b == '_' || b == '^') {
    state_ = State::String;
  } else if (b == kEscByte) {
    // ESC ESC: the first was the key itself.
    Key(key::kEsc, out);
    state_ = State::Esc;
  } else if (b >= 0x80) {
    Ground(b, out);  // Alt with a character the PC has no Alt word for: the character
  } else {
    // Letters, digits, - and = have Alt words; any other byte is dropped
    // with its ESC.
    Key(key::Alt(static_cast<char>(b)), out);
  }
}

void KeyDecoder::String(unsigned char b) {
  if (b == 0x07) state_ = State::Ground;
  else if (b == kEscByte) state_ = State::Esc;  // ST is ESC \, which yields nothing
}

void KeyDecoder::CsiLinux(unsigned char b, std::vector<InputEvent>& out) {
  state_ = State::Ground;
  if (b >= 'A' && b <= 'E') {
    Key(FunctionWord(b - 'A' + 1, 0), out);
  } else if (b < 0x20 || b == 0x7F) {
    Ground(b, out);
  }
}

void KeyDecoder::MouseX10(unsigned char b, std::vector<InputEvent>& out) {
  if (b < 0x20) {  // cannot be a report byte: the report was cut off
    state_ = State::Ground;
    Ground(b, out);
    return;
  }
  seq_[seqLen_++] = b;
  if (seqLen_ == 3) {
    state_ = State::Ground;
    DispatchX10Mouse(out);
  }
}

void KeyDecoder::Utf8(unsigned char b, std::vector<InputEvent>& out) {
  if (b < 0x80 || b > 0xBF) {  // cut short: dropped, the byte starts anew
    state_ = State::Ground;
    Ground(b, out);
    return;
  }
  codePoint_ = codePoint_ << 6 | (b & 0x3F);
  if (--utf8Left_ > 0) return;
  state_ = State::Ground;
  static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  const bool valid = codePoint_ >= kLeast[utf8Length_] && codePoint_ <= 0x10FFFF &&
                     (codePoint_ < 0xD800 || codePoint_ > 0xDFFF);
  const int ch = valid ? Cp437Of(codePoint_) : -1;
  if (ch >= 0) Key(static_cast<std::uint16_t>(ch), out);
}

// The body of a CSI or SS3 sequence.
void KeyDecoder::Sequence(unsigned char b, std::vector<InputEvent>& out) {
  const bool csi = state_ == State::Csi;
  if (csi && seqLen_ == 0 && !overlong_) {
    if (b == '[') {
      state_ = State::CsiLinux;
      return;
    }
    if (b == 'M') {
      state_ = State::MouseX10;
      return;
    }
  }
  const bool rxvtShift = csi && RxvtShiftFinal(b);
  if (b >= 0x20 && b <= 0x3F && !rxvtShift) {  // parameter or intermediate
    if (seqLen_ == kMaxSequence) {
      overlong_ = true;
      seqLen_ = 0;
    }
    seq_[seqLen_++] = b;
    return;
  }
  if ((b >= 0x40 && b <= 0x7E) || rxvtShift) {
    state_ = State::Ground;
    if (!overlong_) csi ? DispatchCsi(b, out) : DispatchSs3(b, out);
    seqLen_ = 0;
    overlong_ = false;
    return;
  }
  // A byte no sequence holds: the sequence is broken and dropped; the
  // byte itself starts anew.
  state_ = State::Ground;
  Ground(b, out);
}

// rxvt ends its shifted editing keys with '$' (ESC [ 2 $), which is an
// intermediate byte in any other sequence (ESC [ ? 1 $ y).
bool KeyDecoder::RxvtShiftFinal(unsigned char b) const {
  if (b != '$' || seqLen_ == 0 || overlong_) return false;
  for (std::size_t i = 0; i < seqLen_; ++i)
    if (seq_[i] < '0' || seq_[i] > '9') return false;
  return true;
}

void KeyDecoder::DispatchCsi(unsigned char final, std::vector<InputEvent>& out) {
  if (seqLen_ > 0 && seq_[0] == '<') {
    if (final == 'M' || final == 'm') DispatchSgrMouse(final == 'm', out);
    return;
  }
  Params p;
  if (!ParseParams(seq_, seqLen_, p)) return;  // private or intermediate bytes: not a key
  const int first = p.count > 0 ? p.value[0] : 0;
  const int mods = ModifierBits(p.count > 1 ? p.value[1] : 1);
  switch (final) {
    case '~':
      if (first == 200) pasting_ = true;
      else if (first == 201) pasting_ = false;
      else Key(TildeWord(first, mods), out);
      return;
    case '^': Key(TildeWord(first, mods | kCtrl), out); return;
    case '$': Key(TildeWord(first, mods | kShift), out); return;
    case '@': Key(TildeWord(first, mods | kCtrl | kShift), out); return;
    case 'Z': Key(key::kShiftTab, out); return;
    case 'a': case 'b': case 'c': case 'd': Key(RxvtArrowWord(final, mods | kShift), out); return;
    default:
      Key(CursorLetterWord(final, mods), out);
      return;
  }
}

void KeyDecoder::DispatchSs3(unsigned char final, std::vector<InputEvent>& out) {
  Params p;
  if (!ParseParams(seq_, seqLen_, p)) return;
  // Some terminals put the modifier in SS3 (ESC O 5 D, ESC O 1;5 D).
  const int mods = ModifierBits(p.count > 0 ? p.value[p.count - 1] : 1);
  if (std::uint16_t word = CursorLetterWord(final, mods)) {
    Key(word, out);
  } else if (final >= 'a' && final <= 'd') {
    Key(RxvtArrowWord(final, mods | kCtrl), out);
  } else if (p.count == 0) {
    Key(KeypadWord(final), out);
  }
}

void KeyDecoder::DispatchSgrMouse(bool release, std::vector<InputEvent>& out) {
  Params p;
  if (!ParseParams(seq_ + 1, seqLen_ - 1, p) || p.count != 3) return;
  const int b = p.value[0], col = p.value[1] - 1, row = p.value[2] - 1;
  if (b & (64 | 128)) return;  // wheel and extra buttons: nothing the driver knows
  if (b & 32) {
    Mouse(mouse::kMove, col, row, out);
    return;
  }
  const int button = b & 3;
  if (button == 0) {
    leftHeld_ = !release;
    Mouse(release ? mouse::kLeftRelease : mouse::kLeftPress, col, row, out);
  } else if (button == 2) {
    rightHeld_ = !release;
    Mouse(release ? mouse::kRightRelease : mouse::kRightPress, col, row, out);
  }
}

void KeyDecoder::DispatchX10Mouse(std::vector<InputEvent>& out) {
  const int b = seq_[0] - 32, col = seq_[1] - 33, row = seq_[2] - 33;
  if (b & (64 | 128)) return;
  if (b & 32) {
    Mouse(mouse::kMove, col, row, out);
    return;
  }
  switch (b & 3) {
    case 0:
      leftHeld_ = true;
      Mouse(mouse::kLeftPress, col, row, out);
      break;
    case 2:
      rightHeld_ = true;
      Mouse(mouse::kRightPress, col, row, out);
      break;
    case 3: {
      const std::uint16_t events = static_cast<std::uint16_t>((leftHeld_ ? mouse::kLeftRelease : 0) |
                                                              (rightHeld_ ? mouse::kRightRelease : 0));
      leftHeld_ = rightHeld_ = false;
      Mouse(events, col, row, out);
      break;
    }
    default:
      break;
  }
}

}  // namespace host

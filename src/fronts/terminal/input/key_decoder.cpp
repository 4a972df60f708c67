#include "fronts/terminal/input/key_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pc/cp437.h"
#include "pc/keycodes.h"
#include "pc/mouse_driver.h"

namespace host {
namespace {

constexpr unsigned char kEscByte = 0x1B;

constexpr int kShift = key::kShiftHeld, kAlt = key::kAltHeld, kCtrl = key::kCtrlHeld;

using key::Block;
using key::Pad;

// The keys the final letter of CSI/SS3 A-D, H, F, E names; 0 for another.
std::uint16_t CursorLetterWord(unsigned char final, int mods) {
  switch (final) {
    case 'A': return key::GreyKey(Block::Up, mods);
    case 'B': return key::GreyKey(Block::Down, mods);
    case 'C': return key::GreyKey(Block::Right, mods);
    case 'D': return key::GreyKey(Block::Left, mods);
    case 'H': return key::GreyKey(Block::Home, mods);
    case 'F': return key::GreyKey(Block::End, mods);
    case 'E': return key::PadKey(Pad::Five, false, mods);
    case 'P': case 'Q': case 'R': case 'S': return key::Function(final - 'P' + 1, mods);
    default: return 0;
  }
}

// CSI n ~ (and the rxvt forms ending in ^ $ @): VT220 editing keys and
// function keys. rxvt sends Shift-F3 to Shift-F10 as 25-34.
std::uint16_t TildeWord(int code, int mods) {
  switch (code) {
    case 1: case 7: return key::GreyKey(Block::Home, mods);
    case 2: return key::GreyKey(Block::Ins, mods);
    case 3: return key::GreyKey(Block::Del, mods);
    case 4: case 8: return key::GreyKey(Block::End, mods);
    case 5: return key::GreyKey(Block::PgUp, mods);
    case 6: return key::GreyKey(Block::PgDn, mods);
    case 11: case 12: case 13: case 14: case 15: return key::Function(code - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return key::Function(code - 11, mods);
    case 23: case 24: return key::Function(code - 12, mods);
    case 25: case 26: return key::Function(code - 22, mods | kShift);
    case 28: case 29: return key::Function(code - 23, mods | kShift);
    case 31: case 32: case 33: case 34: return key::Function(code - 24, mods | kShift);
    default: return 0;
  }
}

// SS3 finals of the application keypad.
std::uint16_t KeypadWord(unsigned char final) {
  switch (final) {
    case 'M': return key::PadKey(Pad::Enter, true, 0);
    case 'j': return key::PadKey(Pad::Star, true, 0);
    case 'k': return key::PadKey(Pad::Plus, true, 0);
    case 'm': return key::PadKey(Pad::Minus, true, 0);
    case 'n': return key::PadKey(Pad::Point, true, 0);
    case 'o': return key::PadKey(Pad::Slash, true, 0);
    default: break;
  }
  if (final >= 'p' && final <= 'y') return key::PadKey(static_cast<Pad>(final - 'p'), true, 0);
  return 0;
}

// rxvt's modified cursor keys: CSI a-d shifted, SS3 a-d with Ctrl.
std::uint16_t RxvtArrowWord(unsigned char final, int mods) {
  static constexpr Block kArrows[4] = {Block::Up, Block::Down, Block::Right, Block::Left};
  if (final < 'a' || final > 'd') return 0;
  return key::GreyKey(kArrows[final - 'a'], mods);
}

// The kitty keyboard protocol's key numbers of the keypad, from KP_0 on:
// digits 0-9, decimal, divide, multiply, subtract, add, enter, equal,
// separator, then its cursor keys (left, right, up, down, page up, page down,
// home, end, insert, delete, begin).
constexpr int kKittyPadFirst = 57399, kKittyPadLast = 57427;
std::uint16_t KittyPadWord(int code, int mods) {
  static constexpr Pad kCursor[] = {Pad::Four,  Pad::Six, Pad::Eight, Pad::Two,   Pad::Nine, Pad::Three,
                                    Pad::Seven, Pad::One, Pad::Zero,  Pad::Point, Pad::Five};
  static constexpr Pad kOperators[] = {Pad::Slash, Pad::Star, Pad::Minus, Pad::Plus, Pad::Enter};
  const int n = code - kKittyPadFirst;
  if (n <= 10) return key::PadKey(static_cast<Pad>(n), true, mods);
  if (n <= 15) return key::PadKey(kOperators[n - 11], true, mods);
  if (n <= 17) return 0;  // equal and separator: not on the PC's keypad
  return key::PadKey(kCursor[n - 18], false, mods);
}

// The kitty keyboard protocol's keys whose legacy forms are one control
// byte, and their words by what is held: Alt wins over Ctrl, Ctrl over Shift.
struct KittyControlKey {
  int code;
  std::uint16_t alt, ctrl, shift, plain;
};
constexpr KittyControlKey kKittyControlKeys[] = {
    {27, key::kAltEsc, key::kEsc, key::kEsc, key::kEsc},
    {13, key::kAltEnter, key::kCtrlEnter, key::kEnter, key::kEnter},
    {9, key::kAltTab, key::kCtrlTab, key::kShiftTab, key::kTab},
    {127, key::kAltBackspace, key::kCtrlBackspace, key::kBackspace, key::kBackspace},
};

// A kitty code of kKittyControlKeys with what is held; 0 for another code.
std::uint16_t KittyControlWord(int code, int mods) {
  for (const KittyControlKey& k : kKittyControlKeys) {
    if (k.code != code) continue;
    if (mods & kAlt) return k.alt;
    if (mods & kCtrl) return k.ctrl;
    return (mods & kShift) ? k.shift : k.plain;
  }
  return 0;
}

// A printable ASCII key of the kitty protocol: its unshifted character.
std::uint16_t KittyAsciiWord(char c, int mods) {
  if (mods & kAlt) return key::AltEnhanced(c);
  if (mods & kCtrl) return key::Ctrl(c);
  return key::ForAscii(static_cast<unsigned char>((mods & kShift) ? key::Shifted(c) : c));
}

// CSI code ; modifiers u: the kitty keyboard protocol's form for the keys its
// legacy forms cannot tell apart. The code is the key's unshifted character,
// or a number of its own.
std::uint16_t KittyWord(int code, int mods) {
  if (const std::uint16_t word = KittyControlWord(code, mods)) return word;
  if (code >= kKittyPadFirst && code <= kKittyPadLast) return KittyPadWord(code, mods);
  if (code >= 0x20 && code < 0x7F) return KittyAsciiWord(static_cast<char>(code), mods);
  // A character beyond ASCII: itself, as text, whatever is held with it.
  const int ch = code >= 0x80 ? cp437::FromUnicode(static_cast<char32_t>(code)) : -1;
  return ch > 0 ? static_cast<std::uint16_t>(ch) : 0;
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

// Whether a word is text: a character of its own (scan code 0), or a
// printable ASCII key.
bool IsText(std::uint16_t word) {
  const auto ch = static_cast<unsigned char>(word);
  return ch != 0 && ((word >> 8) == 0 || (ch >= 0x20 && ch < 0x7F && word == AsciiWord(ch)));
}

// Where a table string stands to the bytes so far.
enum class Match : std::uint8_t { None, Prefix, Whole };
Match Find(const KeyTable& keys, std::string_view bytes, std::uint16_t& word) {
  const auto it = std::lower_bound(keys.begin(), keys.end(), bytes,
                                   [](const KeyString& k, std::string_view b) { return k.bytes < b; });
  if (it == keys.end() || it->bytes.compare(0, bytes.size(), bytes) != 0) return Match::None;
  word = it->word;
  return it->bytes.size() == bytes.size() ? Match::Whole : Match::Prefix;
}

// CSI digits n: the form of an answer to the status question.
bool IsStatusAnswer(std::string_view bytes) {
  if (bytes.size() < 4 || !bytes.starts_with("\x1b[") || !bytes.ends_with('n')) return false;
  return std::all_of(bytes.begin() + 2, bytes.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

// A function or cursor-block key held with Alt as well, as an enhanced
// keyboard gives it (Alt counts before Ctrl and Shift); 0 for any other key.
std::uint16_t WithAlt(std::uint16_t word) {
  if (word == 0) return 0;
  for (const int held : {0, kShift, kCtrl, kCtrl | kShift}) {
    for (int n = 1; n <= 12; ++n)
      if (key::Function(n, held) == word) return key::Function(n, held | kAlt);
    for (int b = 0; b <= static_cast<int>(Block::Del); ++b)
      if (key::GreyKey(static_cast<Block>(b), held) == word) return key::GreyKey(static_cast<Block>(b), held | kAlt);
  }
  return 0;
}

// The colour value of a palette reply, echoed to the terminal when the
// palette is given back: only the characters of its forms (rgb:, #, names).
bool PlainColourValue(std::string_view value) {
  if (value.empty() || value.size() > 32 || value == "?") return false;
  return std::ranges::all_of(value, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '/' ||
           c == '#' || c == '.';
  });
}

}  // namespace

// In a paste only text counts: no key that moves, confirms or cancels.
void KeyDecoder::Key(std::uint16_t word, std::vector<InputEvent>& out) {
  if (altPrefix_) {
    altPrefix_ = false;
    if (const std::uint16_t alt = WithAlt(word)) {
      word = alt;
    } else {
      Key(key::kEsc, out);
    }
  }
  if (word != 0 && (!pasting_ || IsText(word))) out.push_back({InputEvent::Kind::Key, word, 0, 0});
}

void KeyDecoder::AltPrefixDropped(std::vector<InputEvent>& out) {
  if (altPrefix_) Key(0, out);  // the ESC key alone
}

void KeyDecoder::Mouse(std::uint16_t events, int col, int row, std::vector<InputEvent>& out) {
  AltPrefixDropped(out);
  if (events != 0 && col >= 0 && row >= 0 && !pasting_) out.push_back({InputEvent::Kind::Mouse, events, col, row});
}

void KeyDecoder::SetKeyTable(KeyTable keys) {
  std::erase_if(keys, [](const KeyString& k) { return k.bytes.size() < 2 || k.bytes[0] != kEscByte || k.word == 0; });
  // The first of two entries for the same string counts.
  std::stable_sort(keys.begin(), keys.end(), [](const KeyString& a, const KeyString& b) { return a.bytes < b.bytes; });
  keys.erase(std::unique(keys.begin(), keys.end(), [](const KeyString& a, const KeyString& b) { return a.bytes == b.bytes; }),
             keys.end());
  keys_ = std::move(keys);
  Reset();
}

void KeyDecoder::Reset() {
  state_ = State::Ground;
  held_.clear();
  seqLen_ = 0;
  overlong_ = false;
  pasting_ = false;
  altPrefix_ = false;
  leftHeld_ = rightHeld_ = false;
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<InputEvent>& out) {
  lastInput_ = clock_ ? clock_() : 0;
  for (const char c : bytes) Take(static_cast<unsigned char>(c), out);
}

std::int64_t KeyDecoder::FlushDue() const {
  // ESC P is Alt-P as much as a lone ESC is the ESC key.
  const bool loneEsc = (state_ == State::Esc && held_.empty()) || (state_ == State::Ground && held_.size() == 1) ||
                       state_ == State::DcsStart;
  return lastInput_ + (loneEsc && !kittyKeys_ ? loneEscMillis_ : kSequenceMillis);
}

void KeyDecoder::Flush(std::vector<InputEvent>& out) {
  // Held bytes matched no table string in time: they mean what they mean
  // alone.
  while (!held_.empty()) Release(out);
  if (state_ == State::Esc) Key(key::kEsc, out);
  if (state_ == State::DcsStart) Key(key::Alt('P'), out);
  if (state_ == State::Ss3 && seqLen_ == 0) Key(key::Alt('O'), out);
  if (state_ == State::Csi && seqLen_ == 0 && !overlong_) Key(key::AltEnhanced('['), out);
  state_ = State::Ground;
  seqLen_ = 0;
  overlong_ = false;
  AltPrefixDropped(out);
}

// Strings of the key table decode first, where a key may begin: bytes that
// begin one are held until they make it whole or cannot; then the state
// machine gets them as they came.
void KeyDecoder::Take(unsigned char b, std::vector<InputEvent>& out) {
  if (keys_.empty() || pasting_ || (state_ != State::Ground && held_.empty())) {
    Byte(b, out);
    return;
  }
  held_ += static_cast<char>(b);
  if (statusAsked_ > replies_.statusReports && IsStatusAnswer(held_)) {
    held_.clear();
    ++replies_.statusReports;
    return;
  }
  std::uint16_t word = 0;
  switch (Find(keys_, held_, word)) {
    case Match::Whole:
      held_.clear();
      Key(word, out);
      return;
    case Match::Prefix:
      return;
    case Match::None:
      Release(out);
      return;
  }
}

// The held bytes cannot become the string they began: the first goes to the
// state machine, and the rest are taken anew, for they may begin another.
void KeyDecoder::Release(std::vector<InputEvent>& out) {
  const std::string held = std::exchange(held_, {});
  Byte(static_cast<unsigned char>(held[0]), out);
  for (std::size_t i = 1; i < held.size(); ++i) Take(static_cast<unsigned char>(held[i]), out);
}

void KeyDecoder::Ground(unsigned char b, std::vector<InputEvent>& out) {
  seqLen_ = 0;
  overlong_ = false;
  if (b == kEscByte) {
    state_ = State::Esc;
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
    case State::Ground: Ground(b, out); break;
    case State::Esc: Escape(b, out); break;
    case State::String: String(b); break;
    case State::DcsStart: DcsStart(b, out); break;
    case State::Dcs: Dcs(b); break;
    case State::StringEnd: StringEnd(b, out); break;
    case State::CsiLinux: CsiLinux(b, out); break;
    case State::MouseX10: MouseX10(b, out); break;
    case State::Utf8: Utf8(b, out); break;
    case State::Csi:
    case State::Ss3: Sequence(b, out); break;
  }
  // The sequence after ESC ESC ended as no key (a reply, a broken one).
  if (altPrefix_ && state_ == State::Ground && held_.empty()) AltPrefixDropped(out);
}

void KeyDecoder::Escape(unsigned char b, std::vector<InputEvent>& out) {
  state_ = State::Ground;
  if (pasting_ && b != '[' && b != 'O') {
    Take(b, out);  // a pasted ESC is dropped; the sequences of keys are dropped whole
  } else if (b == '[') {
    state_ = State::Csi;
  } else if (b == 'O') {
    state_ = State::Ss3;
  } else if (b == ']' || b == '_' || b == '^') {
    state_ = State::String;
    osc_.clear();
  } else if (b == 'P') {
    state_ = State::DcsStart;
  } else if (b == kEscByte) {
    // ESC ESC: the first is Alt with the key whose sequence the second
    // begins (rxvt's and PuTTY's Alt+F4), or else the ESC key itself.
    AltPrefixDropped(out);
    altPrefix_ = true;
    Take(b, out);
  } else if (b >= 0x80) {
    Take(b, out);  // Alt with a character the PC has no Alt word for: the character
  } else {
    // Letters, digits, - and = have Alt words; any other byte is dropped
    // with its ESC.
    Key(key::Alt(static_cast<char>(b)), out);
  }
}

void KeyDecoder::String(unsigned char b) {
  if (b == 0x07 || b == kEscByte) {
    ColourReply();
    state_ = b == 0x07 ? State::Ground : State::StringEnd;
  } else if (osc_.size() <= kMaxReply) {
    osc_ += static_cast<char>(b);
  }
}

// After the ESC that ends a string: ST's '\\' yields nothing; another ESC
// begins the next sequence, itself no Alt; any other byte is the next
// sequence's, after its ESC.
void KeyDecoder::StringEnd(unsigned char b, std::vector<InputEvent>& out) {
  state_ = b == '\\' ? State::Ground : State::Esc;
  if (b != '\\' && b != kEscByte) Escape(b, out);
}

// OSC 4 ; n ; value: one colour of the palette, as the terminal reports it.
void KeyDecoder::ColourReply() {
  if (osc_.size() > kMaxReply || !osc_.starts_with("4;")) return;
  const std::size_t semicolon = osc_.find(';', 2);
  if (semicolon == std::string::npos || semicolon < 3 || semicolon > 4) return;
  int index = 0;
  for (std::size_t i = 2; i < semicolon; ++i) {
    if (osc_[i] < '0' || osc_[i] > '9') return;
    index = index * 10 + (osc_[i] - '0');
  }
  const std::string_view value = std::string_view(osc_).substr(semicolon + 1);
  if (index < static_cast<int>(std::size(replies_.colours)) && PlainColourValue(value))
    replies_.colours[index] = value;
}

// DCS > begins the replies of the terminal to CSI > q; ESC P and any other
// byte were Alt-P and that byte.
void KeyDecoder::DcsStart(unsigned char b, std::vector<InputEvent>& out) {
  if (b == '>') {
    state_ = State::Dcs;
    dcs_.clear();
    return;
  }
  state_ = State::Ground;
  Key(key::Alt('P'), out);
  Take(b, out);
}

// A DCS ends with ST (ESC \); CAN and SUB cancel it.
void KeyDecoder::Dcs(unsigned char b) {
  if (b == 0x18 || b == 0x1A) {
    state_ = State::Ground;
  } else if (b == kEscByte) {
    state_ = State::StringEnd;
    if (dcs_.starts_with('|')) replies_.version = dcs_.substr(1);
  } else if (dcs_.size() < kMaxReply) {
    dcs_ += static_cast<char>(b);
  }
}

void KeyDecoder::CsiLinux(unsigned char b, std::vector<InputEvent>& out) {
  state_ = State::Ground;
  if (b >= 'A' && b <= 'E') {
    Key(key::Function(b - 'A' + 1, 0), out);
  } else if (b < 0x20 || b == 0x7F) {
    Take(b, out);
  }
}

void KeyDecoder::MouseX10(unsigned char b, std::vector<InputEvent>& out) {
  if (b < 0x20) {  // cannot be a report byte: the report was cut off
    state_ = State::Ground;
    Take(b, out);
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
    Take(b, out);
    return;
  }
  codePoint_ = codePoint_ << 6 | (b & 0x3F);
  if (--utf8Left_ > 0) return;
  state_ = State::Ground;
  static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  const bool valid = codePoint_ >= kLeast[utf8Length_] && codePoint_ <= 0x10FFFF &&
                     (codePoint_ < 0xD800 || codePoint_ > 0xDFFF);
  const int ch = valid ? cp437::FromUnicode(codePoint_) : -1;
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
  Take(b, out);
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
  if (seqLen_ > 0 && (seq_[0] == '<' || seq_[0] == '?' || seq_[0] == '>')) {
    DispatchPrivateCsi(final, out);
    return;
  }
  Params p;
  if (!ParseParams(seq_, seqLen_, p)) return;  // private or intermediate bytes: not a key
  const int first = p.count > 0 ? p.value[0] : 0;
  if (final == 'R' && p.count == 2 && first >= kLeastReportedRow) {
    replies_.reportedRow = first;
    replies_.reportedCol = p.value[1];
    return;
  }
  DispatchCsiKey(final, first, HeldKeys(p.count > 1 ? p.value[1] : 1), out);
}

void KeyDecoder::DispatchPrivateCsi(unsigned char final, std::vector<InputEvent>& out) {
  if (seq_[0] == '<') {
    if (final == 'M' || final == 'm') DispatchSgrMouse(final == 'm', out);
    return;
  }
  if (seq_[0] == '?') {  // the terminal's replies
    if (final == 'u') replies_.kittyFlags = true;
    if (final == 'c') replies_.deviceAttributes = true;
    return;
  }
  Params p;
  if (final == 'c' && ParseParams(seq_ + 1, seqLen_ - 1, p) && p.count >= 2) {
    replies_.deviceKind = p.value[0];
    replies_.deviceVersion = p.value[1];
  }
}

void KeyDecoder::DispatchCsiKey(unsigned char final, int first, int mods, std::vector<InputEvent>& out) {
  switch (final) {
    case '~':
      if (first == 200) {
        pasting_ = true;
      } else if (first == 201) {
        pasting_ = false;
      } else {
        Key(TildeWord(first, mods), out);
      }
      return;
    case '^': Key(TildeWord(first, mods | kCtrl), out); return;
    case '$': Key(TildeWord(first, mods | kShift), out); return;
    case '@': Key(TildeWord(first, mods | kCtrl | kShift), out); return;
    case 'Z': Key(key::kShiftTab, out); return;
    case 'n': ++replies_.statusReports; return;  // no key ends in n
    case 'u': Key(KittyWord(first, mods), out); return;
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
  const int mods = HeldKeys(p.count > 0 ? p.value[p.count - 1] : 1);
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

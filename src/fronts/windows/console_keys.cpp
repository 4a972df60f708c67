#include "fronts/windows/console_keys.h"

#include "pc/cp437.h"
#include "pc/keycodes.h"
#include "pc/mouse_driver.h"

namespace host::console {
namespace {

int Held(DWORD state) {
  int held = 0;
  if (state & SHIFT_PRESSED) held |= key::kShiftHeld;
  if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) held |= key::kAltHeld;
  if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) held |= key::kCtrlHeld;
  return held;
}

// A character as the terminal front gives typed text.
std::optional<std::uint16_t> CharacterWord(wchar_t c) {
  if (c == 0) return std::nullopt;
  if (c < 0x80) {
    const std::uint16_t word = key::ForAscii(static_cast<unsigned char>(c));
    return word != 0 ? std::optional<std::uint16_t>(word) : std::nullopt;
  }
  const int byte = cp437::FromUnicode(static_cast<char32_t>(c));
  return byte >= 0 ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(byte)) : std::nullopt;
}

// The cursor block's and the keypad's keys, by virtual key: the grey block
// is an enhanced key, the keypad's keys (Num Lock off) are not.
struct BlockKey {
  WORD vk;
  key::Block grey;
  key::Pad pad;
};
constexpr BlockKey kBlockKeys[] = {
    {VK_HOME, key::Block::Home, key::Pad::Seven},  {VK_UP, key::Block::Up, key::Pad::Eight},
    {VK_PRIOR, key::Block::PgUp, key::Pad::Nine},  {VK_LEFT, key::Block::Left, key::Pad::Four},
    {VK_RIGHT, key::Block::Right, key::Pad::Six},  {VK_END, key::Block::End, key::Pad::One},
    {VK_DOWN, key::Block::Down, key::Pad::Two},    {VK_NEXT, key::Block::PgDn, key::Pad::Three},
    {VK_INSERT, key::Block::Ins, key::Pad::Zero},  {VK_DELETE, key::Block::Del, key::Pad::Point},
};

std::optional<key::Pad> PadOf(WORD vk) {
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<key::Pad>(vk - VK_NUMPAD0);
  switch (vk) {
    case VK_CLEAR: return key::Pad::Five;
    case VK_DECIMAL: return key::Pad::Point;
    case VK_DIVIDE: return key::Pad::Slash;
    case VK_MULTIPLY: return key::Pad::Star;
    case VK_SUBTRACT: return key::Pad::Minus;
    case VK_ADD: return key::Pad::Plus;
    default: return std::nullopt;
  }
}

// A keypad key's word; none where it has none (with Alt the PC types a
// character code).
std::optional<std::uint16_t> Pad(key::Pad pad, bool numLock, int held) {
  const std::uint16_t word = key::PadKey(pad, numLock, held);
  return word != 0 ? std::optional<std::uint16_t>(word) : std::nullopt;
}

// A key of the keypad's digits, as a character code is typed with Alt.
bool IsPadDigit(const KEY_EVENT_RECORD& k) {
  if (k.wVirtualKeyCode >= VK_NUMPAD0 && k.wVirtualKeyCode <= VK_NUMPAD9) return true;
  if (k.dwControlKeyState & ENHANCED_KEY) return false;
  if (k.wVirtualKeyCode == VK_CLEAR) return true;
  for (const BlockKey& b : kBlockKeys)
    if (b.vk == k.wVirtualKeyCode) return b.pad != key::Pad::Point;
  return false;
}

// The keys a virtual key names whatever the layout.
std::optional<std::uint16_t> NamedKey(const KEY_EVENT_RECORD& k, int held) {
  const bool enhanced = (k.dwControlKeyState & ENHANCED_KEY) != 0;
  const bool numLock = (k.dwControlKeyState & NUMLOCK_ON) != 0;
  const WORD vk = k.wVirtualKeyCode;
  if (vk >= VK_F1 && vk <= VK_F12) return key::Function(vk - VK_F1 + 1, held);
  for (const BlockKey& b : kBlockKeys)
    if (b.vk == vk) return enhanced ? key::GreyKey(b.grey, held) : Pad(b.pad, numLock, held);
  if (const auto pad = PadOf(vk)) return Pad(*pad, numLock, held);
  switch (vk) {
    case VK_RETURN:
      if (enhanced) return key::PadKey(key::Pad::Enter, numLock, held);
      return (held & key::kAltHeld) ? key::kAltEnter : (held & key::kCtrlHeld) ? key::kCtrlEnter : key::kEnter;
    case VK_ESCAPE: return (held & key::kAltHeld) ? key::kAltEsc : key::kEsc;
    case VK_BACK:
      return (held & key::kAltHeld) ? key::kAltBackspace : (held & key::kCtrlHeld) ? key::kCtrlBackspace : key::kBackspace;
    case VK_TAB:
      return (held & key::kAltHeld)     ? key::kAltTab
             : (held & key::kCtrlHeld)  ? key::kCtrlTab
             : (held & key::kShiftHeld) ? key::kShiftTab
                                        : key::kTab;
    case VK_CANCEL: return std::uint16_t{0};  // Ctrl-Break
    default: return std::nullopt;
  }
}

// The unshifted character of the US key with the scan code; 0 for none.
char UsKeyOf(WORD scan) {
  for (const key::KeyRow& row : key::kUsKeys)
    if (row.scan == scan) return row.plain;
  return 0;
}

bool IsModifier(WORD vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL || vk == VK_NUMLOCK ||
         vk == VK_SCROLL || vk == VK_LWIN || vk == VK_RWIN;
}

}  // namespace

std::optional<std::uint16_t> KeyWord(AltCode& alt, const KEY_EVENT_RECORD& k) {
  if (k.wVirtualKeyCode == VK_MENU) {
    // Alt let go after a code typed on the keypad brings its character.
    const bool typed = alt.typing;
    alt.typing = false;
    return !k.bKeyDown && typed ? CharacterWord(k.uChar.UnicodeChar) : std::nullopt;
  }
  if (!k.bKeyDown || IsModifier(k.wVirtualKeyCode)) return std::nullopt;
  const int held = Held(k.dwControlKeyState);
  alt.typing = held == key::kAltHeld && IsPadDigit(k);
  if (const auto named = NamedKey(k, held)) return named;
  const wchar_t c = k.uChar.UnicodeChar;
  const bool withAlt = held & key::kAltHeld, ctrl = held & key::kCtrlHeld;
  if (withAlt && ctrl && c != 0) return CharacterWord(c);  // AltGr
  if (withAlt || ctrl) {
    const char plain = UsKeyOf(k.wVirtualScanCode);
    const std::uint16_t word = withAlt ? key::AltEnhanced(plain) : key::Ctrl(plain);
    if (plain != 0 && word != 0) return word;
  }
  return CharacterWord(c);
}

std::uint16_t MouseEvents(MouseButtons& buttons, const MOUSE_EVENT_RECORD& m) {
  if (m.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) return 0;
  constexpr DWORD kLeft = FROM_LEFT_1ST_BUTTON_PRESSED, kRight = RIGHTMOST_BUTTON_PRESSED;
  const DWORD now = m.dwButtonState & (kLeft | kRight), changed = now ^ buttons.down;
  buttons.down = now;
  std::uint16_t events = (m.dwEventFlags & MOUSE_MOVED) ? mouse::kMove : 0;
  if (changed & kLeft) events |= (now & kLeft) ? mouse::kLeftPress : mouse::kLeftRelease;
  if (changed & kRight) events |= (now & kRight) ? mouse::kRightPress : mouse::kRightRelease;
  return events;
}

}  // namespace host::console

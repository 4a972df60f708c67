// Random request and key sequences against one line editor record; aborts
// when a buffer rule or a cursor invariant breaks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolkit/console/video.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/lined.h"
#include "fronts/headless/headless.h"
#include "toolkit/input/misr.h"
#include "pc/bios_keyboard.h"
#include "pc/keycodes.h"
#include "toolkit/toolkit_reset.h"

namespace {

constexpr std::size_t kGuard = 8;
constexpr char kGuardByte = 0x5C;

// Characters that make the interesting cases: letters, separators, the
// format characters below, a high byte.
constexpr char kAlphabet[] = "ab1 /-:.x\xA0";
constexpr const char* kFormats[] = {nullptr, "/", "-:"};

constexpr std::uint16_t kKeys[] = {
    key::kLeft,      key::kRight,      key::kHome,     key::kEnd,      key::kCtrlLeft,
    key::kCtrlRight, key::kIns,        key::kDel,      key::kBackspace, key::Grey(key::kLeft),
    key::Grey(key::kRight), key::Grey(key::kDel), key::kTab, key::kEsc, key::kShiftTab,
    key::kEnter,     key::kPadEnter,   key::kF1,       key::kUp,       key::Grey(key::kUp),
    0x1E00 /* Alt-A */, 0x7800 /* Alt-1 */};

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool More() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
};

[[noreturn]] void Fail(const char* rule, const LineEditorData& r) {
  std::fprintf(stderr, "line editor: %s (FSize %u FLength %u Position %u Scroll %u text \"%.*s\")\n", rule,
               r.FSize, r.FLength, r.Position, r.Scroll, static_cast<int>(r.FSize + 1), r.Buffer);
  std::abort();
}

void Check(const LineEditorData& r) {
  for (std::size_t i = 0; i < kGuard; ++i)
    if (r.Buffer[r.FSize + 1 + i] != kGuardByte) Fail("wrote past Buffer[FSize]", r);
  const std::size_t length = strnlen(r.Buffer, r.FSize + 1u);
  if (length > r.FSize) Fail("text longer than FSize", r);
  for (std::size_t i = length; i <= r.FSize; ++i)
    if (r.Buffer[i] != 0) Fail("a byte after the text is not 0", r);
  // A buffer of FSize 0 holds only its end mark, and a window of no cells
  // starts at the cursor.
  if (r.FSize > 0 ? r.Position >= r.FSize : r.Position != 0) Fail("cursor at or past FSize", r);
  if (r.Position > length) Fail("cursor past the end of the text", r);
  if (r.Scroll > r.Position || (r.FLength > 0 ? r.Position - r.Scroll >= r.FLength : r.Scroll != r.Position))
    Fail("cursor outside the window", r);
}

std::uint16_t PickKey(Input& in) {
  const std::uint8_t kind = in.Byte();
  switch (kind % 4) {
    case 0:
    case 1:
      return kKeys[in.Byte() % (sizeof kKeys / sizeof kKeys[0])];
    case 2:
      return key::ForAscii(static_cast<unsigned char>(kAlphabet[in.Byte() % (sizeof kAlphabet - 1)])) |
             static_cast<unsigned char>(kAlphabet[in.Byte() % (sizeof kAlphabet - 1)]);
    default:
      return in.Word();
  }
}

// A run ends when the script is used up; until then it may place the cursor
// at a mouse press or handle a key.
void Run(headless::Session& session, LineEditorData& r, Input& in) {
  if (in.Byte() % 2 == 0) {
    session.Key(PickKey(in));
  } else {
    MSE_LPress = 1;
    MSE_Move = 0;
    MSE_LpY = static_cast<std::int16_t>(r.FRow);
    const std::uint8_t cell = in.Byte();
    MSE_LpX = static_cast<std::int16_t>(r.FCol + (r.FLength > 0 ? cell % r.FLength : 0));
  }
  try {
    LineEditor(FLD_RUN, &r);
  } catch (const headless::ScriptExhausted&) {
  }
  MSE_LPress = 0;
  while (!session.ScriptDone()) {
    try {
      bios::ReadKey();
    } catch (const headless::ScriptExhausted&) {
      break;
    }
  }
  keyboard::Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static headless::Session session;
  keyboard::Clear();
  ToolkitReset();
  Input in{data, size};

  LineEditorData r;
  LineEditor(FLD_DEFAULT, &r);
  // 255 makes the degenerate field of no characters and no cells.
  const std::uint8_t sizeByte = in.Byte();
  r.FSize = static_cast<std::uint16_t>(sizeByte == 255 ? 0 : 1 + sizeByte % 40);
  const std::uint8_t lengthByte = in.Byte();
  r.FLength = static_cast<std::uint16_t>(r.FSize == 0 ? 0 : 1 + lengthByte % r.FSize);
  r.FRow = 3;
  r.FCol = 10;
  const std::uint8_t mode = in.Byte();
  r.FormatC = kFormats[mode % 3];
  r.InsFlag = (mode >> 2) & 1;
  r.MaskFn = (mode >> 3) & 1;
  r.MaskArray = (mode & 0x10) ? ":." : nullptr;
  r.CType = static_cast<int>(in.Word());
  r.CPaint = (mode & 0x20) ? 0x4E : 0;

  std::vector<char> buffer(r.FSize + 1u + kGuard, 0);
  std::memset(buffer.data() + r.FSize + 1, kGuardByte, kGuard);
  const std::size_t initial = in.Byte() % (r.FSize + 1u);
  for (std::size_t i = 0; i < initial; ++i) buffer[i] = kAlphabet[in.Byte() % (sizeof kAlphabet - 1)];
  r.Buffer = buffer.data();
  LineEditor(FLD_OPEN, &r);
  Check(r);

  while (in.More()) {
    const std::uint8_t op = in.Byte();
    switch (op % 16) {
      case 0:
        LineEditor(LE_HOME, &r);
        break;
      case 1:
        LineEditor(LE_END, &r);
        break;
      case 2:
        LineEditor(LE_RIGHT, &r);
        break;
      case 3:
        LineEditor(LE_LEFT, &r);
        break;
      case 4:
        LineEditor(LE_GOTO, &r, in.Byte() % (r.FSize + 3u));
        break;
      case 5:
        LineEditor(LE_OPENGAP, &r);
        break;
      case 6:
        LineEditor(LE_DELETE, &r);
        break;
      case 7:
        // Clearing leaves the cursor where it was; a program puts it back.
        LineEditor(LE_CLEAR, &r);
        LineEditor(LE_HOME, &r);
        break;
      case 8:
        LineEditor(LE_CHAR, &r, PickKey(in));
        break;
      case 9:
        LineEditor(in.Byte() % 2 ? FLD_PAINT : LE_PAINTFIELD, &r);
        break;
      case 10:
        Run(session, r, in);
        break;
      case 11:
        r.InsFlag ^= 1;
        break;
      case 12:
        r.StartPos = static_cast<std::uint16_t>(in.Byte() % (r.FSize + 1u));
        r.EndPos = static_cast<std::uint16_t>(in.Byte() % (r.FSize + 1u));
        break;
      default:
        LineEditor(LE_KEY, &r, PickKey(in));
        break;
    }
    Check(r);
  }
  return 0;
}

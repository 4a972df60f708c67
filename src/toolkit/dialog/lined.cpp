#include "toolkit/dialog/lined.h"

#include <cstring>

#include "toolkit/console/box.h"
#include "toolkit/console/cursor.h"
#include "toolkit/console/video.h"
#include "toolkit/console/writesln.h"
#include "toolkit/dialog/checkcha.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/input/getext.h"
#include "toolkit/input/getkey.h"
#include "toolkit/input/misr.h"
#include "toolkit/input/runinput.h"
#include "pc/keycodes.h"

#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

namespace {

constexpr std::uint16_t kDefaultExitKeys[] = {key::kShiftTab, key::kTab, key::kEsc, key::kPadEnter, key::kEnter, 0};

// Shared by every record that FLD_DEFAULT leaves without a buffer of its own.
char defaultBuffer[41];

// Ctrl-Left and Ctrl-Right stop at these.
constexpr char kWordSeparators[] = " #$%^&*()-_+=|\\{[}]:;\"'<,>.?/";
static_assert(sizeof(kWordSeparators) - 1 == 29);

bool IsSeparator(char c) {
  return c != 0 && std::memchr(kWordSeparators, c, sizeof(kWordSeparators) - 1) != nullptr;
}

bool IsFormat(const LineEditorData* r, char c) {
  return r->FormatC != nullptr && c != 0 && std::strchr(r->FormatC, c) != nullptr;
}

bool AtFormat(const LineEditorData* r) { return IsFormat(r, r->Buffer[r->Position]); }

std::uint16_t TextLength(const LineEditorData* r) {
  return static_cast<std::uint16_t>(std::strlen(r->Buffer));
}

void ApplyCursorShape(const LineEditorData* r) {
  switch (r->InsFlag != 0 ? r->InsertCur : r->TypeOverCur) {
    case 0:
      CursorOff();
      break;
    case 1:
      CursorOn();
      break;
    case 2:
      BigCursor();
      break;
    default:
      break;
  }
}

void PlaceScreenCursor(const LineEditorData* r) {
  SetCurPos(r->FRow, r->FCol + r->Position - r->Scroll);
}

void PaintField(LineEditorData* r) {
  r->Buffer[r->FSize] = 0;
  const char* visible = r->Buffer + r->Scroll;
  const std::size_t n = std::strlen(visible);
  // Every byte shows as its glyph: a line feed in the text must not break
  // the field's row as WriteScreen would.
  if (n <= r->FLength && r->CPaint == 0) {
    WriteScreenLen(r->FColor, r->FRow, r->FCol, r->FLength, visible);
    return;
  }
  for (unsigned j = 0; j < r->FLength; ++j) {
    const unsigned pos = r->Scroll + j;
    const bool lit = r->CPaint != 0 && r->StartPos <= pos && pos <= r->EndPos;
    const char c = pos <= r->FSize ? r->Buffer[pos] : 0;
    WriteChar(lit ? r->CPaint : r->FColor, r->FRow, r->FCol + static_cast<int>(j), 1,
              static_cast<unsigned char>(c));
  }
}

void Paint(LineEditorData* r) {
  if (r->Prompt != nullptr) WriteScreen(r->PColor, r->PRow, r->PCol, r->Prompt);
  PaintField(r);
}

// Shows the text from its start, or puts the cursor in the field's last cell.
// A window of no cells counts as one, so the window never starts past the cursor.
void ScrollRule(LineEditorData* r) {
  const unsigned width = r->FLength > 0 ? r->FLength : 1u;
  r->Scroll = r->Position >= width ? static_cast<std::uint16_t>(r->Position - width + 1) : 0;
}

int MoveRight(LineEditorData* r) {
  if (r->Position + 1 >= r->FSize || r->Buffer[r->Position] == 0) return EV_ATEND;
  ++r->Position;
  if (r->Position - r->Scroll >= r->FLength) ++r->Scroll;
  return AtFormat(r) ? MoveRight(r) : 0;
}

int MoveLeft(LineEditorData* r) {
  if (r->Position == 0) return EV_ATSTART;
  if (r->Position == r->Scroll) --r->Scroll;
  --r->Position;
  return AtFormat(r) ? MoveLeft(r) : 0;
}

// A stop at FSize (the terminator of a full buffer) steps back into the
// buffer; a buffer of FSize 0 has only its end mark to stop on.
unsigned StepBackFromEnd(const LineEditorData* r, unsigned q) {
  return q >= r->FSize && r->FSize > 0 ? r->FSize - 1u : q;
}

// On the terminator, or on the last character of a full buffer.
void EndOfText(LineEditorData* r) {
  r->Position = static_cast<std::uint16_t>(StepBackFromEnd(r, TextLength(r)));
  ScrollRule(r);
}

unsigned ForwardOverSeparators(const LineEditorData* r, unsigned q) {
  while (IsSeparator(r->Buffer[q])) ++q;
  return StepBackFromEnd(r, q);
}

void WordRight(LineEditorData* r) {
  unsigned q = r->Position;
  while (r->Buffer[q] != 0 && !IsSeparator(r->Buffer[q])) ++q;
  q = ForwardOverSeparators(r, StepBackFromEnd(r, q));
  r->Position = static_cast<std::uint16_t>(q);
  ScrollRule(r);
}

void WordLeft(LineEditorData* r) {
  const char* b = r->Buffer;
  unsigned q = r->Position;
  auto backOverSeparators = [&] {
    while (q > 0 && IsSeparator(b[q])) --q;
  };
  auto backOverWord = [&] {
    while (q > 0 && !IsSeparator(b[q])) --q;
  };
  if (IsSeparator(b[q])) backOverSeparators();
  backOverWord();
  // The cursor was at the start of a word: go on to the previous one.
  if (q + 1 == r->Position) {
    backOverSeparators();
    backOverWord();
  }
  r->Position = static_cast<std::uint16_t>(ForwardOverSeparators(r, q));
  ScrollRule(r);
}

int OpenGap(LineEditorData* r) {
  const int result = TextLength(r) + 1 >= r->FSize && r->FormatC == nullptr ? EV_NOROOM : 0;
  r->Edited = 1;
  int end = r->Position;
  while (r->Buffer[end] != 0 && !IsFormat(r, r->Buffer[end])) ++end;
  if (end >= r->FSize) --end;
  // Only an end past the cursor can move anything (a buffer of FSize 0 has
  // no slot before its end mark at all).
  if (end > r->Position && IsFormat(r, r->Buffer[end])) --end;
  for (int i = end; i > r->Position; --i) r->Buffer[i] = r->Buffer[i - 1];
  return result;
}

int Delete(LineEditorData* r) {
  if (r->Buffer[r->Position] == 0) return EV_NODELETE;
  unsigned i = r->Position;
  while (r->Buffer[i + 1] != 0 && !IsFormat(r, r->Buffer[i + 1])) {
    r->Buffer[i] = r->Buffer[i + 1];
    ++i;
  }
  r->Buffer[i] = IsFormat(r, r->Buffer[i + 1]) ? ' ' : 0;
  r->Edited = 1;
  return 0;
}

int Goto(LineEditorData* r, unsigned arg) {
  const unsigned p = arg == 0 ? 0 : arg - 1;
  if (p >= r->FSize || (p > 0 && r->Buffer[p - 1] == 0) || IsFormat(r, r->Buffer[p])) return LE_REFUSED;
  r->Position = static_cast<std::uint16_t>(p);
  ScrollRule(r);
  return 0;
}

int EnterChar(LineEditorData* r, unsigned k) {
  if (key::IsGrey(k)) {
    r->EventInfo = static_cast<std::uint16_t>(k);
    return EV_OTHERKEY;
  }
  if ((k & 0xFF) == 0) {
    k = GetExtendedAscii(static_cast<std::uint16_t>(k));
    if (k > 255) {
      r->EventInfo = static_cast<std::uint16_t>(k);
      return EV_OTHERKEY;
    }
  }
  const unsigned char c = static_cast<unsigned char>(k);
  const bool masked =
      r->MaskArray != nullptr && c != 0 && std::strchr(r->MaskArray, static_cast<char>(c)) != nullptr;
  if (masked && r->MaskFn == 1) {
    r->EventInfo = static_cast<std::uint16_t>(k);
    return EV_OTHERKEY;
  }
  int ch = c;
  if (!masked) {
    ch = CheckChar(static_cast<int>(k), static_cast<unsigned>(r->CType));
    if (ch == 0) {
      r->EventInfo = 0;
      return EV_OTHERKEY;
    }
  }
  // No slot before the end mark: the character has nowhere to go.
  if (r->FSize == 0) return EV_ATEND;
  const int gap = r->InsFlag != 0 ? OpenGap(r) : 0;
  r->Edited = 1;
  r->Buffer[r->Position] = static_cast<char>(ch);
  const int moved = MoveRight(r);
  return gap == EV_NOROOM && moved != EV_ATEND ? EV_NOROOM : moved;
}

int HandleKey(LineEditorData* r, std::uint16_t k) {
  const std::uint16_t position = r->Position, scroll = r->Scroll;
  int result = 0;
  switch (key::Plain(k)) {
    case key::kLeft:
      result = MoveLeft(r);
      break;
    case key::kRight:
      result = MoveRight(r);
      break;
    case key::kHome:
      r->Position = r->Scroll = 0;
      break;
    case key::kEnd:
      EndOfText(r);
      break;
    case key::kCtrlLeft:
      WordLeft(r);
      break;
    case key::kCtrlRight:
      WordRight(r);
      break;
    case key::kIns:
      r->InsFlag ^= 1;
      ApplyCursorShape(r);
      break;
    case key::kDel:
      result = Delete(r);
      break;
    case key::kBackspace:
      result = MoveLeft(r);
      if (result != EV_ATSTART) result = Delete(r);
      break;
    default:
      result = EnterChar(r, k);
      break;
  }
  Paint(r);
  PlaceScreenCursor(r);
  if (result == 0 && (r->Position != position || r->Scroll != scroll)) result = EV_MOVED;
  return result;
}

// A null list is the default one, as for every control.
const std::uint16_t* ExitKeysOf(const LineEditorData* r) {
  return r->ExitKeys != nullptr ? r->ExitKeys : kDefaultExitKeys;
}

bool PressInField(const LineEditorData* r) {
  return MSE_LpY == r->FRow && r->FCol <= MSE_LpX && MSE_LpX < r->FCol + static_cast<int>(r->FLength);
}

void PlaceAtPress(LineEditorData* r) {
  const std::uint16_t position = r->Position, scroll = r->Scroll;
  r->Position = static_cast<std::uint16_t>(r->Scroll + MSE_LpX - r->FCol);
  // A field wider than its buffer has cells past the buffer's end: a press
  // there lies past the end of the text.
  if (r->Position != 0 && (r->Position >= r->FSize || r->Buffer[r->Position - 1] == 0))
    EndOfText(r);
  else if (AtFormat(r))
    r->Position = position;
  // Going to the end may scroll the window; show what it now covers.
  if (r->Scroll != scroll) PaintField(r);
  PlaceScreenCursor(r);
}

// A key of the run: its result, 0 to go on.
int RunKey(LineEditorData* r, std::uint16_t k) {
  if (IsExitKey(ExitKeysOf(r), k)) {
    r->EventInfo = k;
    PaintField(r);
    return EV_EXITKEY;
  }
  return HandleKey(r, k);
}

// A left press in the run: in the field and still, the cursor goes there
// (0, the run goes on); else the run ends, EventInfo telling a drag.
int RunPress(LineEditorData* r) {
  if (PressInField(r) && MSE_Move == 0) {
    PlaceAtPress(r);
    return 0;
  }
  r->EventInfo = MSE_Move != 0 ? 1 : 0;
  return EV_MOUSEOUT;
}

int Run(LineEditorData* r) {
  ApplyCursorShape(r);
  if (AtFormat(r)) MoveRight(r);
  PlaceScreenCursor(r);
  for (;;) {
    const RunInput in = NextRunInput();
    int result = 0;
    if (in.keyed) result = RunKey(r, in.key);
    else if (in.pressed) result = RunPress(r);
    if (result != 0) return result;
  }
}

void SetDefaults(LineEditorData* r) {
  *r = LineEditorData{};
  r->PColor = D_NColor;
  r->FColor = D_RColor;
  r->FLength = 40;
  r->FSize = 40;
  r->CType = 1;
  r->Buffer = defaultBuffer;
  r->ExitKeys = kDefaultExitKeys;
  r->InsFlag = 1;
  r->InsertCur = 2;
  r->TypeOverCur = 1;
}

void Open(LineEditorData* r) {
  if (r->ExitKeys == nullptr) r->ExitKeys = kDefaultExitKeys;
  r->StartPos = r->EndPos = r->EventInfo = r->Position = r->Scroll = 0;
  r->Edited = 0;
}

}  // namespace

int LineEditor(int Request, LineEditorData* Record, unsigned Arg) {
  LineEditorData* r = Record;
  switch (Request) {
    case FLD_DEFAULT:
      SetDefaults(r);
      return 0;
    case FLD_PAINT:
      Paint(r);
      return 0;
    case LE_PAINTFIELD:
      PaintField(r);
      return 0;
    case FLD_RUN:
      return Run(r);
    case LE_KEY:
      if (IsExitKey(ExitKeysOf(r), static_cast<std::uint16_t>(Arg))) {
        r->EventInfo = static_cast<std::uint16_t>(Arg);
        return EV_EXITKEY;
      }
      return HandleKey(r, static_cast<std::uint16_t>(Arg));
    case LE_CHAR:
      return EnterChar(r, Arg);
    case LE_HOME:
      r->Position = r->Scroll = 0;
      return 0;
    case LE_END:
      EndOfText(r);
      return 0;
    case LE_RIGHT:
      return MoveRight(r);
    case LE_LEFT:
      return MoveLeft(r);
    case LE_GOTO:
      return Goto(r, Arg);
    case LE_OPENGAP:
      return OpenGap(r);
    case LE_DELETE:
      return Delete(r);
    case LE_CLEAR:
      std::memset(r->Buffer, 0, r->FSize + 1u);
      return 0;
    case FLD_MOUSEHIT:
      return MSE_LPress == 1 && PressInField(r) ? EV_MOUSEHIT : EV_MOUSEOUT;
    case FLD_OPEN:
      Open(r);
      return 0;
    default:
      return 0;
  }
}

void toolkit::internal::ResetLineEditor() { std::memset(defaultBuffer, 0, sizeof defaultBuffer); }

TORVA_TOOLKIT_END

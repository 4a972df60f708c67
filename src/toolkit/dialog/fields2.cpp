#include "toolkit/dialog/fields2.h"

#include <cstring>

#include "toolkit/console/cursor.h"
#include "toolkit/dialog/calendar.h"
#include "toolkit/dialog/fieldtype.h"
#include "toolkit/dialog/lined.h"
#include "toolkit/dialog/listwnd.h"
#include "toolkit/dialog/mousebt.h"
#include "toolkit/dialog/scrwnd.h"
#include "toolkit/dialog/select.h"
#include "toolkit/dialog/tagitem.h"
#include "toolkit/input/misr.h"
#include "pc/heap.h"
#include "pc/keycodes.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

namespace {

template <typename Record>
Record& First(const FieldItem& item) {
  return *static_cast<Record*>(item.Structure1);
}
template <typename Record>
Record& Second(const FieldItem& item) {
  return *static_cast<Record*>(item.Structure2);
}

// What the manager knows of one control type: how to call the control, where
// its record keeps the key that ended a run, and which colours FLDS_COLORS
// sets (null: none).
struct ControlType {
  int type;
  int (*call)(int request, const FieldItem& item);
  std::uint16_t (*eventInfo)(const FieldItem& item);
  void (*setColors)(const FieldItem& item, int normal, int reverse);
};

// The reverse colour of the windows goes to their bar and title as well.
template <typename Window>
void SetWindowColors(Window& w, int normal, int reverse) {
  w.NColor = static_cast<std::int16_t>(normal);
  w.RColor = w.BarColor = w.TitleColor = static_cast<std::int16_t>(reverse);
}

// The user type's function: the entry's own, or the registered one.
UserFieldFunction UserFunction(const FieldItem& item) {
  if constexpr (build::kUserTypeFromEntry) {
    const auto* user = static_cast<const UserFieldData*>(item.Structure2);
    return user ? user->UserField : nullptr;
  } else {
    return RegisteredFieldType();
  }
}

// One entry per control type; a type that is not here is never called. A
// control joins the dialogs by its entry here.
constexpr ControlType kControlTypes[] = {
    {FT_LINEEDITOR,
     [](int request, const FieldItem& f) { return LineEditor(request, &First<LineEditorData>(f)); },
     [](const FieldItem& f) { return First<LineEditorData>(f).EventInfo; },
     [](const FieldItem& f, int normal, int reverse) {
       First<LineEditorData>(f).PColor = normal;
       First<LineEditorData>(f).FColor = reverse;
     }},
    {FT_SCROLLWINDOW,
     [](int request, const FieldItem& f) { return ScrollWindow(request, &First<ScrollWindowData>(f)); },
     [](const FieldItem& f) { return First<ScrollWindowData>(f).EventInfo; },
     [](const FieldItem& f, int normal, int reverse) { SetWindowColors(First<ScrollWindowData>(f), normal, reverse); }},
    {FT_MOUSEBUTTON,
     [](int request, const FieldItem& f) { return MouseButton(request, &First<MouseButtonData>(f)); },
     [](const FieldItem& f) { return First<MouseButtonData>(f).EventInfo; },
     [](const FieldItem& f, int normal, int reverse) {
       First<MouseButtonData>(f).NColor = normal;
       First<MouseButtonData>(f).RColor = reverse;
     }},
    {FT_TAGITEM,
     [](int request, const FieldItem& f) { return TagItem(request, &First<TagItemData>(f)); },
     [](const FieldItem& f) { return First<TagItemData>(f).EventInfo; },
     [](const FieldItem& f, int normal, int) { First<TagItemData>(f).Color = static_cast<std::int16_t>(normal); }},
    {FT_SELECT,
     [](int request, const FieldItem& f) {
       return Select(request, static_cast<ItemList*>(f.Structure1), &Second<SelectData>(f));
     },
     [](const FieldItem& f) { return Second<SelectData>(f).EventInfo; },
     [](const FieldItem& f, int normal, int) { Second<SelectData>(f).Color = static_cast<std::int16_t>(normal); }},
    {FT_LISTWINDOW,
     [](int request, const FieldItem& f) { return ListWindow(request, &First<ListWindowData>(f)); },
     [](const FieldItem& f) { return First<ListWindowData>(f).EventInfo; },
     [](const FieldItem& f, int normal, int reverse) { SetWindowColors(First<ListWindowData>(f), normal, reverse); }},
    {FT_CALENDAR,
     [](int request, const FieldItem& f) { return Calendar(request, &First<CalendarData>(f)); },
     [](const FieldItem& f) { return First<CalendarData>(f).EventInfo; },
     [](const FieldItem& f, int normal, int reverse) {
       First<CalendarData>(f).NColor = static_cast<std::int16_t>(normal);
       First<CalendarData>(f).RColor = static_cast<std::int16_t>(reverse);
     }},
    {FT_USER,
     [](int request, const FieldItem& f) {
       return UserFunction(f)(request, f.Structure1, f.Structure2);
     },
     [](const FieldItem& f) {
       const auto* user = static_cast<const UserFieldData*>(f.Structure2);
       return static_cast<std::uint16_t>(user ? user->EventInfo : 0);
     },
     nullptr},
};

const ControlType* TypeOf(const FieldItem& item) {
  for (const ControlType& t : kControlTypes) {
    if (t.type == item.FieldType) {
      // A user entry without a function names no control.
      if (t.type == FT_USER && UserFunction(item) == nullptr) return nullptr;
      return &t;
    }
  }
  return nullptr;
}

bool AtEnd(const FieldItem& item) { return item.Structure1 == nullptr; }

// Sends the request to the control; false when the entry is of no known type.
bool Send(int request, const FieldItem& item, int& answer) {
  const ControlType* type = TypeOf(item);
  if (type == nullptr) return false;
  answer = type->call(request, item);
  return true;
}

void Send(int request, const FieldItem& item) {
  int ignored;
  Send(request, item, ignored);
}

int Check(FieldsEvent* event) {
  const FieldItem& item = event->Structure[event->ActiveField];
  // Without an installed check function the entry gets the default one
  // rather than a call through null.
  return (item.CheckF != nullptr ? item.CheckF : FieldCheck)(event);
}

void Paint(FieldsEvent* event) {
  event->FieldsNumber = 0;
  for (FieldItem* item = event->Structure; !AtEnd(*item); ++item) {
    Send(FLD_PAINT, *item);
    if (item->CheckF == nullptr) item->CheckF = FieldCheck;
    ++event->FieldsNumber;
  }
  if constexpr (build::kPaintClearsMessage) event->Message = 0;
}

void Open(FieldsEvent* event) {
  event->ActiveField = 0;
  event->FieldsNumber = 0;
  for (FieldItem* item = event->Structure; !AtEnd(*item); ++item) {
    Send(FLD_OPEN, *item);
    ++event->FieldsNumber;
  }
  Paint(event);
}

// Validation as if Tab had been pressed in every control: CHK_STAY with the
// focus on the first control whose check refuses, else CHK_DONE with the
// focus where it was.
int CheckAll(FieldsEvent* event) {
  const int remembered = event->ActiveField;
  event->Message = EV_EXITKEY;
  event->EventInfo = key::kTab;
  for (int i = 0; !AtEnd(event->Structure[i]); ++i) {
    event->ActiveField = i;
    const CheckFunction check = event->Structure[i].CheckF;
    if (check != nullptr && check(event) == CHK_STAY) {
      event->ActiveField = i;
      return CHK_STAY;
    }
  }
  event->ActiveField = remembered;
  return CHK_DONE;
}

void SetColors(FieldsEvent* event, int normal, int reverse) {
  for (FieldItem* item = event->Structure; !AtEnd(*item); ++item) {
    const ControlType* type = TypeOf(*item);
    if (type != nullptr && type->setColors != nullptr) type->setColors(*item, normal, reverse);
  }
}

// Insert or overwrite mode carries over from field to field.
void ShareInsFlag(FieldItem* table, int insFlag) {
  for (FieldItem* item = table; !AtEnd(*item); ++item) {
    if (item->FieldType == FT_LINEEDITOR) First<LineEditorData>(*item).InsFlag = insFlag;
  }
}

// Step R: runs the focused control once.
void RunFocused(FieldsEvent* event) {
  const FieldItem& item = event->Structure[event->ActiveField];
  const ControlType* type = TypeOf(item);
  if (type == nullptr) return;
  if (item.FieldType == FT_MOUSEBUTTON) {
    First<MouseButtonData>(item).ActiveFlag = 1;
    type->call(FLD_PAINT, item);
  }
  event->Message = type->call(FLD_RUN, item);
  event->EventInfo = type->eventInfo(item);
  if (item.FieldType == FT_LINEEDITOR) {
    ShareInsFlag(event->Structure, First<LineEditorData>(item).InsFlag);
  }
}

int Count(const FieldItem* table) {
  int n = 0;
  while (!AtEnd(table[n])) ++n;
  return n;
}

// A focus outside the table (left there by the caller, or wrapped by a
// FieldsNumber that no FLDS_OPEN counted) goes to the first control.
void KeepFocusInTable(FieldsEvent* event) {
  if (event->ActiveField < 0 || event->ActiveField >= Count(event->Structure)) {
    event->ActiveField = 0;
  }
}

// Asks every control in table order whether the recorded press lies in it
// (the answers go to Message); the index of the first that says so, or -1.
int PressedControl(FieldsEvent* event) {
  for (int i = 0; !AtEnd(event->Structure[i]); ++i) {
    if (Send(FLD_MOUSEHIT, event->Structure[i], event->Message) && event->Message == EV_MOUSEHIT) return i;
  }
  return -1;
}

// Step J: acts on the answer of the check function of the control at
// `focus`; returns the answer as judged (CHK_DONE ends the dialog). The
// check may have changed ActiveField, which only names a target.
int Judge(FieldsEvent* event, int focus, int answer) {
  FieldItem* table = event->Structure;
  if (table[focus].FieldType == FT_MOUSEBUTTON && answer != CHK_STAY) {
    Send(FLD_PAINT, table[focus]);  // inactive again: its check cleared ActiveFlag
  }
  switch (answer) {
    case CHK_CHECKALL:
      answer = CheckAll(event);
      focus = event->ActiveField;
      break;
    case CHK_NEXT: ++focus; break;
    case CHK_PREV: --focus; break;
    case CHK_GOTO: focus = event->ActiveField; break;
    case CHK_GOTOEND:
      focus = event->ActiveField;
      answer = CHK_DONE;
      break;
    default: break;
  }
  bool searchMouse = event->Message == EV_MOUSEOUT;
  if constexpr (build::kStayClearsPress) {
    if (answer == CHK_STAY || answer == CHK_GOTO) {
      MSE_LPress = 0;
      searchMouse = false;
    }
  }
  if (searchMouse) {
    if (const int pressed = PressedControl(event); pressed >= 0) {
      focus = pressed;
      if constexpr (build::kMouseHitAnswersGoto) answer = CHK_GOTO;
    }
  }
  if (focus > event->FieldsNumber - 1) focus = 0;
  if (focus < 0) focus = event->FieldsNumber - 1;
  event->ActiveField = focus;
  KeepFocusInTable(event);
  return answer;
}

// Asks the focused control's check function and judges its answer.
int AskAndJudge(FieldsEvent* event) {
  const int focus = event->ActiveField;
  return Judge(event, focus, Check(event));
}

void Run(FieldsEvent* event) {
  if (Count(event->Structure) == 0) return;  // no control to give the keyboard to
  KeepFocusInTable(event);
  const SavedCursor savedCursor;
  CursorOn();
  // The answer to EV_BEGIN is judged, or asked for and ignored.
  event->Message = EV_BEGIN;
  int answer = CHK_STAY;
  if constexpr (build::kJudgeBeginAnswer) {
    answer = AskAndJudge(event);
  } else {
    Check(event);
  }
  while (answer != CHK_DONE) {
    if constexpr (build::kEnterBeforeRun) {
      event->Message = EV_ENTER;
      answer = AskAndJudge(event);
      if (answer == CHK_DONE) break;
    }
    RunFocused(event);
    answer = AskAndJudge(event);
  }
}

// The buffer requests (build::kBufferRequests; the other build leaves these
// two unused). Gives every line editor a fresh zero-filled buffer of
// FSize + 1 bytes; when the heap refuses, takes back what this request gave
// and reports FLDS_NOMEM.
[[maybe_unused]] void AllocBuffers(FieldsEvent* event) {
  FieldItem* table = event->Structure;
  for (int i = 0; !AtEnd(table[i]); ++i) {
    if (table[i].FieldType != FT_LINEEDITOR) continue;
    LineEditorData& editor = First<LineEditorData>(table[i]);
    const std::size_t size = editor.FSize + 1u;
    void* block = pc::Allocate(size);
    if (block == nullptr) {
      editor.Buffer = nullptr;
      for (int j = 0; j < i; ++j) {
        if (table[j].FieldType != FT_LINEEDITOR) continue;
        LineEditorData& given = First<LineEditorData>(table[j]);
        pc::Free(given.Buffer);
        given.Buffer = nullptr;
      }
      event->Message = FLDS_NOMEM;
      return;
    }
    std::memset(block, 0, size);
    editor.Buffer = static_cast<char*>(block);
  }
  event->Message = 0;
}

[[maybe_unused]] void FreeBuffers(FieldsEvent* event) {
  for (FieldItem* item = event->Structure; !AtEnd(*item); ++item) {
    if (item->FieldType != FT_LINEEDITOR) continue;
    LineEditorData& editor = First<LineEditorData>(*item);
    if (editor.Buffer == nullptr) continue;
    pc::Free(editor.Buffer);
    editor.Buffer = nullptr;
  }
  event->Message = 0;
}

// HandleALL's answer to an exit key.
int ExitKeyAnswer(std::uint16_t k) {
  switch (k) {
    case key::kEsc: return CHK_DONE;
    case key::kShiftTab: return CHK_PREV;
    case key::kTab:
    case key::kEnter:
    case key::kPadEnter: return CHK_NEXT;
    default: return CHK_STAY;
  }
}

// HandleALL's answer to a key the control does not use: the arrows move the
// focus.
int OtherKeyAnswer(std::uint16_t k) {
  switch (key::Plain(k)) {
    case key::kUp:
    case key::kLeft: return CHK_PREV;
    case key::kRight:
    case key::kDown: return CHK_NEXT;
    default: return CHK_STAY;
  }
}

// The focused mouse button shows inactive at its next paint.
void DeactivateFocusedButton(FieldsEvent* event) {
  const FieldItem& item = event->Structure[event->ActiveField];
  if (item.FieldType == FT_MOUSEBUTTON) First<MouseButtonData>(item).ActiveFlag = 0;
}

}  // namespace

FieldsEvent* Fields2(int request, FieldItem* table, FieldsEvent* event, int normal, int reverse) {
  switch (request) {
    case FLDS_INIT:
    case 100:
      *event = FieldsEvent{};
      event->Structure = table;
      break;
    case FLDS_OPEN: Open(event); break;
    case FLDS_RUN: Run(event); break;
    case FLDS_PAINT: Paint(event); break;
    case FLDS_CHECKALL: CheckAll(event); break;
    case FLDS_COLORS: SetColors(event, normal, reverse); break;
    case FLDS_ALLOC:
      if constexpr (build::kBufferRequests) AllocBuffers(event);
      break;
    case FLDS_FREE:
      if constexpr (build::kBufferRequests) FreeBuffers(event);
      break;
    default: break;
  }
  return event;
}

int FieldCheck(FieldsEvent* event) {
  switch (event->Structure[event->ActiveField].FieldType) {
    case FT_LINEEDITOR: return HandleLE(event);
    case FT_MOUSEBUTTON: return HandleMB(event);
    default: return HandleALL(event);
  }
}

int HandleLE(FieldsEvent* event) {
  if (event->Message == EV_ATEND) return CHK_NEXT;
  return HandleALL(event);
}

int HandleMB(FieldsEvent* event) {
  int answer;
  if (event->Message == EV_EXITKEY &&
      (event->EventInfo == key::kEnter || event->EventInfo == key::kPadEnter)) {
    answer = CHK_DONE;
  } else {
    answer = HandleALL(event);
  }
  if (answer != CHK_STAY) DeactivateFocusedButton(event);
  return answer;
}

int HandleALL(FieldsEvent* event) {
  switch (event->Message) {
    case EV_EXITKEY: return ExitKeyAnswer(event->EventInfo);
    case EV_MOUSEOUT:
      DeactivateFocusedButton(event);
      return 2;  // no CHK_ code: the focus stays and the mouse search decides
    case EV_OTHERKEY: return OtherKeyAnswer(event->EventInfo);
    case EV_CLICKED: return CHK_DONE;
    default: return CHK_STAY;
  }
}

TORVA_TOOLKIT_END

// FIELDS2: the dialog manager. Runs a table of controls as one dialog: opens
// and paints them, gives the keyboard to one control at a time and asks that
// control's check function after every run what to do next.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// Control requests the manager sends to a control (a control answers 0 to
// requests it does not know; some controls have more of their own).
inline constexpr int FLD_DEFAULT = 0;     // clear the record, fill in defaults
inline constexpr int FLD_PAINT = 1;
inline constexpr int FLD_RUN = 3;
inline constexpr int FLD_MOUSEHIT = 15;
inline constexpr int FLD_OPEN = 100;

// Event codes: what a control's run returned, and the two the manager sets.
inline constexpr int EV_EXITKEY = 1;
inline constexpr int EV_MOUSEOUT = 2;
inline constexpr int EV_ATEND = 3;
inline constexpr int EV_ATSTART = 4;
inline constexpr int EV_OTHERKEY = 5;
inline constexpr int EV_NOROOM = 6;
inline constexpr int EV_MOVED = 8;
inline constexpr int EV_CLICKED = 9;
inline constexpr int EV_MOUSEHIT = 15;
inline constexpr int EV_MOUSEMOVED = 16;
inline constexpr int EV_DRAGTAGGED = 17;
inline constexpr int EV_NODELETE = 18;
inline constexpr int EV_BEGIN = 103;
inline constexpr int EV_ENTER = 104;

// Answers of a check function.
inline constexpr int CHK_STAY = 5;
inline constexpr int CHK_NEXT = 8;
inline constexpr int CHK_PREV = 9;
inline constexpr int CHK_GOTO = 10;
inline constexpr int CHK_DONE = 13;
inline constexpr int CHK_GOTOEND = 16;
inline constexpr int CHK_CHECKALL = 20;

// Requests of Fields2.
inline constexpr int FLDS_INIT = 0;       // 100 is taken as the same request
inline constexpr int FLDS_OPEN = 1;
inline constexpr int FLDS_RUN = 3;
inline constexpr int FLDS_PAINT = 19;
inline constexpr int FLDS_CHECKALL = 20;
inline constexpr int FLDS_COLORS = 21;
inline constexpr int FLDS_ALLOC = 101;    // with build::kBufferRequests only
inline constexpr int FLDS_FREE = 102;     // with build::kBufferRequests only
inline constexpr int FLDS_NOMEM = 106;    // Message after a FLDS_ALLOC the heap refused

// Control types (FieldItem.FieldType).
inline constexpr int FT_LINEEDITOR = 1;
inline constexpr int FT_SCROLLWINDOW = 2;
inline constexpr int FT_MOUSEBUTTON = 3;
inline constexpr int FT_TAGITEM = 4;
inline constexpr int FT_SELECT = 5;
inline constexpr int FT_LISTWINDOW = 6;
inline constexpr int FT_CALENDAR = 7;
inline constexpr int FT_USER = 100;

struct FieldsEvent;

// A check function: looks at the event record, answers a CHK_ code.
using CheckFunction = int (*)(FieldsEvent* event);

// The control function of the user type: (request, Structure1, Structure2).
using UserFieldFunction = int (*)(int request, void* structure1, void* structure2);

// One entry of a dialog's control table. A table ends with an entry whose
// Structure1 is null.
struct FieldItem {
  int FieldType;
  void* Structure1;      // the control's record; type 5: the option list
  void* Structure2;      // type 5: the selector record; type 100: UserFieldData
  CheckFunction CheckF;  // null: FLDS_OPEN/FLDS_PAINT install FieldCheck
};

// The dialog's event record, owned by the caller while the dialog lives.
struct FieldsEvent {
  int Message;              // the last event code
  std::uint16_t EventInfo;  // its detail, as a rule the key that ended the run
  FieldItem* Structure;     // the table
  int ActiveField;          // index of the focused control
  int FieldsNumber;         // controls in the table
};

// Structure2 of a user-type entry.
struct UserFieldData {
  int EventInfo;                // copied into FieldsEvent.EventInfo after a run
  UserFieldFunction UserField;  // the type's control function (build::kUserTypeFromEntry)
};

// Runs the request on the dialog; normal and reverse are read by FLDS_COLORS
// only. Returns event.
FieldsEvent* Fields2(int request, FieldItem* table, FieldsEvent* event, int normal = 0,
                     int reverse = 0);

// The default check functions.
int FieldCheck(FieldsEvent* event);  // by the focused control's type
int HandleLE(FieldsEvent* event);    // line editors
int HandleMB(FieldsEvent* event);    // mouse buttons
int HandleALL(FieldsEvent* event);   // every control

TORVA_TOOLKIT_END

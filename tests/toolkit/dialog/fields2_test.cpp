#include <cstring>
#include <string>

#include "dialog_fixture.h"
#include "fronts/headless/headless_screen.h"
#include "pc/bios_video.h"
#include "pc/heap.h"
#include "support/param_name.h"
#include "toolkit/console/cursor.h"
#include "toolkit/dialog/calendar.h"
#include "toolkit/dialog/lined.h"
#include "toolkit/dialog/listwnd.h"
#include "toolkit/dialog/scrwnd.h"
#include "toolkit/dialog/select.h"
#include "toolkit/dialog/tagitem.h"

namespace dialog_test {
namespace {

using Calls = std::vector<std::pair<int, int>>;

class Fields2Test : public DialogTest {};

TEST_F(Fields2Test, InitClearsTheRecordAndBindsTheTable) {
  for (int request : {FLDS_INIT, 100}) {
    FieldItem table[] = {kEnd};
    FieldsEvent event{7, 0x1C0D, nullptr, 3, 9};
    EXPECT_EQ(Fields2(request, table, &event), &event);
    EXPECT_EQ(event.Message, 0);
    EXPECT_EQ(event.EventInfo, 0);
    EXPECT_EQ(event.Structure, table);
    EXPECT_EQ(event.ActiveField, 0);
    EXPECT_EQ(event.FieldsNumber, 0);
  }
}

TEST_F(Fields2Test, OpenSendsOpenToEveryControlThenPaints) {
  ProbeDialog d(3);
  d.event.ActiveField = 2;
  EXPECT_EQ(Fields2(FLDS_OPEN, d.table.data(), &d.event), &d.event);
  EXPECT_EQ(probe_calls, (Calls{{0, FLD_OPEN}, {1, FLD_OPEN}, {2, FLD_OPEN},
                                {0, FLD_PAINT}, {1, FLD_PAINT}, {2, FLD_PAINT}}));
  EXPECT_EQ(d.event.ActiveField, 0);
  EXPECT_EQ(d.event.FieldsNumber, 3);
}

TEST_F(Fields2Test, PaintInstallsFieldCheckWhereNoneIsSet) {
  ProbeDialog d(3);
  d.table[1].CheckF = TestCheck;
  d.event.FieldsNumber = 99;
  Fields2(FLDS_PAINT, d.table.data(), &d.event);
  EXPECT_EQ(probe_calls, (Calls{{0, FLD_PAINT}, {1, FLD_PAINT}, {2, FLD_PAINT}}));
  EXPECT_EQ(d.table[0].CheckF, FieldCheck);
  EXPECT_EQ(d.table[1].CheckF, TestCheck);
  EXPECT_EQ(d.table[2].CheckF, FieldCheck);
  EXPECT_EQ(d.event.FieldsNumber, 3);
}

TEST_F(Fields2Test, MessageAfterOpenAndPaint) {
  for (int request : {FLDS_OPEN, FLDS_PAINT}) {
    ProbeDialog d(2);
    d.event.Message = 77;
    Fields2(request, d.table.data(), &d.event);
    EXPECT_EQ(d.event.Message, build::kLauncher ? 0 : 77) << request;  // the launcher's clears it
  }
}

TEST_F(Fields2Test, UnknownRequestsDoNothing) {
  ProbeDialog d(2);
  d.event.Message = 5;
  const FieldsEvent before = d.event;
  for (int request : {2, 4, 18, 22, 99, 103, -1}) {
    EXPECT_EQ(Fields2(request, d.table.data(), &d.event), &d.event);
  }
  EXPECT_TRUE(probe_calls.empty());
  EXPECT_EQ(std::memcmp(&before, &d.event, sizeof before), 0);
}

TEST_F(Fields2Test, EntriesOfUnknownTypeAreCountedButNeverCalled) {
  ProbeDialog d(2);
  d.table[0].FieldType = 42;
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  Fields2(FLDS_COLORS, d.table.data(), &d.event, 1, 2);
  EXPECT_EQ(probe_calls, (Calls{{1, FLD_OPEN}, {1, FLD_PAINT}}));
  EXPECT_EQ(d.event.FieldsNumber, 2);
  EXPECT_EQ(d.table[0].CheckF, FieldCheck);
}

// Keys pressed on the first of three buttons, then Enter: the button chosen.
struct FocusCase {
  const char* name;
  std::vector<std::uint16_t> keys;
  int chosen;
};

class FocusKeys : public Fields2Test, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusKeys, MoveTheFocusAsTheDefaultChecksSay) {
  ButtonDialog d;
  for (std::uint16_t k : GetParam().keys) session.Key(k);
  session.Key(key::kEnter);
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_EQ(d.event.ActiveField, GetParam().chosen);
  EXPECT_EQ(d.event.Message, EV_EXITKEY);
  EXPECT_EQ(d.event.EventInfo, key::kEnter);
  EXPECT_TRUE(session.ScriptDone());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FocusKeys,
    ::testing::Values(
        FocusCase{"Tab", {key::kTab}, 1}, FocusCase{"TabPastTheLast", {key::kTab, key::kTab, key::kTab}, 0},
        FocusCase{"ShiftTabBeforeTheFirst", {key::kShiftTab}, 2},
        FocusCase{"Down", {key::kDown}, 1}, FocusCase{"GreyDown", {key::Grey(key::kDown)}, 1},
        FocusCase{"Right", {key::kRight}, 1}, FocusCase{"GreyRight", {key::Grey(key::kRight)}, 1},
        FocusCase{"Up", {key::kUp}, 2}, FocusCase{"GreyUp", {key::Grey(key::kUp)}, 2},
        FocusCase{"Left", {key::kLeft}, 2}, FocusCase{"GreyLeft", {key::Grey(key::kLeft)}, 2},
        FocusCase{"LettersAndFunctionKeysStay", {key::ForAscii('a'), key::kF1, key::kHome}, 0},
        FocusCase{"TabThenShiftTab", {key::kTab, key::kTab, key::kShiftTab}, 1}),
    ParamName());

TEST_F(Fields2Test, EscAndPadEnterEndTheDialogOnTheFocusedButton) {
  for (std::uint16_t ending : {key::kEsc, key::kPadEnter}) {
    ButtonDialog d;
    session.Keys({key::kTab, ending});
    Fields2(FLDS_OPEN, d.table.data(), &d.event);
    Fields2(FLDS_RUN, d.table.data(), &d.event);
    EXPECT_EQ(d.event.ActiveField, 1);
    EXPECT_EQ(d.event.EventInfo, ending);
  }
}

TEST_F(Fields2Test, TheFocusedButtonIsActiveAndHoldsTheCursor) {
  ButtonDialog d;
  session.Key(key::kTab).Then([&] {
    const bios::CursorInfo cursor = bios::GetCursor(0);
    EXPECT_EQ(cursor.row, d.buttons[1].PRow);
    EXPECT_EQ(cursor.col, d.buttons[1].PCol + 2);
    EXPECT_EQ(cursor.shape, 0x0607);  // the manager turns the cursor on
    EXPECT_EQ(d.buttons[0].ActiveFlag, 0);
    EXPECT_EQ(d.buttons[1].ActiveFlag, 1);
    // The inactive button repainted with its single frame, the active one double.
    EXPECT_EQ(headless::CharAt(2, 10), 0xDA);
    EXPECT_EQ(headless::CharAt(6, 10), 0xC9);
  });
  session.Key(key::kEnter);
  bios::SetCursorShape(0x2000);
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_TRUE(session.ScriptDone());
  EXPECT_EQ(d.buttons[1].ActiveFlag, 0);  // HandleMB cleared it on Enter
  EXPECT_EQ(bios::GetCursor(0).shape, 0x2000);  // and the run put the cursor back
}

// A run the script leaves waiting ends in the headless front's exception:
// the cursor the run saved is put back on the way out, and nothing of the
// run stays on the cursor stack.
TEST_F(Fields2Test, ARunLeftByAnExceptionPutsTheCursorBack) {
  ButtonDialog d;
  bios::SetCursorShape(kCursorHidden);
  bios::SetCursorPos(0, 20, 5);
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  EXPECT_THROW(Fields2(FLDS_RUN, d.table.data(), &d.event), headless::ScriptExhausted);
  const bios::CursorInfo cursor = bios::GetCursor(0);
  EXPECT_EQ(cursor.shape, kCursorHidden);
  EXPECT_EQ(cursor.row, 20);
  EXPECT_EQ(cursor.col, 5);
  EXPECT_EQ(PopCursor(), -1);
}

TEST_F(Fields2Test, EnterMovesOnFromALineEditorAndEndsOnAButton) {
  LineEditorData editor;
  LineEditor(FLD_DEFAULT, &editor);
  char buffer[41] = {};
  editor.Buffer = buffer;
  MouseButtonData button;
  MouseButton(FLD_DEFAULT, &button);
  FieldItem table[] = {{FT_LINEEDITOR, &editor, nullptr, nullptr},
                       {FT_MOUSEBUTTON, &button, nullptr, nullptr}, kEnd};
  FieldsEvent event;
  session.Keys({key::kEnter, key::kEnter});
  Fields2(FLDS_INIT, table, &event);
  Fields2(FLDS_OPEN, table, &event);
  Fields2(FLDS_RUN, table, &event);
  EXPECT_EQ(event.ActiveField, 1);
  EXPECT_EQ(event.EventInfo, key::kEnter);

  session.Key(key::kEsc);  // ESC ends from a line editor, focus kept
  Fields2(FLDS_OPEN, table, &event);
  Fields2(FLDS_RUN, table, &event);
  EXPECT_EQ(event.ActiveField, 0);
  EXPECT_EQ(event.EventInfo, key::kEsc);
}

TEST_F(Fields2Test, InsertModeCarriesOverToEveryLineEditor) {
  LineEditorData editors[2];
  char buffers[2][41] = {};
  FieldItem table[3] = {kEnd, kEnd, kEnd};
  for (int i = 0; i < 2; ++i) {
    LineEditor(FLD_DEFAULT, &editors[i]);
    editors[i].Buffer = buffers[i];
    editors[i].FRow = i;
    table[i] = FieldItem{FT_LINEEDITOR, &editors[i], nullptr, nullptr};
  }
  FieldsEvent event;
  session.Keys({key::kIns, key::kTab}).Then([&] { EXPECT_EQ(editors[1].InsFlag, 0); }).Key(key::kEsc);
  Fields2(FLDS_INIT, table, &event);
  Fields2(FLDS_OPEN, table, &event);
  ASSERT_EQ(editors[1].InsFlag, 1);
  Fields2(FLDS_RUN, table, &event);
  EXPECT_TRUE(session.ScriptDone());
  EXPECT_EQ(event.ActiveField, 1);
}

TEST_F(Fields2Test, GotoEndEndsOnTheNamedControl) {
  ButtonDialog d;
  test_check = [](FieldsEvent* e) {
    if (e->Message != EV_EXITKEY) return CHK_STAY;
    e->ActiveField = 2;
    return CHK_GOTOEND;
  };
  d.table[0].CheckF = TestCheck;
  session.Key(key::kTab);
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_EQ(d.event.ActiveField, 2);
  EXPECT_EQ(d.buttons[0].ActiveFlag, 1);  // no default check cleared it
}

TEST_F(Fields2Test, GotoMovesTheFocusAndTheDialogGoesOn) {
  ButtonDialog d;
  test_check = [](FieldsEvent* e) {
    if (e->Message != EV_OTHERKEY) return HandleMB(e);
    e->ActiveField = 2;
    return CHK_GOTO;
  };
  d.table[0].CheckF = TestCheck;
  session.Keys({key::ForAscii('g'), key::kEnter});
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_EQ(d.event.ActiveField, 2);
  EXPECT_EQ(d.event.EventInfo, key::kEnter);
}

// A check that names another control in ActiveField but answers CHK_NEXT or
// CHK_PREV: the step counts from the control that ran, not from the name.
TEST_F(Fields2Test, NextAndPrevStepFromTheControlThatRan) {
  for (auto [answer, expected] : {std::pair{CHK_NEXT, 1}, std::pair{CHK_PREV, 3}}) {
    ProbeDialog d(4);
    std::vector<int> ran;
    test_check = [&ran, step = answer](FieldsEvent* e) {
      if (e->Message == EV_BEGIN || e->Message == EV_ENTER) return CHK_STAY;
      ran.push_back(e->ActiveField);
      if (ran.size() > 1) return CHK_DONE;
      e->ActiveField = 2;
      return step;
    };
    for (FieldItem& item : d.table) item.CheckF = TestCheck;
    Fields2(FLDS_OPEN, d.table.data(), &d.event);
    Fields2(FLDS_RUN, d.table.data(), &d.event);
    EXPECT_EQ(ran, (std::vector<int>{0, expected})) << answer;
  }
}

// The button that ran is repainted inactive, also when its check sends the
// focus to another control by name.
TEST_F(Fields2Test, GotoRepaintsTheButtonThatRan) {
  ButtonDialog d;
  test_check = [&d](FieldsEvent* e) {
    if (e->Message != EV_OTHERKEY) return HandleMB(e);
    d.buttons[0].ActiveFlag = 0;
    e->ActiveField = 2;
    return CHK_GOTO;
  };
  d.table[0].CheckF = TestCheck;
  session.Key(key::ForAscii('g'))
      .Then([] {
        EXPECT_EQ(headless::CharAt(2, 10), 0xDA);   // button 0 inactive again
        EXPECT_EQ(headless::CharAt(10, 10), 0xC9);  // button 2 active
      })
      .Key(key::kEnter);
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_TRUE(session.ScriptDone());
  EXPECT_EQ(d.event.ActiveField, 2);
}

// Button 0 answers CHK_CHECKALL to the key 'v'; button 1 refuses Tab while
// `refusing` is set.
struct CheckAllDialog : ButtonDialog {
  explicit CheckAllDialog(bool refusing) {
    test_check = [refusing](FieldsEvent* e) {
      if (e->ActiveField == 0 && e->Message == EV_OTHERKEY && e->EventInfo == key::ForAscii('v')) {
        return CHK_CHECKALL;
      }
      if (e->ActiveField == 1 && refusing && e->Message == EV_EXITKEY && e->EventInfo == key::kTab) {
        return CHK_STAY;
      }
      return FieldCheck(e);
    };
    table[0].CheckF = table[1].CheckF = TestCheck;
  }
};

TEST_F(Fields2Test, CheckAllAnswerFocusesTheRefusingControl) {
  CheckAllDialog d(true);
  session.Key(key::ForAscii('v'))
      .Then([&] { EXPECT_EQ(bios::GetCursor(0).row, d.buttons[1].PRow); })
      .Key(key::kEnter);
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_TRUE(session.ScriptDone());
  EXPECT_EQ(d.event.ActiveField, 1);
  EXPECT_EQ(d.event.EventInfo, key::kEnter);
}

TEST_F(Fields2Test, CheckAllAnswerEndsWhenNoneRefuses) {
  CheckAllDialog d(false);
  session.Keys({key::kTab, key::kShiftTab, key::ForAscii('v')});
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_TRUE(session.ScriptDone());
  EXPECT_EQ(d.event.ActiveField, 0);
}

TEST_F(Fields2Test, CheckAllRequestShowsItsResultInActiveField) {
  for (bool refusing : {true, false}) {
    CheckAllDialog d(refusing);
    Fields2(FLDS_OPEN, d.table.data(), &d.event);
    d.event.ActiveField = 2;
    EXPECT_EQ(Fields2(FLDS_CHECKALL, d.table.data(), &d.event), &d.event);
    EXPECT_EQ(d.event.ActiveField, refusing ? 1 : 2);
    EXPECT_EQ(d.event.Message, EV_EXITKEY);
    EXPECT_EQ(d.event.EventInfo, key::kTab);
  }
}

TEST_F(Fields2Test, CheckAllSkipsEntriesWithoutACheckFunction) {
  ProbeDialog d(3);
  std::vector<int> asked;
  test_check = [&asked](FieldsEvent* e) {
    asked.push_back(e->ActiveField);
    return CHK_NEXT;
  };
  d.table[0].CheckF = d.table[2].CheckF = TestCheck;
  Fields2(FLDS_CHECKALL, d.table.data(), &d.event);
  EXPECT_EQ(asked, (std::vector<int>{0, 2}));
  EXPECT_EQ(d.event.ActiveField, 0);
}

TEST_F(Fields2Test, ColorsSetEachTypesFields) {
  MouseButtonData button;
  MouseButton(FLD_DEFAULT, &button);
  LineEditorData editor;
  LineEditor(FLD_DEFAULT, &editor);
  Probe probe;
  UserFieldData user{};
  FieldItem table[] = {{FT_MOUSEBUTTON, &button, nullptr, nullptr},
                       {FT_LINEEDITOR, &editor, nullptr, nullptr}, kEnd, kEnd};
  SetUserEntry(table[2], &probe, user, ProbeControl);
  const UserFieldData userBefore = user;
  FieldsEvent event;
  Fields2(FLDS_INIT, table, &event);
  Fields2(FLDS_COLORS, table, &event, 0x17, 0x71);
  EXPECT_EQ(button.NColor, 0x17);
  EXPECT_EQ(button.RColor, 0x71);
  EXPECT_EQ(editor.PColor, 0x17);
  EXPECT_EQ(editor.FColor, 0x71);
  EXPECT_EQ(std::memcmp(&user, &userBefore, sizeof user), 0);
  EXPECT_TRUE(probe_calls.empty());

  Fields2(FLDS_COLORS, table, &event, 0x17, 0x17);
  EXPECT_EQ(button.NColor, 0x17);
  EXPECT_EQ(button.RColor, 0x17);
}

// One control of every type, each in its own part of the screen, with the
// records the controls fill in themselves.
struct EveryType {
  EveryType() {
    LineEditor(FLD_DEFAULT, &editor);
    editor.Buffer = buffer;
    editor.FLength = editor.FSize = 10;
    ScrollWindow(FLD_DEFAULT, &scroll);
    scroll.UpperRow = 1, scroll.LeftCol = 0, scroll.LowerRow = 5, scroll.RightCol = 20;
    scroll.Array = lines;
    TagItem(FLD_DEFAULT, &tag);
    tag.Row = 7, tag.Col = 0, tag.String = "tag";
    Select(FLD_DEFAULT, options, &selector);
    MouseButton(FLD_DEFAULT, &button);
    button.PRow = 8, button.Prompt = "ok";
    ListWindow(FLD_DEFAULT, &list);
    list.UpperRow = 1, list.LeftCol = 30, list.LowerRow = 5, list.RightCol = 50;
    list.Array = lines;
    Calendar(FLD_DEFAULT, &calendar);
    calendar.Row = 12, calendar.Col = 40;
    calendar.Month = 3, calendar.Day = 14, calendar.Year = 1999;
    probe.eventInfo = key::kEsc;
    table = {{FT_LINEEDITOR, &editor, nullptr, nullptr},   {FT_SCROLLWINDOW, &scroll, nullptr, nullptr},
             {FT_MOUSEBUTTON, &button, nullptr, nullptr},  {FT_TAGITEM, &tag, nullptr, nullptr},
             {FT_SELECT, options, &selector, nullptr},     {FT_LISTWINDOW, &list, nullptr, nullptr},
             {FT_CALENDAR, &calendar, nullptr, nullptr},   kEnd, kEnd};
    SetUserEntry(table[7], &probe, user, ProbeControl);
    Fields2(FLDS_INIT, table.data(), &event);
  }
  LineEditorData editor;
  char buffer[11] = {};
  const char* lines[3] = {"one", "two", nullptr};
  ScrollWindowData scroll;
  TagItemData tag;
  ItemList options[3] = {{9, 0, "first"}, {10, 0, "second"}, {0, 0, nullptr}};
  SelectData selector;
  MouseButtonData button;
  ListWindowData list;
  CalendarData calendar;
  Probe probe;
  UserFieldData user{};
  std::vector<FieldItem> table;
  FieldsEvent event{};
};

// Tab through every control; the check sees each run's event and key.
TEST_F(Fields2Test, EveryControlTypeRunsInADialog) {
  EveryType d;
  struct Seen {
    int field, message;
    std::uint16_t info;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  test_check = [&seen](FieldsEvent* e) {
    if (e->Message != EV_BEGIN && e->Message != EV_ENTER) {
      seen.push_back({e->ActiveField, e->Message, e->EventInfo});
    }
    return FieldCheck(e);
  };
  for (FieldItem& item : d.table) item.CheckF = TestCheck;
  for (int i = 0; i < 7; ++i) session.Key(key::kTab);
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  EXPECT_EQ(d.event.FieldsNumber, 8);
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  std::vector<Seen> expected;
  for (int i = 0; i < 7; ++i) expected.push_back({i, EV_EXITKEY, key::kTab});
  expected.push_back({7, EV_EXITKEY, key::kEsc});  // the probe's own word
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(d.event.ActiveField, 7);
  EXPECT_TRUE(session.ScriptDone());
}

TEST_F(Fields2Test, ColorsOfEveryType) {
  EveryType d;
  d.scroll.TagColor = d.list.TagColor = 0x0C;
  const UserFieldData userBefore = d.user;
  Fields2(FLDS_COLORS, d.table.data(), &d.event, 0x17, 0x71);
  EXPECT_EQ(d.editor.PColor, 0x17);
  EXPECT_EQ(d.editor.FColor, 0x71);
  EXPECT_EQ(d.button.NColor, 0x17);
  EXPECT_EQ(d.button.RColor, 0x71);
  for (auto* w : {&d.scroll.NColor, &d.list.NColor}) EXPECT_EQ(*w, 0x17);
  for (auto* w : {&d.scroll.RColor, &d.scroll.BarColor, &d.scroll.TitleColor, &d.list.RColor,
                  &d.list.BarColor, &d.list.TitleColor}) {
    EXPECT_EQ(*w, 0x71);
  }
  EXPECT_EQ(d.scroll.TagColor, 0x0C);
  EXPECT_EQ(d.list.TagColor, 0x0C);
  EXPECT_EQ(d.tag.Color, 0x17);
  EXPECT_EQ(d.selector.Color, 0x17);
  EXPECT_EQ(d.calendar.NColor, 0x17);
  EXPECT_EQ(d.calendar.RColor, 0x71);
  EXPECT_EQ(std::memcmp(&d.user, &userBefore, sizeof d.user), 0);
}

TEST_F(Fields2Test, DefaultChecks) {
  struct Case {
    CheckFunction check;
    int type;
    int message;
    std::uint16_t info;
    int answer;
  };
  const Case cases[] = {
      {HandleALL, FT_USER, EV_EXITKEY, key::kEsc, CHK_DONE},
      {HandleALL, FT_USER, EV_EXITKEY, key::kShiftTab, CHK_PREV},
      {HandleALL, FT_USER, EV_EXITKEY, key::kTab, CHK_NEXT},
      {HandleALL, FT_USER, EV_EXITKEY, key::kEnter, CHK_NEXT},
      {HandleALL, FT_USER, EV_EXITKEY, key::kPadEnter, CHK_NEXT},
      {HandleALL, FT_USER, EV_EXITKEY, key::kF10, CHK_STAY},
      {HandleALL, FT_USER, EV_MOUSEOUT, 0, 2},
      {HandleALL, FT_USER, EV_OTHERKEY, key::kUp, CHK_PREV},
      {HandleALL, FT_USER, EV_OTHERKEY, key::Grey(key::kLeft), CHK_PREV},
      {HandleALL, FT_USER, EV_OTHERKEY, key::Grey(key::kDown), CHK_NEXT},
      {HandleALL, FT_USER, EV_OTHERKEY, key::kRight, CHK_NEXT},
      {HandleALL, FT_USER, EV_OTHERKEY, key::kEsc, CHK_STAY},
      {HandleALL, FT_USER, EV_OTHERKEY, key::kPgDn, CHK_STAY},
      {HandleALL, FT_USER, EV_CLICKED, 0, CHK_DONE},
      {HandleALL, FT_USER, EV_ATEND, 0, CHK_STAY},
      {HandleALL, FT_USER, EV_BEGIN, 0, CHK_STAY},
      {HandleALL, FT_USER, EV_ENTER, 0, CHK_STAY},
      {HandleLE, FT_LINEEDITOR, EV_ATEND, 0, CHK_NEXT},
      {HandleLE, FT_LINEEDITOR, EV_ATSTART, 0, CHK_STAY},
      {HandleLE, FT_LINEEDITOR, EV_EXITKEY, key::kEnter, CHK_NEXT},
      {HandleMB, FT_MOUSEBUTTON, EV_EXITKEY, key::kEnter, CHK_DONE},
      {HandleMB, FT_MOUSEBUTTON, EV_EXITKEY, key::kPadEnter, CHK_DONE},
      {HandleMB, FT_MOUSEBUTTON, EV_EXITKEY, key::kTab, CHK_NEXT},
      {HandleMB, FT_MOUSEBUTTON, EV_OTHERKEY, key::ForAscii('x'), CHK_STAY},
      {FieldCheck, FT_LINEEDITOR, EV_ATEND, 0, CHK_NEXT},
      {FieldCheck, FT_MOUSEBUTTON, EV_EXITKEY, key::kEnter, CHK_DONE},
      {FieldCheck, FT_SCROLLWINDOW, EV_EXITKEY, key::kEnter, CHK_NEXT},
      {FieldCheck, FT_USER, EV_ATEND, 0, CHK_STAY},
  };
  for (const Case& c : cases) {
    MouseButtonData button{};
    button.ActiveFlag = 1;
    FieldItem table[] = {{c.type, &button, nullptr, nullptr}, kEnd};
    FieldsEvent event{c.message, c.info, table, 0, 1};
    EXPECT_EQ(c.check(&event), c.answer) << "type " << c.type << " message " << c.message
                                         << " info " << std::hex << c.info;
    // Only a mouse button is ever deactivated, and never by a CHK_STAY.
    const bool cleared = c.type == FT_MOUSEBUTTON && c.answer != CHK_STAY;
    EXPECT_EQ(button.ActiveFlag, cleared ? 0 : 1) << "message " << c.message;
  }
}

TEST_F(Fields2Test, HandleAllDeactivatesAButtonOnMouseOut) {
  MouseButtonData button{};
  button.ActiveFlag = 1;
  FieldItem table[] = {{FT_MOUSEBUTTON, &button, nullptr, nullptr}, kEnd};
  FieldsEvent event{EV_MOUSEOUT, 0, table, 0, 1};
  EXPECT_EQ(HandleALL(&event), 2);
  EXPECT_EQ(button.ActiveFlag, 0);
}

// The answer to EV_BEGIN: judged in the launcher, ignored in setup.
TEST_F(Fields2Test, BeginIsJudgedInTheLauncherAndIgnoredInSetup) {
  ProbeDialog d(2);
  std::vector<int> messages;
  test_check = [&messages](FieldsEvent* e) {
    messages.push_back(e->Message);
    return CHK_DONE;
  };
  d.table[0].CheckF = d.table[1].CheckF = TestCheck;
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  if (build::kLauncher) {
    EXPECT_EQ(messages, (std::vector<int>{EV_BEGIN}));
    EXPECT_EQ(d.probes[0].runs, 0);
  } else {
    EXPECT_EQ(messages, (std::vector<int>{EV_BEGIN, EV_EXITKEY}));
    EXPECT_EQ(d.probes[0].runs, 1);
  }
}

// The launcher asks with EV_ENTER before every run.
TEST_F(Fields2Test, EnterBeforeEveryRun) {
  ProbeDialog d(1);
  d.probes[0].runResults = {EV_OTHERKEY, EV_MOVED};
  d.probes[0].eventInfo = 0x1234;
  std::vector<int> messages;
  test_check = [&messages](FieldsEvent* e) {
    messages.push_back(e->Message);
    return e->Message == EV_MOVED ? CHK_DONE : CHK_STAY;
  };
  d.table[0].CheckF = TestCheck;
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  const std::vector<int> expected =
      build::kLauncher ? std::vector<int>{EV_BEGIN, EV_ENTER, EV_OTHERKEY, EV_ENTER, EV_MOVED}
                       : std::vector<int>{EV_BEGIN, EV_OTHERKEY, EV_MOVED};
  EXPECT_EQ(messages, expected);
  EXPECT_EQ(d.event.Message, EV_MOVED);
  EXPECT_EQ(d.event.EventInfo, 0x1234);  // copied from the UserFieldData
}

// A recorded left press survives CHK_STAY and CHK_GOTO only in the launcher.
TEST_F(Fields2Test, LeftPressAfterStayOrGoto) {
  for (int answer : {CHK_STAY, CHK_GOTO}) {
    ProbeDialog d(1);
    MSE_LPress = 0;
    std::vector<int> seen;
    d.probes[0].onRun = [&seen] {
      seen.push_back(MSE_LPress);
      MSE_LPress = 1;
    };
    int checks = 0;
    test_check = [&checks, answer](FieldsEvent* e) {
      if (e->Message == EV_BEGIN || e->Message == EV_ENTER) return CHK_STAY;
      return ++checks == 1 ? answer : CHK_DONE;
    };
    d.table[0].CheckF = TestCheck;
    Fields2(FLDS_RUN, d.table.data(), &d.event);
    EXPECT_EQ(seen, (std::vector<int>{0, build::kLauncher ? 1 : 0})) << answer;
  }
}

// After a run that ended outside, the first control hit takes the focus;
// the launcher then goes on (CHK_GOTO) whatever the check answered.
TEST_F(Fields2Test, MouseSearchAfterMouseOut) {
  ProbeDialog d(3);
  d.probes[0].runResults = {EV_MOUSEOUT};
  d.probes[2].hitAnswer = EV_MOUSEHIT;
  test_check = [](FieldsEvent* e) {
    return e->Message == EV_BEGIN || e->Message == EV_ENTER ? CHK_STAY : CHK_DONE;
  };
  for (FieldItem& item : d.table) item.CheckF = TestCheck;
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  probe_calls.clear();
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_EQ(d.event.ActiveField, 2);
  Calls expected = {{0, FLD_RUN}, {0, FLD_MOUSEHIT}, {1, FLD_MOUSEHIT}, {2, FLD_MOUSEHIT}};
  if (build::kLauncher) expected.emplace_back(2, FLD_RUN);
  EXPECT_EQ(probe_calls, expected);
  EXPECT_EQ(d.event.Message, build::kLauncher ? EV_EXITKEY : EV_MOUSEHIT);
}

TEST_F(Fields2Test, MouseSearchWithoutAHitKeepsTheFocus) {
  ProbeDialog d(2);
  d.probes[1].runResults = {EV_MOUSEOUT};
  test_check = [](FieldsEvent* e) {
    return e->Message == EV_EXITKEY ? CHK_DONE : e->Message == EV_MOUSEOUT ? 2 : CHK_STAY;
  };
  for (FieldItem& item : d.table) item.CheckF = TestCheck;
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  d.event.ActiveField = 1;
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_EQ(d.event.ActiveField, 1);
  EXPECT_EQ(d.probes[1].runs, 2);
}

TEST_F(Fields2Test, UserTypeFunction) {
  static std::vector<int> called;
  called.clear();
  const UserFieldFunction first = [](int request, void*, void*) {
    if (request == FLD_OPEN) called.push_back(1);
    return 0;
  };
  const UserFieldFunction second = [](int request, void*, void*) {
    if (request == FLD_OPEN) called.push_back(2);
    return 0;
  };
  int records[2] = {};
  UserFieldData data[2] = {};
  FieldItem table[3] = {kEnd, kEnd, kEnd};
  SetUserEntry(table[0], &records[0], data[0], first);
  SetUserEntry(table[1], &records[1], data[1], second);
  FieldsEvent event;
  Fields2(FLDS_INIT, table, &event);
  Fields2(FLDS_OPEN, table, &event);
  // The launcher calls each entry's own function; setup the one registered last.
  EXPECT_EQ(called, build::kLauncher ? (std::vector<int>{1, 2}) : (std::vector<int>{2, 2}));
  if constexpr (!build::kUserTypeFromEntry) {
    EXPECT_EQ(RegisterFieldType(first), first);
  }
}

TEST_F(Fields2Test, RunOnAnEmptyTableReturns) {
  FieldItem table[] = {kEnd};
  FieldsEvent event;
  Fields2(FLDS_INIT, table, &event);
  Fields2(FLDS_OPEN, table, &event);
  EXPECT_EQ(Fields2(FLDS_RUN, table, &event), &event);
  EXPECT_EQ(session.Waits(), 0);
}

TEST_F(Fields2Test, RunWithTheFocusOutsideTheTableStartsOnTheFirst) {
  for (int focus : {2, 7, -1}) {
    ProbeDialog d(2);
    Fields2(FLDS_OPEN, d.table.data(), &d.event);
    d.event.ActiveField = focus;
    d.probes[0].eventInfo = key::kEsc;
    Fields2(FLDS_RUN, d.table.data(), &d.event);
    EXPECT_EQ(d.probes[0].runs, 1) << focus;
    EXPECT_EQ(d.event.ActiveField, 0);
  }
}

// Without FLDS_OPEN the controls are not counted: Shift-Tab from the first
// would name index -1. The focus stays inside the table.
TEST_F(Fields2Test, RunWithoutOpenKeepsTheFocusInTheTable) {
  ProbeDialog d(2);
  int checks = 0;
  test_check = [&checks](FieldsEvent* e) {
    if (e->Message == EV_BEGIN || e->Message == EV_ENTER) return CHK_STAY;
    return ++checks == 1 ? CHK_PREV : CHK_DONE;
  };
  for (FieldItem& item : d.table) item.CheckF = TestCheck;
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_EQ(d.probes[0].runs, 2);
  EXPECT_EQ(d.event.ActiveField, 0);
}

// Line editors with their sizes; a push button between them is left alone.
struct EditorTable {
  explicit EditorTable(std::initializer_list<unsigned> sizes) : editors(sizes.size()) {
    int i = 0;
    for (unsigned size : sizes) {
      LineEditor(FLD_DEFAULT, &editors[i]);
      editors[i].FSize = static_cast<std::uint16_t>(size);
      table.push_back(FieldItem{FT_LINEEDITOR, &editors[i], nullptr, nullptr});
      if (i == 0) table.push_back(FieldItem{FT_MOUSEBUTTON, &button, nullptr, nullptr});
      ++i;
    }
    table.push_back(kEnd);
    Fields2(FLDS_INIT, table.data(), &event);
  }
  std::vector<LineEditorData> editors;
  MouseButtonData button{};
  std::vector<FieldItem> table;
  FieldsEvent event{};
};

TEST_F(Fields2Test, AllocGivesEveryEditorAFreshZeroedBuffer) {
  EditorTable t({5, 10, 3});
  char* const shared = t.editors[0].Buffer;
  const long live = pc::LiveAllocations();
  t.event.Message = 9;
  Fields2(FLDS_ALLOC, t.table.data(), &t.event);
  if (!build::kLauncher) {  // the setup build has no such request
    EXPECT_EQ(t.event.Message, 9);
    for (const LineEditorData& e : t.editors) EXPECT_EQ(e.Buffer, shared);
    EXPECT_EQ(pc::LiveAllocations(), live);
    return;
  }
  EXPECT_EQ(t.event.Message, 0);
  EXPECT_EQ(pc::LiveAllocations(), live + 3);
  for (const LineEditorData& e : t.editors) {
    ASSERT_NE(e.Buffer, nullptr);
    EXPECT_NE(e.Buffer, shared);
    for (unsigned i = 0; i <= e.FSize; ++i) EXPECT_EQ(e.Buffer[i], 0);
  }
  EXPECT_NE(t.editors[0].Buffer, t.editors[1].Buffer);

  t.event.Message = 9;
  Fields2(FLDS_FREE, t.table.data(), &t.event);
  EXPECT_EQ(t.event.Message, 0);
  EXPECT_EQ(pc::LiveAllocations(), live);
  for (const LineEditorData& e : t.editors) EXPECT_EQ(e.Buffer, nullptr);
  Fields2(FLDS_FREE, t.table.data(), &t.event);  // nothing left to release
  EXPECT_EQ(pc::LiveAllocations(), live);
}

TEST_F(Fields2Test, AllocThatFailsHalfwayGivesEverythingBack) {
  if (!build::kLauncher) GTEST_SKIP() << "the setup build has no buffer requests";
  for (int successes : {0, 1, 2}) {
    EditorTable t({5, 10, 3});
    char* const shared = t.editors[0].Buffer;
    const long live = pc::LiveAllocations();
    pc::FailAllocationsAfter(successes);
    Fields2(FLDS_ALLOC, t.table.data(), &t.event);
    pc::FailAllocationsAfter(-1);
    EXPECT_EQ(t.event.Message, FLDS_NOMEM) << successes;
    EXPECT_EQ(pc::LiveAllocations(), live) << successes;
    // The editors up to the one refused lose their buffers; the rest keep theirs.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(t.editors[i].Buffer, i <= successes ? nullptr : shared) << successes << " " << i;
    }
  }
}

}  // namespace
}  // namespace dialog_test

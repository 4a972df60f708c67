#include <string>

#include "toolkit/console/box.h"
#include "dialog_fixture.h"
#include "fronts/headless/headless_screen.h"
#include "pc/bios_video.h"
#include "pc/mouse_driver.h"

namespace dialog_test {
namespace {

// A framed button on rows 5-7, columns 20-30, prompt at (6, 22).
MouseButtonData FramedButton() {
  MouseButtonData b;
  MouseButton(FLD_DEFAULT, &b);
  b.NColor = 0x1E;
  b.RColor = 0x4F;
  b.UpperRow = 5;
  b.LeftCol = 20;
  b.LowerRow = 7;
  b.RightCol = 30;
  b.PRow = 6;
  b.PCol = 22;
  b.Prompt = "Go";
  b.BoxFlag = 1;
  MouseButton(FLD_OPEN, &b);
  return b;
}

class MouseButtonTest : public DialogTest {};

TEST_F(MouseButtonTest, DefaultClearsTheRecordAndFillsInTheDefaults) {
  D_NColor = 0x17;
  D_RColor = 0x71;
  MouseButtonData b = FramedButton();
  b.ActiveFlag = 1;
  b.EventInfo = 7;
  EXPECT_EQ(MouseButton(FLD_DEFAULT, &b), 0);
  D_NColor = 0x07;
  D_RColor = 0x70;
  EXPECT_EQ(b.NColor, 0x17);
  EXPECT_EQ(b.RColor, 0x71);
  EXPECT_EQ(b.ExitKeys, mb_exit_keys);
  EXPECT_EQ(b.UpperRow | b.LeftCol | b.LowerRow | b.RightCol | b.PRow | b.PCol, 0);
  EXPECT_EQ(b.Prompt, nullptr);
  EXPECT_EQ(b.BoxFlag | b.ActiveFlag | b.EventInfo, 0);
}

TEST_F(MouseButtonTest, TheDefaultExitKeys) {
  const std::vector<std::uint16_t> keys(mb_exit_keys, mb_exit_keys + 6);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{key::kEsc, key::kPadEnter, key::kEnter, key::kTab,
                                              key::kShiftTab, 0}));
}

TEST_F(MouseButtonTest, OpenResetsTheRunStateAndKeepsAnOwnKeyList) {
  const std::uint16_t own[] = {key::kF10, 0};
  for (const std::uint16_t* keys : {static_cast<const std::uint16_t*>(nullptr), own}) {
    MouseButtonData b = FramedButton();
    b.ExitKeys = keys;
    b.ActiveFlag = 1;
    b.EventInfo = 0x1C0D;
    EXPECT_EQ(MouseButton(FLD_OPEN, &b), 0);
    EXPECT_EQ(b.ExitKeys, keys ? own : mb_exit_keys);
    EXPECT_EQ(b.ActiveFlag, 0);
    EXPECT_EQ(b.EventInfo, 0);
    EXPECT_EQ(b.NColor, 0x1E);  // the rest stays
    EXPECT_EQ(b.Prompt, std::string("Go"));
  }
}

TEST_F(MouseButtonTest, PaintShowsTheStateByColourAndFrame) {
  for (int active : {0, 1}) {
    MouseButtonData b = FramedButton();
    b.ActiveFlag = active;
    b.NColor = 0x311E;  // only the low byte counts
    EXPECT_EQ(MouseButton(FLD_PAINT, &b), 0);
    const int attr = active ? 0x4F : 0x1E;
    EXPECT_EQ(headless::CharAt(5, 20), active ? 0xC9 : 0xDA);
    EXPECT_EQ(headless::CharAt(7, 30), active ? 0xBC : 0xD9);
    EXPECT_EQ(headless::CharAt(6, 20), active ? 0xBA : 0xB3);
    EXPECT_EQ(headless::AttrAt(5, 20), attr);
    EXPECT_EQ(headless::AttrAt(7, 30), attr);
    EXPECT_EQ(headless::CharAt(6, 22), 'G');
    EXPECT_EQ(headless::CharAt(6, 23), 'o');
    EXPECT_EQ(headless::AttrAt(6, 23), attr);
  }
}

TEST_F(MouseButtonTest, NoFrameAndNoPromptPaintNothing) {
  MouseButtonData b = FramedButton();
  b.BoxFlag = 0;
  b.Prompt = "";
  const headless::Image before = headless::ScreenImage();
  for (int active : {0, 1}) {
    b.ActiveFlag = active;
    MouseButton(FLD_PAINT, &b);
    EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
  }
  session.Key(key::kEnter);
  EXPECT_EQ(MouseButton(FLD_RUN, &b), EV_EXITKEY);
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
  EXPECT_EQ(bios::GetCursor(0).row, 6);
  EXPECT_EQ(bios::GetCursor(0).col, 24);
}

struct RunKey {
  std::uint16_t key;
  int event;
};

TEST_F(MouseButtonTest, RunEndsOnAKeyAndKeepsIt) {
  const RunKey cases[] = {
      {key::kEsc, EV_EXITKEY},      {key::kPadEnter, EV_EXITKEY},
      {key::kEnter, EV_EXITKEY},    {key::kTab, EV_EXITKEY},
      {key::kShiftTab, EV_EXITKEY}, {key::kUp, EV_OTHERKEY},
      {key::ForAscii('a'), EV_OTHERKEY}, {key::kF1, EV_OTHERKEY},
      {0x1C0A, EV_OTHERKEY},  // Ctrl-Enter: the whole word counts
  };
  for (const RunKey& c : cases) {
    MouseButtonData b = FramedButton();
    session
        .Then([] {
          EXPECT_EQ(bios::GetCursor(0).row, 6);
          EXPECT_EQ(bios::GetCursor(0).col, 24);
          EXPECT_EQ(headless::CharAt(5, 20), 0xC9);  // drawn active while it waits
        })
        .Key(c.key);
    EXPECT_EQ(MouseButton(FLD_RUN, &b), c.event) << std::hex << c.key;
    EXPECT_EQ(b.EventInfo, c.key);
    EXPECT_EQ(b.ActiveFlag, 1);  // left for the check function to clear
    EXPECT_TRUE(session.ScriptDone());
  }
}

TEST_F(MouseButtonTest, OwnExitKeys) {
  const std::uint16_t own[] = {key::ForAscii('q'), 0};
  MouseButtonData b = FramedButton();
  b.ExitKeys = own;
  session.Keys({key::kEnter, key::ForAscii('q')});
  EXPECT_EQ(MouseButton(FLD_RUN, &b), EV_OTHERKEY);
  EXPECT_EQ(MouseButton(FLD_RUN, &b), EV_EXITKEY);
  EXPECT_EQ(b.EventInfo, key::ForAscii('q'));
}

TEST_F(MouseButtonTest, UnknownRequestsDoNothing) {
  MouseButtonData b = FramedButton();
  const headless::Image before = headless::ScreenImage();
  for (int request : {2, 4, 14, 16, 99, 101}) EXPECT_EQ(MouseButton(request, &b), 0);
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
  EXPECT_EQ(b.ActiveFlag, 0);
  EXPECT_EQ(session.Waits(), 0);
}

TEST_F(MouseButtonTest, MouseHitCountsTheBorderAsInside) {
  RecordMouse();
  struct Press {
    int col, row, answer;
  };
  const Press presses[] = {
      {20, 5, EV_MOUSEHIT}, {30, 7, EV_MOUSEHIT}, {25, 6, EV_MOUSEHIT}, {20, 7, EV_MOUSEHIT},
      {19, 6, EV_MOUSEOUT}, {31, 6, EV_MOUSEOUT}, {25, 4, EV_MOUSEOUT}, {25, 8, EV_MOUSEOUT},
  };
  MouseButtonData b = FramedButton();
  for (const Press& p : presses) {
    mouse::Report(mouse::kLeftPress, p.col, p.row);
    EXPECT_EQ(MouseButton(FLD_MOUSEHIT, &b), p.answer) << p.col << "," << p.row;
    mouse::Report(mouse::kLeftRelease, p.col, p.row);
    EXPECT_EQ(MouseButton(FLD_MOUSEHIT, &b), EV_MOUSEOUT) << "released";
  }
}

// A run that starts while the left button is held answers at once (the
// script is empty, so a wait would throw).
TEST_F(MouseButtonTest, RunStartedWithTheButtonHeldInside) {
  RecordMouse();
  MouseButtonData b = FramedButton();
  mouse::Report(mouse::kLeftPress, 25, 6);
  EXPECT_EQ(MouseButton(FLD_RUN, &b), EV_CLICKED);
  EXPECT_EQ(MSE_LPress, 1);  // a run never uses the press up
}

TEST_F(MouseButtonTest, RunStartedWithTheButtonHeldOutside) {
  RecordMouse();
  MouseButtonData b = FramedButton();
  mouse::Report(mouse::kLeftPress, 5, 6);
  EXPECT_EQ(MouseButton(FLD_RUN, &b), EV_MOUSEOUT);
  EXPECT_EQ(MSE_LPress, 1);
}

TEST_F(MouseButtonTest, PressDuringARun) {
  RecordMouse();
  MouseButtonData b = FramedButton();
  session.Mouse(mouse::kMove, 25, 6).Mouse(mouse::kLeftPress, 30, 7);
  EXPECT_EQ(MouseButton(FLD_RUN, &b), EV_CLICKED);
  mouse::Report(mouse::kLeftRelease, 30, 7);
  session.Mouse(mouse::kLeftPress, 31, 7);
  EXPECT_EQ(MouseButton(FLD_RUN, &b), EV_MOUSEOUT);
  mouse::Report(mouse::kLeftRelease, 31, 7);
  // A press released before the run looks again: only the key counts.
  session.Mouse(mouse::kLeftPress | mouse::kLeftRelease, 25, 6).Key(key::kTab);
  EXPECT_EQ(MouseButton(FLD_RUN, &b), EV_EXITKEY);
  EXPECT_EQ(b.EventInfo, key::kTab);
  EXPECT_TRUE(session.ScriptDone());
}

// In a dialog a press on another button chooses it (the press is still held
// when that button runs).
TEST_F(MouseButtonTest, PressOnAnotherButtonChoosesIt) {
  RecordMouse();
  ButtonDialog d;
  session.Key(key::kTab).Mouse(mouse::kLeftPress, 15, 12);
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_EQ(d.event.ActiveField, 2);
  EXPECT_EQ(d.event.Message, EV_CLICKED);
  EXPECT_EQ(d.buttons[1].ActiveFlag, 0);
  EXPECT_EQ(headless::CharAt(6, 10), 0xDA);  // button 1 repainted inactive
}

TEST_F(MouseButtonTest, PressOutsideEveryButtonKeepsTheFocus) {
  RecordMouse();
  ButtonDialog d;
  session.Mouse(mouse::kLeftPress, 50, 20)
      .Mouse(mouse::kLeftRelease, 50, 20)
      .Key(key::kEnter);
  Fields2(FLDS_OPEN, d.table.data(), &d.event);
  Fields2(FLDS_RUN, d.table.data(), &d.event);
  EXPECT_EQ(d.event.ActiveField, 0);
  EXPECT_EQ(d.event.EventInfo, key::kEnter);
  EXPECT_TRUE(session.ScriptDone());
}

}  // namespace
}  // namespace dialog_test

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/build.h"
#include "toolkit/console/box.h"
#include "toolkit/console/cursor.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/select.h"
#include "toolkit/dialog/tagitem.h"
#include "lists_fixture.h"
#include "pc/keycodes.h"

namespace {

constexpr std::uint16_t kSpace = 0x3920;

class SelectTest : public ListsTest {
 protected:
  SelectTest() {
    Select(FLD_DEFAULT, options, &s);
    s.Color = 0x1E;
    s.Prompt = "Speed:";
    s.PRow = 2;
    s.PCol = 3;
  }
  int Run(std::uint16_t key) {
    session.Key(key);
    return Select(FLD_RUN, options, &s);
  }
  // Three options on row 4, a fourth on row 6 in the first one's columns.
  ItemList options[5] = {{4, 10, "1200"}, {4, 20, "9600"}, {4, 30, "19200"}, {6, 10, "auto"}, {0, 0, nullptr}};
  SelectData s{};
};

TEST_F(SelectTest, DefaultAndOpen) {
  SelectData d;
  std::memset(&d, 0x44, sizeof d);
  EXPECT_EQ(Select(FLD_DEFAULT, options, &d), 0);
  EXPECT_EQ(d.Color, D_NColor);
  EXPECT_EQ(d.ExitKeys, sel_exit_keys);
  EXPECT_EQ(d.Prompt, nullptr);
  EXPECT_EQ(d.Position, 0);
  EXPECT_EQ(d.EventInfo, 0);
  const std::vector<std::uint16_t> keys(sel_exit_keys, sel_exit_keys + 6);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x0F09, 0x0F00, 0x011B, 0xE00D, 0x1C0D, 0}));
  d.Position = 2;
  d.EventInfo = 7;
  d.ExitKeys = nullptr;
  EXPECT_EQ(Select(FLD_OPEN, options, &d), 0);
  EXPECT_EQ(d.Position, 2);  // the choice survives
  EXPECT_EQ(d.EventInfo, 0);
  EXPECT_EQ(d.ExitKeys, sel_exit_keys);
}

TEST_F(SelectTest, PaintDrawsPromptMarksAndTexts) {
  pc::Memory(VC_Segment)[static_cast<std::uint16_t>((4 * 80 + 13) * 2)] = '#';
  s.Position = 1;
  EXPECT_EQ(Select(FLD_PAINT, options, &s), 4);
  EXPECT_EQ(s.Options, 4);
  EXPECT_EQ(Chars(2, 3, 6), "Speed:");
  EXPECT_EQ(Chars(4, 10, 8), "( )#1200");  // the cell between mark and text is not written
  EXPECT_EQ(Chars(4, 20, 3), "(\xFB)");
  EXPECT_EQ(Chars(4, 24, 4), "9600");
  EXPECT_EQ(Chars(6, 10, 8), "( ) auto");
  EXPECT_EQ(Attr(4, 20), 0x1E);
  EXPECT_EQ(Attr(2, 3), 0x1E);
}

TEST_F(SelectTest, TheChoiceGoesRoundTheRing) {
  Select(FLD_PAINT, options, &s);
  s.Position = 3;
  EXPECT_EQ(Run(key::kDown), EV_MOVED);
  EXPECT_EQ(s.Position, 0);
  EXPECT_EQ(Chars(4, 10, 3), "(\xFB)");
  EXPECT_EQ(Chars(6, 10, 3), "( )");
  EXPECT_EQ(Run(key::kUp), EV_MOVED);
  EXPECT_EQ(s.Position, 3);
  struct {
    std::uint16_t key;
    int by;
  } keys[] = {{key::kLeft, -1}, {key::Grey(key::kLeft), -1}, {key::Grey(key::kUp), -1},
              {key::kRight, 1}, {key::Grey(key::kRight), 1}, {key::Grey(key::kDown), 1}};
  for (auto k : keys) {
    const int before = s.Position;
    EXPECT_EQ(Run(k.key), EV_MOVED);
    EXPECT_EQ(s.Position, (before + k.by + 4) % 4) << k.key;
  }
  EXPECT_EQ(GetCurLine(), options[s.Position].Row);  // the cursor on the chosen mark
  EXPECT_EQ(GetCurCol(), options[s.Position].Col + 1);
}

TEST_F(SelectTest, ExitAndOtherKeys) {
  Select(FLD_PAINT, options, &s);
  s.Position = 2;
  for (std::uint16_t k : {key::kTab, key::kShiftTab, key::kEsc, key::kPadEnter, key::kEnter}) {
    EXPECT_EQ(Run(k), EV_EXITKEY);
    EXPECT_EQ(s.EventInfo, k);
    EXPECT_EQ(s.Position, 2);
  }
  EXPECT_EQ(Run(kSpace), EV_OTHERKEY);
  EXPECT_EQ(s.EventInfo, kSpace);
  const std::uint16_t keys[] = {key::kDown, 0};
  s.ExitKeys = keys;
  EXPECT_EQ(Run(key::kDown), EV_EXITKEY);
  EXPECT_EQ(s.Position, 2);
}

TEST_F(SelectTest, PressesChooseOptions) {
  Select(FLD_PAINT, options, &s);
  session.Mouse(mouse::kLeftPress, 23, 4);  // between mark and text of option 1
  EXPECT_EQ(Select(FLD_RUN, options, &s), EV_MOVED);
  EXPECT_EQ(s.Position, 1);
  EXPECT_EQ(MSE_LPress, 1);  // not cleared by the control
  EXPECT_EQ(Chars(4, 20, 3), "(\xFB)");
  MSE_LPress = 0;
  session.Mouse(mouse::kLeftRelease, 0, 0).Mouse(mouse::kLeftPress, 28, 4);  // past "9600"
  EXPECT_EQ(Select(FLD_RUN, options, &s), EV_MOUSEOUT);
  EXPECT_EQ(s.Position, 1);
  MSE_LPress = 0;
  session.Mouse(mouse::kLeftRelease, 0, 0).Mouse(mouse::kLeftPress, 13, 6);
  EXPECT_EQ(Select(FLD_RUN, options, &s), EV_MOVED);
  EXPECT_EQ(s.Position, 3);
}

TEST_F(SelectTest, MouseHitChoosesAtOnceAndTheEarlierOptionWins) {
  ItemList overlapping[] = {{4, 10, "long text here"}, {4, 15, "x"}, {0, 0, nullptr}};
  Select(FLD_PAINT, overlapping, &s);
  MSE_LPress = 0;  // the flag is not tested
  MSE_LpX = 16;
  MSE_LpY = 4;
  EXPECT_EQ(Select(FLD_MOUSEHIT, overlapping, &s), EV_MOUSEHIT);
  EXPECT_EQ(s.Position, 0);
  MSE_LpX = 29;  // option 0 ends at 10 + 14 + 4 - 1 = 27
  EXPECT_EQ(Select(FLD_MOUSEHIT, overlapping, &s), EV_MOUSEOUT);
  s.Position = 0;
  Select(FLD_PAINT, options, &s);
  MSE_LpX = 18;
  MSE_LpY = 4;
  EXPECT_EQ(Select(FLD_MOUSEHIT, options, &s), EV_MOUSEOUT);  // between two options
  EXPECT_EQ(s.Position, 0);
  MSE_LpX = 31;
  EXPECT_EQ(Select(FLD_MOUSEHIT, options, &s), EV_MOUSEHIT);
  EXPECT_EQ(s.Position, 2);
  EXPECT_EQ(Chars(4, 30, 3), "( )");  // no repaint
}

class TagItemTest : public ListsTest {
 protected:
  TagItemTest() {
    TagItem(FLD_DEFAULT, &t);
    t.Color = 0x1B;
    t.Row = 8;
    t.Col = 5;
    t.String = "Beep";
  }
  TagItemData t{};
};

TEST_F(TagItemTest, DefaultOpenAndPaint) {
  TagItemData d;
  std::memset(&d, 0x44, sizeof d);
  EXPECT_EQ(TagItem(FLD_DEFAULT, &d), 0);
  EXPECT_EQ(d.Color, D_NColor);
  EXPECT_EQ(d.TagFl, 0);
  EXPECT_EQ(d.String, nullptr);
  EXPECT_EQ(d.ExitKeys, tag_exit_keys);
  const std::vector<std::uint16_t> keys(tag_exit_keys, tag_exit_keys + 6);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x011B, 0x0F09, 0x0F00, 0xE00D, 0x1C0D, 0}));
  t.TagFl = 1;
  t.EventInfo = 3;
  t.ExitKeys = nullptr;
  EXPECT_EQ(TagItem(FLD_OPEN, &t), 0);
  EXPECT_EQ(t.TagFl, 1);
  EXPECT_EQ(t.EventInfo, 0);
  EXPECT_EQ(t.ExitKeys, tag_exit_keys);
  pc::Memory(VC_Segment)[static_cast<std::uint16_t>((8 * 80 + 8) * 2)] = '#';
  EXPECT_EQ(TagItem(FLD_PAINT, &t), 0);
  EXPECT_EQ(Chars(8, 5, 8), "(\xFB)#Beep");
  EXPECT_EQ(Attr(8, 5), 0x1B);
  t.TagFl = 0;
  TagItem(FLD_PAINT, &t);
  EXPECT_EQ(Chars(8, 5, 3), "( )");
  t.TagFl = 2;  // nonzero shows as set
  TagItem(FLD_PAINT, &t);
  EXPECT_EQ(Chars(8, 5, 3), "(\xFB)");
  EXPECT_EQ(TagItem(42, &t), 0);
}

// The setup build goes on after a toggle; the launcher's ends the run.
TEST_F(TagItemTest, SpaceTogglesAndTheBuildDecidesTheEnd) {
  if (build::kLauncher) {
    session.Key(kSpace);
    EXPECT_EQ(TagItem(FLD_RUN, &t), EV_MOVED);
    EXPECT_EQ(t.TagFl, 1);
    EXPECT_EQ(Chars(8, 5, 3), "(\xFB)");
    session.Key(kSpace);
    EXPECT_EQ(TagItem(FLD_RUN, &t), EV_MOVED);
    EXPECT_EQ(t.TagFl, 0);
  } else {
    int seenOn = -1;
    session.Key(kSpace).Then([&] { seenOn = headless::CharAt(8, 6); }).Key(kSpace).Key(key::kEnter);
    EXPECT_EQ(TagItem(FLD_RUN, &t), EV_EXITKEY);
    EXPECT_EQ(seenOn, 0xFB);  // the first Space repainted and the run went on
    EXPECT_EQ(t.TagFl, 0);
    EXPECT_EQ(Chars(8, 5, 3), "( )");
  }
  EXPECT_EQ(t.EventInfo, build::kLauncher ? 0 : key::kEnter);
}

TEST_F(TagItemTest, TwoBecomesThree) {
  t.TagFl = 2;
  session.Key(kSpace).Key(key::kEsc);
  TagItem(FLD_RUN, &t);
  EXPECT_EQ(t.TagFl, 3);
  EXPECT_EQ(Chars(8, 5, 3), "(\xFB)");
}

TEST_F(TagItemTest, ExitOtherKeysAndSpaceAsExitKey) {
  session.Key(key::kEnter);
  EXPECT_EQ(TagItem(FLD_RUN, &t), EV_EXITKEY);
  EXPECT_EQ(t.EventInfo, key::kEnter);
  EXPECT_EQ(t.TagFl, 0);
  pc::Memory(VC_Segment)[static_cast<std::uint16_t>((8 * 80 + 5) * 2)] = '#';
  session.Key(key::kF1);
  EXPECT_EQ(TagItem(FLD_RUN, &t), EV_OTHERKEY);
  EXPECT_EQ(t.EventInfo, key::kF1);
  EXPECT_EQ(Chars(8, 5, 1), "(");  // repainted
  const std::uint16_t keys[] = {kSpace, 0};
  t.ExitKeys = keys;
  session.Key(kSpace);
  EXPECT_EQ(TagItem(FLD_RUN, &t), EV_EXITKEY);
  EXPECT_EQ(t.TagFl, 0);
}

TEST_F(TagItemTest, PressesOnTheItemToggle) {
  // The cell between mark and text, and the last cell of the text.
  for (int col : {8, 12}) {
    const int before = t.TagFl;
    session.Mouse(mouse::kLeftPress, col, 8);
    if (!build::kLauncher) session.Key(key::kEsc);
    const int r = TagItem(FLD_RUN, &t);
    EXPECT_EQ(r, build::kLauncher ? EV_MOVED : EV_EXITKEY);
    EXPECT_EQ(t.TagFl, before ^ 1) << col;
    EXPECT_EQ(MSE_LPress, 0);
  }
  session.Mouse(mouse::kLeftPress, 13, 8);  // past the text
  EXPECT_EQ(TagItem(FLD_RUN, &t), EV_MOUSEOUT);
  EXPECT_EQ(MSE_LPress, 1);  // left for the dialog's search
  EXPECT_EQ(TagItem(FLD_MOUSEHIT, &t), EV_MOUSEOUT);
  MSE_LpX = 5;
  EXPECT_EQ(TagItem(FLD_MOUSEHIT, &t), EV_MOUSEHIT);
  MSE_LPress = 0;  // the flag is not tested
  EXPECT_EQ(TagItem(FLD_MOUSEHIT, &t), EV_MOUSEHIT);
  MSE_LpY = 9;
  EXPECT_EQ(TagItem(FLD_MOUSEHIT, &t), EV_MOUSEOUT);
}

}  // namespace

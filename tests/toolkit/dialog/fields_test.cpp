#include "toolkit/dialog/fields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "pc/heap.h"

namespace {

class FieldsTest : public EditorTest {
 protected:
  FieldsTest() {
    for (auto& b : bufs) b.fill(0);
    for (int i = 0; i < 3; ++i) {
      form[i] = InputFields{4 + 2 * i, 2, prompts[i], 4 + 2 * i, 20, bufs[i].data(), 6, CT_ANY, nullptr, nullptr};
    }
  }
  int Run(int count = 3) { return Fields(0x1E, 0x4F, count, form, key::kF10, key::kF1); }
  std::string Buf(int i) const { return bufs[i].data(); }

  const char* prompts[3] = {"One:", "Two:", "Three:"};
  std::array<std::array<char, 16>, 3> bufs{};
  InputFields form[3];
};

TEST_F(FieldsTest, AcceptKeyGivesOneEscMinusOneBuffersKeptBoth) {
  session.Text("ab").Key(key::kTab).Text("12").Key(key::kF10);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Buf(0), "ab");
  EXPECT_EQ(Buf(1), "12");
  session.Key(key::kTab).Text("xy").Key(key::kEsc);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Buf(0), "ab");
  EXPECT_EQ(Buf(1), "xy");  // overwritten from the start: each form opens its fields afresh
  EXPECT_TRUE(session.ScriptDone());
}

TEST_F(FieldsTest, FocusMovesRoundTheForm) {
  // Next: Tab, Enter, Down; previous: Shift-Tab, Up; both wrap.
  session.Key(key::kShiftTab).Text("c")   // wraps to the last
      .Key(key::kEnter).Text("a")         // Enter after the last: the first
      .Key(key::kDown).Text("b")
      .Key(key::kUp).Key(key::kUp).Text("C")  // back over the first to the last
      .Key(key::kTab).Key(key::Grey(key::kDown)).Key(key::kF10);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Buf(0), "a");
  EXPECT_EQ(Buf(1), "b");
  EXPECT_EQ(Buf(2), "cC");
}

TEST_F(FieldsTest, TypingIntoTheLastPositionMovesOn) {
  form[0].MaxChar = 3;
  session.Text("abcd").Key(key::kRight).Text("e").Key(key::kF10);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Buf(0), "abc");
  EXPECT_EQ(Buf(1), "d");  // Right at the end of the text moved on too
  EXPECT_EQ(Buf(2), "e");
}

int NotEmpty(InputFields* f) { return f->FieldBuffer[0] != 0; }

TEST_F(FieldsTest, RefusingCheckKeepsTheFocusButNotAtEsc) {
  form[0].Checkf = NotEmpty;
  session.Key(key::kTab).Key(key::kF10).Key(key::kDown).Text("z").Key(key::kTab).Text("q").Key(key::kF10);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Buf(0), "z");
  EXPECT_EQ(Buf(1), "q");
  bufs[0].fill(0);
  session.Key(key::kEsc);
  EXPECT_EQ(Run(), -1);
}

std::vector<InputFields*> helped;
void Help(InputFields* f) { helped.push_back(f); }

TEST_F(FieldsTest, HelpKeyCallsTheFieldsHelp) {
  helped.clear();
  form[1].Helpf = Help;
  session.Key(key::kF1).Text("a").Key(key::kTab).Key(key::kF1).Text("b").Key(key::kF10);
  EXPECT_EQ(Run(), 1);
  ASSERT_EQ(helped.size(), 1u);
  EXPECT_EQ(helped[0], &form[1]);
  EXPECT_EQ(Buf(0), "a");  // F1 without a help function changed nothing
  EXPECT_EQ(Buf(1), "b");  // and with one the focus stayed
}

TEST_F(FieldsTest, InsertModeStartsFromFInsertAndCarriesOver) {
  std::strcpy(bufs[0].data(), "abc");
  std::strcpy(bufs[1].data(), "abc");
  session.Text("x").Key(key::kIns).Text("y").Key(key::kTab).Text("z").Key(key::kF10);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Buf(0), "xybc");  // x over the a, then y inserted
  EXPECT_EQ(Buf(1), "zabc");  // insert mode carried to the next field
  F_Insert = 1;
  std::strcpy(bufs[2].data(), "12");
  session.Key(key::kShiftTab).Text("0").Key(key::kF10);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Buf(2), "012");
}

TEST_F(FieldsTest, BeepAtUnusedKeysWhenSwitchedOn) {
  F_Beep = 1;
  session.Key(key::F(2)).Key(key::kUp).Text("a").Key(key::kF10);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Buf(0), "a");  // Up beeped and kept the focus
  int tones = 0;
  const auto& w = session.PortWrites();
  for (std::size_t i = 0; i + 2 < w.size(); ++i)
    if (w[i] == std::pair<std::uint16_t, std::uint8_t>{0x43, 0xB6} && w[i + 1].second == 0x98 && w[i + 2].second == 0x0A)
      ++tones;
  EXPECT_EQ(tones, 2);
  EXPECT_EQ(pc::LiveAllocations(), 0);
}

TEST_F(FieldsTest, WithoutBeepUnusedKeysDoNothing) {
  session.Key(key::F(2)).Text("a").Key(key::kF10);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Buf(0), "a");
  EXPECT_TRUE(session.PortWrites().empty());
}

TEST_F(FieldsTest, PaintsPromptsAndFieldsInTheFormColours) {
  std::strcpy(bufs[1].data(), "val");
  bool looked = false;
  const headless::Image before = headless::ScreenImage();
  session.Then([&] {
    looked = true;
    EXPECT_EQ(Ch(6, 2), 'T');
    EXPECT_EQ(Attr(6, 2), 0x1E);
    EXPECT_EQ(Ch(6, 20), 'v');
    for (int j = 0; j < 6; ++j) EXPECT_EQ(Attr(6, 20 + j), 0x4F) << j;
    EXPECT_EQ(headless::ScreenImage()[(6 * 80 + 26) * 2 + 1], before[(6 * 80 + 26) * 2 + 1]);
    EXPECT_EQ(bios::GetCursor(0).row, 4);
    EXPECT_EQ(bios::GetCursor(0).col, 20);
  }).Key(key::kEsc);
  SetCurPos(24, 70);
  const std::uint16_t shape = Shape();
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(looked);
  // The cursor as it was.
  EXPECT_EQ(bios::GetCursor(0).row, 24);
  EXPECT_EQ(bios::GetCursor(0).col, 70);
  EXPECT_EQ(Shape(), shape);
}

TEST_F(FieldsTest, NoMemoryPaintsNothingAndKeepsNothing) {
  for (int allowed : {0, 1}) {
    const headless::Image before = headless::ScreenImage();
    const long live = pc::LiveAllocations();
    pc::FailAllocationsAfter(allowed);
    EXPECT_EQ(Run(), -1) << allowed;
    pc::FailAllocationsAfter(-1);
    EXPECT_EQ(pc::LiveAllocations(), live) << allowed;
    EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "") << allowed;
    EXPECT_EQ(session.Waits(), 0);
  }
}

// A form the script leaves waiting ends in the headless front's exception:
// its blocks are freed, the cursor is as it was, and neither the form nor
// its dialog left an entry on the cursor stack.
TEST_F(FieldsTest, AFormLeftByAnExceptionLeavesNothingBehind) {
  SetCurPos(24, 70);
  const std::uint16_t shape = Shape();
  const long live = pc::LiveAllocations();
  EXPECT_THROW(Run(), headless::ScriptExhausted);
  EXPECT_EQ(pc::LiveAllocations(), live);
  EXPECT_EQ(bios::GetCursor(0).row, 24);
  EXPECT_EQ(bios::GetCursor(0).col, 70);
  EXPECT_EQ(Shape(), shape);
  EXPECT_EQ(PopCursor(), -1);
}

}  // namespace

// ToolkitReset: what the calls changed goes back to its start values, and
// what the toolkit held on the heap is freed.
#include "toolkit/toolkit_reset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "toolkit/console/box.h"
#include "toolkit/console/cursor.h"
#include "toolkit/console/scr.h"
#include "toolkit/console/shadow.h"
#include "toolkit/console/video.h"
#include "toolkit/dialog/calendar.h"
#include "toolkit/dialog/fields.h"
#include "toolkit/dialog/listwnd.h"
#include "toolkit/dialog/scrwnd.h"
#include "fronts/headless/headless.h"
#include "fronts/headless/headless_screen.h"
#include "toolkit/input/getext.h"
#include "toolkit/input/getkey.h"
#include "toolkit/input/keyb.h"
#include "toolkit/input/macro.h"
#include "pc/heap.h"
#include "pc/keycodes.h"
#include "toolkit/toolkit_fixture.h"
#include "toolkit/util/bin2asc.h"

namespace {

class ToolkitResetTest : public ToolkitTest {
 protected:
  headless::Session session;
};

void Nothing() {}

TEST_F(ToolkitResetTest, FreesTheSavedScreensAndTheMacroLayersLists) {
  const long before = pc::LiveAllocations();
  std::uint16_t body[] = {key::ForAscii('a'), key::F(3), 0};
  std::uint16_t inner[] = {key::ForAscii('b'), 0};
  ASSERT_EQ(ScrPush(), 0);
  ASSERT_EQ(ScrPush(), 0);
  ASSERT_EQ(MCR_RegisterMacro(key::F(2), 3, body), 0);
  ASSERT_EQ(MCR_RegisterTrapKey(key::F(9), Nothing), 0);
  MCR_Play(body);
  MCR_Play(inner);  // the first playback waits on the play stack
  ASSERT_GT(pc::LiveAllocations(), before);
  ToolkitReset();
  EXPECT_EQ(pc::LiveAllocations(), before);
  EXPECT_EQ(ScrPop(1), 3);
  EXPECT_EQ(MCR_MacroExist(key::F(2)), 0);
  session.Keys({key::F(9), key::F(2)});
  EXPECT_EQ(GetKey(), key::F(9));  // no trap, no playback, no macro
  EXPECT_EQ(GetKey(), key::F(2));
}

TEST_F(ToolkitResetTest, PutsWhatTheCallsChangedBack) {
  SetUserBox('1', '2', '3', '4', '5', '6', '7', '8');
  SetUserBoxLine('a', 'b', 'c', 'd');
  SetShadowColor(0x4E);
  SetDialogColor(0x17, 0x71, 0x1F);
  SetBin2AsciiDel('.');
  ListWindow(LW_BARCHARS, nullptr, 0xB2, 0x04);
  ScrollWindow(SW_BARCHARS, nullptr, 0xB2, 0x04);
  Calendar(CAL_SHADOWON, nullptr);
  F_Insert = 1;
  GE_CharTable = 2;
  CheckEnhancedKeyb();
  VideoConfig();
  ASSERT_EQ(PushCursor(), 0);
  MCR_MacroDisable();

  ToolkitReset();
  EXPECT_EQ(VC_Segment, 0);  // the next write detects afresh
  EXPECT_EQ(PopCursor(), -1);
  EXPECT_EQ(D_NColor, 0x07);
  EXPECT_EQ(D_RColor, 0x70);
  EXPECT_EQ(D_HColor, 0x0F);
  char text[15];
  EXPECT_EQ(std::string(Bin2Ascii(1234567, text)), "1,234,567");
  EXPECT_EQ(lw_bar_char, 0xB0);
  EXPECT_EQ(lw_thumb_char, 0xDB);
  EXPECT_EQ(sw_bar_char, 0xB0);
  EXPECT_EQ(sw_thumb_char, 0xDB);
  EXPECT_EQ(cal_shadow, 0);
  EXPECT_EQ(F_Insert, 0);
  EXPECT_EQ(GE_CharTable, 0);
  EXPECT_EQ(KB_Enhanced, 0);
  // The user frame and its junctions as at the start; the shadow complements.
  Cls(0x1F, 0, 0, 24, 79);
  Box(0x07, kUserFrame, 1, 1, 3, 5);
  DrawBoxLine(0x07, kUserFrame, 2, 1, 2, 5);
  Shadow(0, 1, 1, 3, 5);
  EXPECT_EQ(headless::RowText(1).substr(1, 5), "+---+");
  EXPECT_EQ(headless::RowText(2).substr(1, 5), "+---+");
  EXPECT_EQ(headless::RowText(3).substr(1, 5), "+---+");
  EXPECT_EQ(headless::AttrAt(2, 6), 0x60);  // 0x1F complemented, not 0x4E
  // Macro keys act again.
  std::uint16_t body[] = {key::ForAscii('m'), 0};
  ASSERT_EQ(MCR_RegisterMacro(key::F(3), 2, body), 0);
  session.Key(key::F(3));
  EXPECT_EQ(GetKey(), key::ForAscii('m'));
  MCR_UnRegisterMacro(key::F(3));
}

}  // namespace

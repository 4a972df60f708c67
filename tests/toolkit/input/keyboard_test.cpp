// The direct keyboard calls and the plain path of KeyReady/GetKey.
#include <gtest/gtest.h>

#include <cstdint>

#include "fronts/headless/headless.h"
#include "toolkit/input/getkey.h"
#include "toolkit/input/keyb.h"
#include "toolkit/input/macro.h"
#include "pc/bios_keyboard.h"
#include "pc/keycodes.h"
#include "pc/memory.h"
#include "toolkit/toolkit_fixture.h"

namespace {

class Keyboard : public ToolkitTest {
 protected:
  static void Type(std::initializer_list<std::uint16_t> words) {
    for (std::uint16_t w : words) keyboard::Push(w);
  }

  headless::Session session;
};

TEST_F(Keyboard, KeyReadyOfZeroWordRemovesItAndAnswersNone) {
  Type({0x0000, key::ForAscii('a')});
  EXPECT_EQ(_KeyReady(), 0);
  EXPECT_EQ(_KeyReady(), key::ForAscii('a'));
  EXPECT_EQ(_KeyReady(), key::ForAscii('a')) << "a peek leaves the key waiting";
  EXPECT_EQ(_GetKey(), key::ForAscii('a'));
  EXPECT_TRUE(keyboard::Empty());
}

TEST_F(Keyboard, GetKeyOfTheBiosHandsOnAZeroWord) {
  Type({0x0000});
  EXPECT_EQ(_GetKey(), 0);
}

TEST_F(Keyboard, KeyReadyLeavesTheKeyForGetKey) {
  Type({key::kF1});
  EXPECT_EQ(KeyReady(), key::kF1);
  EXPECT_EQ(KeyReady(), key::kF1);
  EXPECT_EQ(GetKey(), key::kF1);
  EXPECT_TRUE(keyboard::Empty());
}

TEST_F(Keyboard, GetKeyReadsPastZeroWords) {
  Type({0x0000, 0x0000, key::kEsc});
  EXPECT_EQ(GetKey(), key::kEsc);
}

TEST_F(Keyboard, GetKeyWaitsForTheNextKey) {
  session.Keys({0x0000, key::kEnter});
  EXPECT_EQ(GetKey(), key::kEnter);
  EXPECT_TRUE(session.ScriptDone());
}

TEST_F(Keyboard, GetKeyWithNothingComingFailsInsteadOfHanging) {
  EXPECT_THROW(GetKey(), headless::ScriptExhausted);
}

// A stored key as the standard and the enhanced functions give it.
struct Form {
  std::uint16_t stored, standard, enhanced;
};

class KeyForms : public Keyboard, public ::testing::WithParamInterface<Form> {};

TEST_P(KeyForms, StandardAndEnhancedFunctions) {
  const Form form = GetParam();
  for (const int setting : {0, 1, 2, -1}) {
    KB_Enhanced = static_cast<std::int16_t>(setting);
    const std::uint16_t expected = setting == 1 ? form.enhanced : form.standard;
    Type({form.stored});
    EXPECT_EQ(_KeyReady(), expected) << "KB_Enhanced " << setting;
    EXPECT_EQ(_GetKey(), expected) << "KB_Enhanced " << setting;
  }
}

INSTANTIATE_TEST_SUITE_P(
    GreyAndMainKeys, KeyForms,
    ::testing::Values(Form{key::Grey(key::kLeft), key::kLeft, key::Grey(key::kLeft)},
                      Form{key::Grey(key::kHome), key::kHome, key::Grey(key::kHome)},
                      Form{key::Grey(key::kDel), key::kDel, key::Grey(key::kDel)},
                      Form{key::Grey(key::kCtrlRight), key::kCtrlRight, key::Grey(key::kCtrlRight)},
                      Form{key::kPadEnter, key::kEnter, key::kPadEnter},
                      Form{key::kLeft, key::kLeft, key::kLeft}, Form{key::kEsc, key::kEsc, key::kEsc}));

TEST_F(Keyboard, StandardFunctionsSkipKeysOnlyAnEnhancedKeyboardHas) {
  Type({key::kF11, key::ForAscii('x')});
  EXPECT_EQ(_KeyReady(), key::ForAscii('x'));
  EXPECT_EQ(_GetKey(), key::ForAscii('x'));
  KB_Enhanced = 1;
  Type({key::kF12});
  EXPECT_EQ(_GetKey(), key::kF12);
}

TEST_F(Keyboard, KeyStatusOfStandardAndEnhancedFunctions) {
  keyboard::SetShiftFlags(0x0483);  // extended flags 04h; Insert, right Shift, left Shift
  EXPECT_EQ(KeyStatus() & 0xFF, 0x83);
  KB_Enhanced = 1;
  EXPECT_EQ(KeyStatus(), 0x0483);
}

struct Detection {
  bool enhancedKeyboard;
  std::uint16_t shiftFlags;
  int expected;
};

class EnhancedDetection : public ToolkitTestWithParam<Detection> {};

TEST_P(EnhancedDetection, AnswersAndStores) {
  const Detection d = GetParam();
  pc::Settings settings;
  settings.enhancedKeyboard = d.enhancedKeyboard;
  headless::Session session(settings);
  keyboard::SetShiftFlags(d.shiftFlags);
  KB_Enhanced = 7;
  EXPECT_EQ(CheckEnhancedKeyb(), d.expected);
  EXPECT_EQ(KB_Enhanced, d.expected);
}

INSTANTIATE_TEST_SUITE_P(
    FlagAndShiftWords, EnhancedDetection,
    ::testing::Values(Detection{true, 0x0000, 1}, Detection{true, 0x0060, 1},  // Num and Caps Lock on
                      Detection{false, 0x0000, 0},
                      // 12h's extended flags differ from what 02h leaves in AH
                      Detection{true, 0x0100, 0}));

TEST_F(Keyboard, EnhancedDetectionReadsTheBiosFlag) {
  pc::bda::SetByte(pc::bda::kKeyboardFlags, 0xEF);  // everything but bit 4
  EXPECT_EQ(CheckEnhancedKeyb(), 0);
  pc::bda::SetByte(pc::bda::kKeyboardFlags, 0x10);
  EXPECT_EQ(CheckEnhancedKeyb(), 1);
}

TEST_F(Keyboard, ClearKeyBufOnAnEmptyBufferReturnsAtOnce) {
  session.Key(key::ForAscii('a'));
  EXPECT_EQ(ClearKeyBuf(), 0);
  EXPECT_FALSE(session.ScriptDone()) << "one look must not wait for the next key";
  EXPECT_EQ(GetKey(), key::ForAscii('a'));
}

TEST_F(Keyboard, ClearKeyBufEmptiesTheTypeAhead) {
  Type({key::ForAscii('a'), key::kF1, key::Grey(key::kUp)});
  EXPECT_EQ(ClearKeyBuf(), 0);
  EXPECT_TRUE(keyboard::Empty());
}

TEST_F(Keyboard, ClearKeyBufGoesOnPastAZeroWord) {
  for (const int setting : {0, 1}) {
    KB_Enhanced = static_cast<std::int16_t>(setting);
    Type({0x0000, key::ForAscii('a'), key::kF1});
    EXPECT_EQ(ClearKeyBuf(), 0);
    EXPECT_TRUE(keyboard::Empty()) << "KB_Enhanced " << setting;
    keyboard::Clear();
  }
}

TEST_F(Keyboard, ClearKeyBufLeavesAPlayingMacro) {
  const std::uint16_t keys[] = {key::ForAscii('m'), 0};
  MCR_Play(keys);
  Type({key::ForAscii('z')});
  ClearKeyBuf();
  EXPECT_TRUE(keyboard::Empty());
  EXPECT_EQ(KeyReady(), key::ForAscii('m'));
  EXPECT_EQ(GetKey(), key::ForAscii('m'));
  session.Key(key::ForAscii('k'));
  EXPECT_EQ(GetKey(), key::ForAscii('k'));
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/build.h"
#include "editor_fixture.h"

namespace {

constexpr int kRow = 5, kCol = 10;

class LineEditorTest : public EditorTest {
 protected:
  // A fresh record on the fixture's buffer, opened.
  void Make(const char* text, std::uint16_t size = 40, std::uint16_t length = 40, const char* format = nullptr) {
    buf.fill(0);
    std::strcpy(buf.data(), text);
    LineEditor(FLD_DEFAULT, &r);
    r.Buffer = buf.data();
    r.FSize = size;
    r.FLength = length;
    r.FRow = kRow;
    r.FCol = kCol;
    r.FormatC = format;
    LineEditor(FLD_OPEN, &r);
  }
  int Key(std::uint16_t k) { return LineEditor(LE_KEY, &r, k); }
  int Type(char c) { return Key(key::ForAscii(static_cast<unsigned char>(c))); }
  int Request(int request, unsigned arg = 0) { return LineEditor(request, &r, arg); }
  std::string Text() const { return buf.data(); }
  // Every byte after the text, up to and including Buffer[FSize], is 0.
  bool TailIsZero() const {
    for (std::size_t i = std::strlen(buf.data()); i <= r.FSize; ++i)
      if (buf[i] != 0) return false;
    return true;
  }
  std::string FieldCells() const {
    std::string s;
    for (int j = 0; j < r.FLength; ++j) s += static_cast<char>(Ch(kRow, kCol + j));
    return s;
  }

  std::array<char, 64> buf{};
  LineEditorData r{};
};

TEST_F(LineEditorTest, DefaultsFillTheWholeRecord) {
  std::memset(&r, 0x5A, sizeof r);
  EXPECT_EQ(LineEditor(FLD_DEFAULT, &r), 0);
  EXPECT_EQ(r.PColor, 0x07);
  EXPECT_EQ(r.PRow, 0);
  EXPECT_EQ(r.PCol, 0);
  EXPECT_EQ(r.Prompt, nullptr);
  EXPECT_EQ(r.FColor, 0x70);
  EXPECT_EQ(r.FRow, 0);
  EXPECT_EQ(r.FCol, 0);
  EXPECT_EQ(r.FLength, 40);
  EXPECT_EQ(r.FSize, 40);
  EXPECT_EQ(r.CType, 1);
  EXPECT_EQ(r.MaskFn, 0);
  EXPECT_EQ(r.MaskArray, nullptr);
  ASSERT_NE(r.Buffer, nullptr);
  EXPECT_EQ(r.FormatC, nullptr);
  ASSERT_NE(r.ExitKeys, nullptr);
  const std::uint16_t keys[] = {0x0F00, 0x0F09, 0x011B, 0xE00D, 0x1C0D, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.ExitKeys[i], keys[i]) << i;
  EXPECT_EQ(r.InsFlag, 1);
  EXPECT_EQ(r.InsertCur, 2);
  EXPECT_EQ(r.TypeOverCur, 1);
  EXPECT_EQ(r.CPaint, 0);
  EXPECT_EQ(r.StartPos + r.EndPos + r.EventInfo + r.Position + r.Scroll + r.Edited, 0);

  // Records without a buffer of their own share the module's 41 bytes.
  LineEditorData other;
  LineEditor(FLD_DEFAULT, &other);
  EXPECT_EQ(other.Buffer, r.Buffer);
  LineEditor(LE_CLEAR, &r);
  for (int i = 0; i <= 40; ++i) EXPECT_EQ(r.Buffer[i], 0);
}

TEST_F(LineEditorTest, OpenResetsTheRunState) {
  Make("hello");
  r.ExitKeys = nullptr;
  r.StartPos = 2, r.EndPos = 3, r.EventInfo = 9, r.Position = 4, r.Scroll = 1, r.Edited = 1;
  EXPECT_EQ(Request(FLD_OPEN), 0);
  ASSERT_NE(r.ExitKeys, nullptr);
  EXPECT_EQ(r.ExitKeys[0], 0x0F00);
  EXPECT_EQ(r.StartPos + r.EndPos + r.EventInfo + r.Position + r.Scroll + r.Edited, 0);
  const std::uint16_t mine[] = {key::kF10, 0};
  r.ExitKeys = mine;
  Request(FLD_OPEN);
  EXPECT_EQ(r.ExitKeys, mine);
}

TEST_F(LineEditorTest, TypingFillsASmallBuffer) {
  Make("", 5, 5);
  for (char c : std::string("abcd")) EXPECT_EQ(Type(c), EV_MOVED) << c;
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(r.Position, 4);
  EXPECT_EQ(Type('e'), EV_ATEND);
  EXPECT_EQ(Text(), "abcde");
  EXPECT_EQ(r.Position, 4);
  EXPECT_EQ(r.Edited, 1);
  EXPECT_TRUE(TailIsZero());
}

TEST_F(LineEditorTest, InsertIntoAFullBufferPushesTheLastOut) {
  Make("abcde", 5, 5);
  EXPECT_EQ(Type('x'), EV_NOROOM);
  EXPECT_EQ(Text(), "xabcd");
  EXPECT_EQ(r.Position, 1);
  // Into the last slot: the cursor cannot advance.
  Request(LE_GOTO, 5);
  EXPECT_EQ(Type('y'), EV_ATEND);
  EXPECT_EQ(Text(), "xabcy");
}

TEST_F(LineEditorTest, OvertypeReplacesAndAppends) {
  Make("abc", 10, 10);
  r.InsFlag = 0;
  EXPECT_EQ(Type('X'), EV_MOVED);
  EXPECT_EQ(Text(), "Xbc");
  Request(LE_END);
  EXPECT_EQ(Type('d'), EV_MOVED);
  EXPECT_EQ(Text(), "Xbcd");
  EXPECT_TRUE(TailIsZero());
  Make("abcde", 5, 5);
  r.InsFlag = 0;
  Request(LE_END);
  EXPECT_EQ(r.Position, 4);
  EXPECT_EQ(Type('Z'), EV_ATEND);
  EXPECT_EQ(Text(), "abcdZ");
}

TEST_F(LineEditorTest, ABufferWithoutRoomTakesNothing) {
  // FSize 0 (a form field of MaxChar 0): the one byte is the end mark, and
  // every move keeps the cursor on it.
  Make("", 0, 0);
  std::vector<char> bytes = {0, 'Z'};  // the end mark, and a byte the editor must not write
  r.Buffer = bytes.data();              // on the heap, so a sanitizer sees a read before it
  for (bool insert : {true, false}) {
    r.InsFlag = insert;
    EXPECT_EQ(Type('a'), EV_ATEND);
    EXPECT_EQ(Request(LE_CHAR, key::ForAscii('b')), EV_ATEND);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(r.Position, 0);
  }
  EXPECT_EQ(r.Edited, 0);
  for (std::uint16_t k : {key::kEnd, key::kCtrlRight, key::kCtrlLeft, key::kHome, key::kRight, key::kLeft}) {
    Key(k);
    EXPECT_EQ(r.Position, 0) << k;
    EXPECT_EQ(r.Scroll, 0) << k;
  }
  EXPECT_EQ(Request(LE_END), 0);
  EXPECT_EQ(r.Position, 0);
  EXPECT_EQ(Request(LE_GOTO, 1), LE_REFUSED);
  EXPECT_EQ(Request(LE_DELETE), EV_NODELETE);
  EXPECT_EQ(Request(LE_OPENGAP), EV_NOROOM);
  r.FormatC = "/";
  EXPECT_EQ(Request(LE_OPENGAP), 0);
  EXPECT_EQ(Request(LE_PAINTFIELD), 0);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 'Z');
}

TEST_F(LineEditorTest, DeleteAndBackspace) {
  Make("abc", 10, 10);
  Request(LE_END);
  EXPECT_EQ(Key(key::kDel), EV_NODELETE);
  EXPECT_EQ(Request(LE_DELETE), EV_NODELETE);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(r.Edited, 0);
  Request(LE_HOME);
  EXPECT_EQ(Key(key::kBackspace), EV_ATSTART);
  EXPECT_EQ(Text(), "abc");
  Request(LE_RIGHT);
  EXPECT_EQ(Key(key::Grey(key::kDel)), 0);  // nothing moved: no event
  EXPECT_EQ(Text(), "ac");
  EXPECT_TRUE(TailIsZero());
  EXPECT_EQ(Key(key::kBackspace), EV_MOVED);
  EXPECT_EQ(Text(), "c");
  EXPECT_EQ(r.Position, 0);
  EXPECT_EQ(r.Edited, 1);
}

TEST_F(LineEditorTest, DeleteInTheMiddleKeepsTheRunGoing) {
  Make("abc", 10, 10);
  session.Keys({key::kDel, key::kDel, key::kTab});
  EXPECT_EQ(Request(FLD_RUN), EV_EXITKEY);
  EXPECT_EQ(r.EventInfo, key::kTab);
  EXPECT_EQ(Text(), "c");
}

TEST_F(LineEditorTest, FormatCharactersDivideTheText) {
  Make("12/31/99", 8, 8, "/");
  Request(LE_GOTO, 2);
  EXPECT_EQ(Key(key::kRight), EV_MOVED);
  EXPECT_EQ(r.Position, 3);  // over the slash
  EXPECT_EQ(Key(key::kDel), 0);
  EXPECT_EQ(Text(), "12/1 /99");
  EXPECT_EQ(Key(key::kLeft), EV_MOVED);
  EXPECT_EQ(r.Position, 1);  // back over the slash

  Make("12/31/99", 8, 8, "/");
  Request(LE_GOTO, 4);
  EXPECT_EQ(Type('7'), EV_MOVED);
  EXPECT_EQ(Text(), "12/73/99");  // the 1 pushed out of its segment
  EXPECT_EQ(r.Position, 4);
  EXPECT_EQ(Type('8'), EV_MOVED);
  EXPECT_EQ(Text(), "12/78/99");
  EXPECT_EQ(r.Position, 6);  // over the second slash
  EXPECT_EQ(Request(LE_GOTO, 6), LE_REFUSED);  // a format character
  EXPECT_EQ(Request(LE_OPENGAP), 0);  // never "no room" with a template
}

TEST_F(LineEditorTest, FormatCharacterAtTheStart) {
  Make("/12", 10, 10, "/");
  Request(LE_GOTO, 3);
  EXPECT_EQ(Key(key::kHome), EV_MOVED);
  EXPECT_EQ(r.Position, 0);  // Home stops on it
  session.Key(key::kTab);
  EXPECT_EQ(Request(FLD_RUN), EV_EXITKEY);
  EXPECT_EQ(r.Position, 1);  // a run starts off it
  EXPECT_EQ(Key(key::kLeft), EV_ATSTART);
}

TEST_F(LineEditorTest, WindowScrollsWithTheCursor) {
  Make("abcdefghijklmnopqrstuvwxyz0123", 40, 10);
  Request(LE_GOTO, 10);
  EXPECT_EQ(r.Position, 9);
  EXPECT_EQ(r.Scroll, 0);
  EXPECT_EQ(Key(key::kRight), EV_MOVED);
  EXPECT_EQ(r.Position, 10);
  EXPECT_EQ(r.Scroll, 1);
  EXPECT_EQ(FieldCells(), "bcdefghijk");
  EXPECT_EQ(Key(key::kEnd), EV_MOVED);
  EXPECT_EQ(r.Position, 30);
  EXPECT_EQ(r.Scroll, 21);
  EXPECT_EQ(FieldCells(), "vwxyz0123 ");
  EXPECT_EQ(bios::GetCursor(0).col, kCol + 9);
  EXPECT_EQ(bios::GetCursor(0).row, kRow);
  EXPECT_EQ(Key(key::kHome), EV_MOVED);
  EXPECT_EQ(r.Position, 0);
  EXPECT_EQ(r.Scroll, 0);
  // Left at the window's first cell scrolls back one.
  Request(LE_END);
  for (int i = 0; i < 9; ++i) Request(LE_LEFT);
  EXPECT_EQ(r.Position, 21);
  EXPECT_EQ(r.Scroll, 21);
  EXPECT_EQ(Key(key::Grey(key::kLeft)), EV_MOVED);
  EXPECT_EQ(r.Position, 20);
  EXPECT_EQ(r.Scroll, 20);
}

TEST_F(LineEditorTest, EndOfAFullBufferStaysOnTheLastCharacter) {
  Make("abcdef", 6, 4);
  EXPECT_EQ(Request(LE_END), 0);
  EXPECT_EQ(r.Position, 5);
  EXPECT_EQ(r.Scroll, 2);
  EXPECT_EQ(Request(LE_RIGHT), EV_ATEND);
  EXPECT_EQ(Key(key::kRight), EV_ATEND);
}

TEST_F(LineEditorTest, CtrlArrowsMoveByWords) {
  Make("abc  def", 20, 20);
  EXPECT_EQ(Key(key::kCtrlRight), EV_MOVED);
  EXPECT_EQ(r.Position, 5);
  EXPECT_EQ(Key(key::kCtrlLeft), EV_MOVED);
  EXPECT_EQ(r.Position, 0);
  struct {
    unsigned from, to;
  } left[] = {{6, 5}, {3, 0}, {4, 0}, {8, 5}, {1, 0}, {0, 0}};
  for (const auto& c : left) {
    r.Position = static_cast<std::uint16_t>(c.from);
    Key(key::Grey(key::kCtrlLeft));
    EXPECT_EQ(r.Position, c.to) << "Ctrl-Left from " << c.from;
  }
  struct {
    unsigned from, to;
  } right[] = {{0, 5}, {2, 5}, {3, 5}, {5, 8}, {8, 8}};
  for (const auto& c : right) {
    r.Position = static_cast<std::uint16_t>(c.from);
    Key(key::Grey(key::kCtrlRight));
    EXPECT_EQ(r.Position, c.to) << "Ctrl-Right from " << c.from;
  }
  // Every separator stops a word; other characters do not.
  const std::string separators = " #$%^&*()-_+=|\\{[}]:;\"'<,>.?/";
  ASSERT_EQ(separators.size(), 29u);
  for (char s : separators) {
    Make((std::string("ab") + s + "cd").c_str(), 20, 20);
    Key(key::kCtrlRight);
    EXPECT_EQ(r.Position, 3) << s;
  }
  for (char s : std::string("!@`~09AZaz")) {
    Make((std::string("ab") + s + "cd").c_str(), 20, 20);
    Key(key::kCtrlRight);
    EXPECT_EQ(r.Position, 5) << s;
  }
  // A full buffer without a separator: the last slot.
  Make("abcdef", 6, 3);
  Key(key::kCtrlRight);
  EXPECT_EQ(r.Position, 5);
  EXPECT_EQ(r.Scroll, 3);
}

TEST_F(LineEditorTest, AltKeysAndKeysWithoutCharacters) {
  Make("", 10, 10);
  EXPECT_EQ(Key(0x1E00), EV_MOVED);  // Alt-A, table 0
  EXPECT_EQ(static_cast<unsigned char>(buf[0]), 0xA0);
  EXPECT_EQ(Key(key::kF1), EV_OTHERKEY);
  EXPECT_EQ(r.EventInfo, key::kF1);
  EXPECT_EQ(Key(key::Grey(key::kUp)), EV_OTHERKEY);
  EXPECT_EQ(r.EventInfo, 0x48E0);
  EXPECT_EQ(Request(LE_CHAR, key::kF10), EV_OTHERKEY);
  EXPECT_EQ(r.EventInfo, key::kF10);
  EXPECT_EQ(std::strlen(buf.data()), 1u);
  // A refused character leaves 0.
  r.CType = CT_DIGIT;
  EXPECT_EQ(Type('x'), EV_OTHERKEY);
  EXPECT_EQ(r.EventInfo, 0);
  EXPECT_EQ(Key(0x1E00), EV_OTHERKEY);
  EXPECT_EQ(r.EventInfo, 0);
  EXPECT_EQ(Text(), "\xA0");
  GE_CharTable = 2;
  r.CType = CT_ANY;
  EXPECT_EQ(Request(LE_CHAR, 0x1E00), 0);
  EXPECT_EQ(static_cast<unsigned char>(buf[1]), 0xDA);
}

TEST_F(LineEditorTest, MaskArrayEndsOrPasses) {
  Make("", 10, 10);
  r.MaskArray = ",";
  r.MaskFn = 1;
  EXPECT_EQ(Type(','), EV_OTHERKEY);
  EXPECT_EQ(r.EventInfo, key::ForAscii(','));
  EXPECT_EQ(Text(), "");
  r.MaskFn = 0;
  r.CType = CT_ALPHA;
  EXPECT_EQ(Type(','), EV_MOVED);
  EXPECT_EQ(Type(';'), EV_OTHERKEY);
  EXPECT_EQ(r.EventInfo, 0);
  EXPECT_EQ(Type('q'), EV_MOVED);
  EXPECT_EQ(Text(), ",q");
  // High characters compare as unsigned bytes.
  r.MaskArray = "\xA0";
  r.MaskFn = 1;
  EXPECT_EQ(Key(0x1E00), EV_OTHERKEY);
  EXPECT_EQ(r.EventInfo, 0xA0);
}

TEST_F(LineEditorTest, PaintsPromptAndField) {
  Make("abc", 10, 6);
  r.Prompt = "Name:";
  r.PRow = 5, r.PCol = 2, r.PColor = 0x1E;
  buf[10] = 'Z';  // Buffer[FSize]: painting ends the text there
  const headless::Image before = headless::ScreenImage();
  EXPECT_EQ(Request(FLD_PAINT), 0);
  EXPECT_EQ(buf[10], 0);
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(Ch(kRow, 2 + j), "Name:"[j]);
    EXPECT_EQ(Attr(kRow, 2 + j), 0x1E);
  }
  EXPECT_EQ(FieldCells(), "abc   ");
  for (int j = 0; j < 6; ++j) EXPECT_EQ(Attr(kRow, kCol + j), 0x70) << j;
  // Between the prompt and the field, and one past the field: untouched.
  const headless::Image after = headless::ScreenImage();
  for (int col : {7, 8, 9, kCol + 6})
    for (int b = 0; b < 2; ++b) EXPECT_EQ(after[(kRow * 80 + col) * 2 + b], before[(kRow * 80 + col) * 2 + b]) << col;
  // The field alone.
  std::strcpy(buf.data(), "xy");
  r.FColor = 0x4F;
  Request(LE_PAINTFIELD);
  EXPECT_EQ(FieldCells(), "xy    ");
  EXPECT_EQ(Attr(kRow, kCol), 0x4F);
  EXPECT_EQ(Attr(kRow, 2), 0x1E);
}

// Every code shows as its glyph in its own cell; a line feed breaks no row.
TEST_F(LineEditorTest, PaintShowsEveryCodeAsItsGlyph) {
  for (int c = 1; c < 256; ++c) {
    const char text[] = {'a', static_cast<char>(c), 'b', 0};
    Make(text, 6, 6);
    WriteChar(0x07, kRow + 1, kCol, 6, '.');
    Request(LE_PAINTFIELD);
    EXPECT_EQ(FieldCells(), std::string(text) + "   ") << c;
    for (int j = 0; j < 6; ++j) EXPECT_EQ(Ch(kRow + 1, kCol + j), '.') << c;
  }
}

TEST_F(LineEditorTest, HighlightRange) {
  Make("abcdef", 10, 8);
  r.CPaint = 0x4E;
  Request(LE_PAINTFIELD);
  EXPECT_EQ(Attr(kRow, kCol), 0x4E);  // after FLD_OPEN both ends are 0
  EXPECT_EQ(Attr(kRow, kCol + 1), 0x70);
  r.StartPos = 2, r.EndPos = 6;
  Request(LE_PAINTFIELD);
  const int expected[] = {0x70, 0x70, 0x4E, 0x4E, 0x4E, 0x4E, 0x4E, 0x70};
  for (int j = 0; j < 8; ++j) EXPECT_EQ(Attr(kRow, kCol + j), expected[j]) << j;
  EXPECT_EQ(Ch(kRow, kCol + 5), 'f');
  EXPECT_EQ(Ch(kRow, kCol + 6), 0);  // past the text: the blank 0 cell
}

TEST_F(LineEditorTest, GotoCountsFromOne) {
  Make("", 5, 5);
  EXPECT_EQ(Request(LE_GOTO, 1), 0);
  EXPECT_EQ(Request(LE_GOTO, 0), 0);  // counts as 1
  EXPECT_EQ(Request(LE_GOTO, 2), LE_REFUSED);
  Make("abcde", 5, 3);
  EXPECT_EQ(Request(LE_GOTO, 6), LE_REFUSED);
  EXPECT_EQ(r.Position, 0);
  EXPECT_EQ(Request(LE_GOTO, 5), 0);
  EXPECT_EQ(r.Position, 4);
  EXPECT_EQ(r.Scroll, 2);
  Make("abc", 10, 10);
  EXPECT_EQ(Request(LE_GOTO, 4), 0);  // on the terminator
  EXPECT_EQ(Request(LE_GOTO, 5), LE_REFUSED);
}

TEST_F(LineEditorTest, RecordRequestsNeitherPaintNorMoveTheCursor) {
  Make("abcdef", 10, 10);
  Request(FLD_PAINT);
  SetCurPos(20, 3);
  const headless::Image before = headless::ScreenImage();
  for (int request : {LE_HOME, LE_END, LE_LEFT, LE_RIGHT, LE_DELETE, LE_OPENGAP, LE_CLEAR, 13, 99})
    Request(request);
  EXPECT_EQ(Request(LE_GOTO, 1), 0);
  EXPECT_EQ(Request(13), 0);
  EXPECT_EQ(Request(99), 0);
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
  EXPECT_EQ(bios::GetCursor(0).row, 20);
  EXPECT_EQ(bios::GetCursor(0).col, 3);
}

TEST_F(LineEditorTest, OpenGapDuplicatesTheCharacterAtTheCursor) {
  Make("abc", 10, 10);
  Request(LE_GOTO, 2);
  EXPECT_EQ(Request(LE_OPENGAP), 0);
  EXPECT_EQ(Text(), "abbc");
  EXPECT_EQ(r.Edited, 1);
  Make("abcd", 5, 5);
  EXPECT_EQ(Request(LE_OPENGAP), EV_NOROOM);
  EXPECT_EQ(Text(), "aabcd");
  EXPECT_EQ(Request(LE_OPENGAP), EV_NOROOM);
  EXPECT_EQ(Text(), "aaabc");
}

TEST_F(LineEditorTest, InsKeyFlipsModeAndCursorShape) {
  Make("abc", 10, 10);
  EXPECT_EQ(Key(key::kIns), 0);
  EXPECT_EQ(r.InsFlag, 0);
  EXPECT_EQ(Shape(), 0x0607);  // overtype: the normal cursor
  EXPECT_EQ(Key(key::Grey(key::kIns)), 0);
  EXPECT_EQ(r.InsFlag, 1);
  EXPECT_EQ(Shape(), 0x0107);  // insert: the block
  r.InsertCur = 0;
  Key(key::kIns);
  Key(key::kIns);
  EXPECT_EQ(Shape(), 0x2000);
  r.InsertCur = r.TypeOverCur = 7;  // no such shape: unchanged
  SetCurSize(0x0305);
  Key(key::kIns);
  Key(key::kIns);
  EXPECT_EQ(Shape(), 0x0305);
  r.InsFlag = 2;  // only the lowest bit flips
  Key(key::kIns);
  EXPECT_EQ(r.InsFlag, 3);
}

TEST_F(LineEditorTest, RunEndsOnEveryDefaultExitKey) {
  // Keypad Enter reaches a run as Enter through the standard BIOS functions;
  // LE_KEY below sees it as it stands.
  for (std::uint16_t k : {key::kShiftTab, key::kTab, key::kEsc, key::kEnter}) {
    Make("abc", 10, 10);
    r.InsFlag = 0;
    session.Key(k);
    EXPECT_EQ(Request(FLD_RUN), EV_EXITKEY);
    EXPECT_EQ(r.EventInfo, k);
    EXPECT_EQ(Shape(), 0x0607);
    EXPECT_EQ(FieldCells().substr(0, 3), "abc");
  }
  // LE_KEY with an exit key: the event, and no repaint.
  Make("abc", 10, 10);
  const headless::Image before = headless::ScreenImage();
  std::strcpy(buf.data(), "xyz");
  for (std::uint16_t k : {key::kShiftTab, key::kTab, key::kEsc, key::kPadEnter, key::kEnter}) {
    EXPECT_EQ(Key(k), EV_EXITKEY);
    EXPECT_EQ(r.EventInfo, k);
  }
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
}

TEST_F(LineEditorTest, NullExitKeysMeanTheDefaultList) {
  // A record never opened, or whose list a program took away, still ends on
  // the default keys instead of reading through a null list.
  Make("abc", 10, 10);
  r.ExitKeys = nullptr;
  EXPECT_EQ(Key(key::kEsc), EV_EXITKEY);
  EXPECT_EQ(r.EventInfo, key::kEsc);
  EXPECT_EQ(Type('d'), EV_MOVED);
  session.Key(key::kTab);
  EXPECT_EQ(Request(FLD_RUN), EV_EXITKEY);
  EXPECT_EQ(r.EventInfo, key::kTab);
  EXPECT_EQ(Text(), "dabc");
}

TEST_F(LineEditorTest, RunReturnsEventsAndPlacesTheCursor) {
  Make("ab", 10, 10);
  session.Key(key::kEnd).Text("c");
  EXPECT_EQ(Request(FLD_RUN), EV_MOVED);
  EXPECT_EQ(r.Position, 2);
  EXPECT_EQ(Request(FLD_RUN), EV_MOVED);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(bios::GetCursor(0).col, kCol + 3);
  EXPECT_EQ(Shape(), 0x0107);
  session.Key(key::kRight);
  EXPECT_EQ(Request(FLD_RUN), EV_ATEND);
  session.Key(key::F(2));
  EXPECT_EQ(Request(FLD_RUN), EV_OTHERKEY);
  EXPECT_EQ(r.EventInfo, key::F(2));
  const std::uint16_t own[] = {key::F(2), 0};
  r.ExitKeys = own;
  // Tab is no exit key now: a character (a control character, which the
  // setup build's CT_ANY refuses).
  session.Keys({key::kTab, key::F(2)});
  EXPECT_EQ(Request(FLD_RUN), build::kLauncher ? EV_MOVED : EV_OTHERKEY);
  EXPECT_EQ(Request(FLD_RUN), EV_EXITKEY);
  EXPECT_EQ(Text(), build::kLauncher ? "abc\t" : "abc");
}

TEST_F(LineEditorTest, MouseHit) {
  Make("abc", 10, 6);
  MSE_LPress = 1;
  MSE_LpY = kRow;
  MSE_LpX = kCol + 5;
  EXPECT_EQ(Request(FLD_MOUSEHIT), EV_MOUSEHIT);
  MSE_LpX = kCol;
  EXPECT_EQ(Request(FLD_MOUSEHIT), EV_MOUSEHIT);
  MSE_LpX = kCol + 6;
  EXPECT_EQ(Request(FLD_MOUSEHIT), EV_MOUSEOUT);
  MSE_LpX = kCol - 1;
  EXPECT_EQ(Request(FLD_MOUSEHIT), EV_MOUSEOUT);
  MSE_LpX = kCol;
  MSE_LpY = kRow + 1;
  EXPECT_EQ(Request(FLD_MOUSEHIT), EV_MOUSEOUT);
  MSE_LpY = kRow;
  MSE_LPress = 0;
  EXPECT_EQ(Request(FLD_MOUSEHIT), EV_MOUSEOUT);
}

TEST_F(LineEditorTest, MousePressPlacesTheCursor) {
  MouseOn();
  Make("abcdef", 20, 10);
  // A press on d, released; a press past the end goes to the end.
  session.Mouse(mouse::kLeftPress, kCol + 3, kRow)
      .Then([&] { EXPECT_EQ(r.Position, 3); })
      .Mouse(mouse::kLeftRelease, kCol + 3, kRow)
      .Mouse(mouse::kLeftPress, kCol + 8, kRow)
      .Then([&] {
        EXPECT_EQ(r.Position, 6);
        EXPECT_EQ(bios::GetCursor(0).col, kCol + 6);
      })
      .Mouse(mouse::kLeftRelease, kCol + 8, kRow)
      .Key(key::kTab);
  EXPECT_EQ(Request(FLD_RUN), EV_EXITKEY);
  EXPECT_EQ(r.Position, 6);
  EXPECT_EQ(MSE_LPress, 0);
}

TEST_F(LineEditorTest, MousePressPastTheEndShowsTheWindowItMovedTo) {
  MouseOn();
  Make("abcdefghijklmno", 20, 10);
  Request(LE_END);  // cursor 15, window from 6
  for (int i = 0; i < 3; ++i) Key(key::kBackspace);
  ASSERT_EQ(Text(), "abcdefghijkl");
  ASSERT_EQ(r.Scroll, 6);
  EXPECT_EQ(FieldCells(), "ghijkl    ");
  session.Mouse(mouse::kLeftPress, kCol + 9, kRow)
      .Then([&] {
        EXPECT_EQ(r.Position, 12);
        EXPECT_EQ(r.Scroll, 3);
        EXPECT_EQ(FieldCells(), "defghijkl ");
        EXPECT_EQ(bios::GetCursor(0).col, kCol + 9);
      })
      .Mouse(mouse::kLeftRelease, kCol + 9, kRow)
      .Key(key::kTab);
  EXPECT_EQ(Request(FLD_RUN), EV_EXITKEY);
}

// A field wider than its buffer: a press past the buffer goes to the end of
// the text, never beyond the buffer (the bytes after it are not the field's).
TEST_F(LineEditorTest, MousePressPastABufferNarrowerThanTheField) {
  MouseOn();
  for (const char* text : {"abcd", "ab"}) {
    Make(text, 4, 8);
    std::fill(buf.begin() + 5, buf.end(), 'Z');
    const int end = std::min<int>(static_cast<int>(std::strlen(text)), 3);
    session.Mouse(mouse::kLeftPress, kCol + 7, kRow)
        .Then([&] { EXPECT_EQ(r.Position, end) << text; })
        .Mouse(mouse::kLeftRelease, kCol + 7, kRow)
        .Key(key::kTab);
    EXPECT_EQ(Request(FLD_RUN), EV_EXITKEY);
    EXPECT_EQ(r.Position, end) << text;
  }
}

TEST_F(LineEditorTest, MousePressOnAFormatCharacterKeepsTheCursor) {
  MouseOn();
  Make("12/31", 10, 10, "/");
  session.Mouse(mouse::kLeftPress, kCol + 4, kRow)
      .Mouse(mouse::kLeftRelease, kCol + 4, kRow)
      .Mouse(mouse::kLeftPress, kCol + 2, kRow)
      .Mouse(mouse::kLeftRelease, kCol + 2, kRow)
      .Key(key::kTab);
  EXPECT_EQ(Request(FLD_RUN), EV_EXITKEY);
  EXPECT_EQ(r.Position, 4);
}

TEST_F(LineEditorTest, MousePressOutsideOrMovingEndsTheRun) {
  MouseOn();
  Make("abc", 10, 10);
  session.Mouse(mouse::kLeftPress, kCol + 10, kRow);
  EXPECT_EQ(Request(FLD_RUN), EV_MOUSEOUT);
  EXPECT_EQ(r.EventInfo, 0);
  EXPECT_EQ(MSE_LPress, 1);  // left for the dialog manager
  MSE_LPress = 0;  // used up, as the dialog manager does
  session.Mouse(mouse::kLeftPress | mouse::kMove, kCol + 1, kRow);
  EXPECT_EQ(Request(FLD_RUN), EV_MOUSEOUT);
  EXPECT_EQ(r.EventInfo, 1);
  EXPECT_EQ(r.Position, 0);
}

}  // namespace

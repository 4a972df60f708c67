#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console_fixture.h"
#include "fronts/headless/headless_screen.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/heap.h"
#include "pc/keycodes.h"
#include "support/param_name.h"
#include "support/temp_dir.h"

namespace {

using headless::Image;

// A screen image where every byte says where it is.
Image Pattern(int seed) {
  Image image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + seed + i / 160);
  return image;
}

std::uint16_t ImageCell(const Image& image, int row, int col) {
  const std::size_t at = static_cast<std::size_t>(row * 80 + col) * 2;
  return static_cast<std::uint16_t>(image[at] | image[at + 1] << 8);
}

std::uint16_t ScreenCell(int row, int col) {
  return static_cast<std::uint16_t>(headless::CharAt(row, col) | headless::AttrAt(row, col) << 8);
}

TEST_F(ConsoleTest, ScrPutWindowWholeImage) {
  const Image image = Pattern(3);
  ScrPutWindow(image.data(), 0, 0, 24, 79, 0, 0);
  EXPECT_EQ(headless::DiffImages(image, headless::ScreenImage()), "");
}

TEST_F(ConsoleTest, ScrPutWindowMonochrome) {
  Power({.adapter = pc::Adapter::MDA});
  const Image image = Pattern(5);
  ScrPutWindow(image.data(), 0, 0, 24, 79, 0, 0);
  EXPECT_EQ(pc::Memory(pc::kMonoSegment)[1], image[1]);
  EXPECT_EQ(headless::DiffImages(image, headless::ScreenImage()), "");
}

TEST_F(ConsoleTest, ScrPutWindowMovesARectangle) {
  const Image before = headless::ScreenImage();
  const Image image = Pattern(9);
  ScrPutWindow(image.data(), 3, 4, 6, 20, 10, 50);
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const bool inside = row >= 10 && row <= 13 && col >= 50 && col <= 66;
      const std::uint16_t expected =
          inside ? ImageCell(image, row - 10 + 3, col - 50 + 4) : ImageCell(before, row, col);
      ASSERT_EQ(ScreenCell(row, col), expected) << row << "," << col;
    }
  }
}

// A rectangle reaching past the image copies only what the image holds.
TEST_F(ConsoleTest, ScrPutWindowReadsNothingOutsideTheImage) {
  const Image image = Pattern(1);
  ScrPutWindow(image.data(), 20, 0, 30, 79, 0, 0);
  EXPECT_EQ(ScreenCell(4, 79), ImageCell(image, 24, 79));
  EXPECT_EQ(ScreenCell(5, 0), 0x0720);  // from image row 25: nothing
  ScrPutWindow(image.data(), -3, 0, 1, 9, 10, 0);
  EXPECT_EQ(ScreenCell(12, 0), 0x0720);
  EXPECT_EQ(ScreenCell(13, 0), ImageCell(image, 0, 0));
}

TEST_F(ConsoleTest, ScrClearBlanksInGrey) {
  const Image image = Pattern(2);
  ScrPutWindow(image.data(), 0, 0, 24, 79, 0, 0);
  ScrClear(2, 3, 4, 5);
  EXPECT_EQ(ScreenCell(2, 3), 0x0720);
  EXPECT_EQ(ScreenCell(4, 5), 0x0720);
  EXPECT_EQ(ScreenCell(4, 6), ImageCell(image, 4, 6));
  ScrClear(0, 0, 24, 79);
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) ASSERT_EQ(ScreenCell(row, col), 0x0720);
}

TEST_F(ConsoleTest, ScrCursorAndStyle) {
  ScrSetCur(7, 33, 0);
  ScrSetCur(3, 4, 1);
  int row = 0, col = 0;
  ScrGetCur(&row, &col, 0);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 33);
  ScrGetCur(&row, &col, 1);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 4);
  // Out of sight: past the last row and column.
  ScrSetCur(25, 80, 0);
  EXPECT_EQ(bios::GetCursor(0).row, 25);
  EXPECT_EQ(bios::GetCursor(0).col, 80);

  ScrSetStyle(1, 7);
  EXPECT_EQ(bios::GetCursor(0).shape, 0x0107);
  int start = 0, end = 0;
  ScrGetStyle(&start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 7);
}

TEST_F(ConsoleTest, ScrModes) {
  const Mode forty{1, 0, 2};
  ScrSetMode(&forty);
  Mode mode{};
  ScrGetMode(&mode);
  EXPECT_EQ(mode.VideoMode, 1);
  EXPECT_EQ(mode.Columns, 40);
  EXPECT_EQ(mode.VideoPage, 2);

  pc::bda::SetWord(pc::bda::kEquipment, 0x0031);
  ScrColorCard();
  EXPECT_EQ(pc::bda::Word(pc::bda::kEquipment), 0x0021);
  ScrGetMode(&mode);
  EXPECT_EQ(mode.VideoMode, 3);
  EXPECT_EQ(mode.Columns, 80);
  EXPECT_EQ(mode.VideoPage, 0);

  Power({.adapter = pc::Adapter::VGAMono});
  pc::bda::SetWord(pc::bda::kEquipment, 0x0021);
  ScrMonoCard();
  EXPECT_EQ(pc::bda::Word(pc::bda::kEquipment), 0x0031);
  ScrGetMode(&mode);
  EXPECT_EQ(mode.VideoMode, 7);
}

TEST_F(ConsoleTest, ScrCardSwitchesChangeOnlyTheVideoBitsOfTheEquipmentWord) {
  // Bits 4-5 are the initial video mode; the others count drives and ports.
  pc::bda::SetWord(pc::bda::kEquipment, 0xC2F1);
  ScrColorCard();
  EXPECT_EQ(pc::bda::Word(pc::bda::kEquipment), 0xC2E1);
  Power({.adapter = pc::Adapter::VGAMono});
  pc::bda::SetWord(pc::bda::kEquipment, 0xC2E1);
  ScrMonoCard();
  EXPECT_EQ(pc::bda::Word(pc::bda::kEquipment), 0xC2F1);
}

TEST_F(ConsoleTest, ScrPushTenThenFull) {
  const long live = pc::LiveAllocations();
  for (int i = 0; i < 10; ++i) {
    const Image image = Pattern(i);
    ScrPutWindow(image.data(), 0, 0, 24, 79, 0, 0);
    ASSERT_EQ(ScrPush(), 0) << i;
  }
  const Image eleventh = Pattern(10);
  ScrPutWindow(eleventh.data(), 0, 0, 24, 79, 0, 0);
  EXPECT_EQ(ScrPush(), 1);
  EXPECT_EQ(pc::LiveAllocations(), live + 10);
  EXPECT_EQ(ScrPop(1), 0);
  EXPECT_EQ(headless::DiffImages(Pattern(9), headless::ScreenImage()), "");
  for (int i = 8; i >= 0; --i) {
    ASSERT_EQ(ScrPop(1), 0);
    ASSERT_EQ(headless::DiffImages(Pattern(i), headless::ScreenImage()), "") << i;
  }
  EXPECT_EQ(ScrPop(1), 3);
  EXPECT_EQ(pc::LiveAllocations(), live);
}

TEST_F(ConsoleTest, ScrPopKeepsWithZeroFlag) {
  EXPECT_EQ(ScrPop(0), 3);
  const Image image = Pattern(4);
  ScrPutWindow(image.data(), 0, 0, 24, 79, 0, 0);
  ASSERT_EQ(ScrPush(), 0);
  ScrClear(0, 0, 24, 79);
  EXPECT_EQ(ScrPop(0), 0);
  EXPECT_EQ(headless::DiffImages(image, headless::ScreenImage()), "");
  ScrClear(0, 0, 24, 79);
  EXPECT_EQ(ScrPop(0), 0);
  EXPECT_EQ(headless::DiffImages(image, headless::ScreenImage()), "");
  EXPECT_EQ(ScrPop(1), 0);
  EXPECT_EQ(ScrPop(1), 3);
}

TEST_F(ConsoleTest, ScrPushWithoutMemory) {
  ASSERT_EQ(ScrPush(), 0);
  pc::FailAllocationsAfter(0);
  EXPECT_EQ(ScrPush(), 2);
  pc::FailAllocationsAfter(-1);
  // The stack holds the one screen, as before.
  EXPECT_EQ(ScrPop(1), 0);
  EXPECT_EQ(ScrPop(1), 3);
}

class ScrFileTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    dir_ = temp_dir::Make("scr_test_");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
    ConsoleTest::TearDown();
  }
  std::string File(const char* name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    files_.push_back(path);
    return path;
  }
  std::string dir_;
  std::vector<std::string> files_;
};

std::string Bytes(const Image& image, std::size_t count) {
  std::string bytes(reinterpret_cast<const char*>(image.data()), std::min(count, image.size()));
  bytes.resize(count, 'x');
  return bytes;
}

TEST_F(ScrFileTest, ReadsExactImage) {
  // Bytes a text-mode read would change: CR LF, ^Z.
  Image image = Pattern(6);
  image[10] = '\r';
  image[11] = '\n';
  image[12] = 0x1A;
  Image read{};
  EXPECT_EQ(ScrReadWindow(read.data(), File("exact.scr", Bytes(image, 4000)).c_str()), 0);
  EXPECT_EQ(headless::DiffImages(image, read), "");
  // A longer file gives its first 4000 bytes.
  Image longer{};
  EXPECT_EQ(ScrReadWindow(longer.data(), File("long.scr", Bytes(image, 4100)).c_str()), 0);
  EXPECT_EQ(headless::DiffImages(image, longer), "");
}

TEST_F(ScrFileTest, MissingAndShortFiles) {
  Image read{};
  EXPECT_EQ(ScrReadWindow(read.data(), (dir_ + "/missing.scr").c_str()), 1);
  EXPECT_EQ(ScrReadWindow(read.data(), File("short.scr", Bytes(Pattern(7), 3999)).c_str()), 2);
  EXPECT_EQ(read[3998], Pattern(7)[3998]);  // what there was is read
  EXPECT_EQ(ScrReadWindow(read.data(), File("empty.scr", "").c_str()), 2);
}

TEST_F(ConsoleTest, ScrPutSWritesOnAcrossRows) {
  ScrPutS("abc", 0x1E, 2, 78);
  EXPECT_EQ(ScreenCell(2, 78), Cell('a', 0x1E));
  EXPECT_EQ(ScreenCell(2, 79), Cell('b', 0x1E));
  EXPECT_EQ(ScreenCell(3, 0), Cell('c', 0x1E));
  EXPECT_EQ(ScreenCell(3, 1), 0x0720);
  // Row and column are bytes.
  ScrPutS("z", 0x1E, 256 + 5, 256 + 6);
  EXPECT_EQ(ScreenCell(5, 6), Cell('z', 0x1E));
}

struct ScrBoxCase {
  int style;
  std::uint8_t ul, ur, ll, lr, h, v;
};

TEST_F(ConsoleTest, ScrPutBoxStylesKeepAttributes) {
  for (const ScrBoxCase& c : {ScrBoxCase{0, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
                              ScrBoxCase{1, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
                              ScrBoxCase{2, 0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
                              ScrBoxCase{3, 0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA}}) {
    const Image image = Pattern(c.style);
    ScrPutWindow(image.data(), 0, 0, 24, 79, 0, 0);
    ScrPutBox(2, 3, 6, 10, c.style);
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        const bool top = row == 2, bottom = row == 6, left = col == 3, right = col == 10;
        const bool onRows = row >= 2 && row <= 6, onCols = col >= 3 && col <= 10;
        int expected = ImageCell(image, row, col) & 0xFF;
        if (top && left) expected = c.ul;
        else if (top && right) expected = c.ur;
        else if (bottom && left) expected = c.ll;
        else if (bottom && right) expected = c.lr;
        else if ((top || bottom) && onCols) expected = c.h;
        else if ((left || right) && onRows) expected = c.v;
        ASSERT_EQ(headless::CharAt(row, col), expected) << "style " << c.style << " " << row << "," << col;
        ASSERT_EQ(headless::AttrAt(row, col), ImageCell(image, row, col) >> 8);
      }
    }
  }
}

TEST_F(ConsoleTest, ScrPutBoxWithoutABorderDrawsNothing) {
  const Image before = headless::ScreenImage();
  ScrPutBox(2, 3, 6, 3, 0);   // one column
  ScrPutBox(2, 3, 2, 10, 0);  // one row
  ScrPutBox(2, 3, 6, 10, 4);  // no such style
  ScrPutBox(2, 3, 6, 10, -1);
  EXPECT_EQ(headless::DiffImages(before, headless::ScreenImage()), "");
}

TEST_F(ConsoleTest, ScrPutAttrKeepsCharacters) {
  const Image image = Pattern(8);
  ScrPutWindow(image.data(), 0, 0, 24, 79, 0, 0);
  ScrPutAttr(0x4F, 1, 2, 3, 4);
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 8; ++col) {
      const bool inside = row >= 1 && row <= 3 && col >= 2 && col <= 4;
      EXPECT_EQ(headless::CharAt(row, col), ImageCell(image, row, col) & 0xFF);
      EXPECT_EQ(headless::AttrAt(row, col), inside ? 0x4F : ImageCell(image, row, col) >> 8);
    }
  }
}

struct GetSCase {
  const char* name;
  int length;
  int flags;
  std::vector<std::uint16_t> keys;
  int result;
  const char* buffer;  // what the buffer holds afterwards
  const char* field;   // the characters of the field's 12 cells afterwards
  int cursorCol;       // offset from the field's column
  bool keysLeft;       // keys of the script the call did not take
};

class ScrGetSTest : public ConsoleTest, public ::testing::WithParamInterface<GetSCase> {};

std::vector<std::uint16_t> Typed(const char* text, std::initializer_list<std::uint16_t> then = {}) {
  std::vector<std::uint16_t> keys;
  for (const char* p = text; *p != 0; ++p) keys.push_back(key::ForAscii(static_cast<unsigned char>(*p)));
  keys.insert(keys.end(), then);
  return keys;
}

TEST_P(ScrGetSTest, ReadsTheField) {
  const GetSCase& c = GetParam();
  for (std::uint16_t k : c.keys) session->Key(k);
  // The buffer has room for length bytes; guards on both sides.
  char memory[32];
  std::memset(memory, '~', sizeof memory);
  char* buffer = memory + 8;
  std::memcpy(buffer, "old text", 8);
  WriteChar(0x07, 5, 10, 12, '.');
  const int result = ScrGetS(buffer, 0x1F, 5, 10, c.length, c.flags);
  EXPECT_EQ(result, c.result);
  const std::string expectedBuffer = c.buffer != nullptr ? std::string(c.buffer) : std::string("old text");
  EXPECT_EQ(std::string(buffer, expectedBuffer.size()), expectedBuffer);
  if (c.buffer != nullptr) {
    EXPECT_EQ(buffer[c.length - 1], 0);
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(memory[i], '~') << "before the buffer";
  for (int i = 8 + std::max(c.length, 8); i < 32; ++i) EXPECT_EQ(memory[i], '~') << "after the buffer";
  for (int i = 0; i < 12; ++i) EXPECT_EQ(headless::CharAt(5, 10 + i), static_cast<std::uint8_t>(c.field[i])) << i;
  EXPECT_EQ(bios::GetCursor(0).row, 5);
  EXPECT_EQ(bios::GetCursor(0).col, 10 + c.cursorCol);
  EXPECT_EQ(!session->ScriptDone(), c.keysLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScrGetSTest,
    ::testing::Values(
        GetSCase{"EnterAtOnce", 5, 0, {key::kEnter}, 0, nullptr, "............", 0, false},
        GetSCase{"Esc", 5, 0, {key::kEsc}, -1, nullptr, "............", 0, false},
        GetSCase{"Left", 5, 0, Typed("a", {key::kLeft}), 1, "a   ", "a   ........", 1, false},
        GetSCase{"Right", 5, 0, {key::kRight}, 2, nullptr, "............", 0, false},
        GetSCase{"Up", 5, 0, {key::kUp}, 3, nullptr, "............", 0, false},
        GetSCase{"Down", 5, 0, {key::kDown}, 4, nullptr, "............", 0, false},
        GetSCase{"AtMostFour", 5, 0, Typed("abcdef", {key::kEnter}), 0, "abcd", "abcd........", 4, false},
        GetSCase{"FullReturns", 5, 1, Typed("abcdef"), 5, "abcd", "abcd........", 4, true},
        GetSCase{"Capitals", 5, 2, Typed("abc", {key::kEnter}), 0, "ABC ", "ABC ........", 3, false},
        GetSCase{"CapitalsOnlyLetters", 6, 3, Typed("a1;z!"), 5, "A1;Z!", "A1;Z!.......", 5, false},
        GetSCase{"Backspace", 5, 0, Typed("ab", {key::kBackspace, key::ForAscii('c'), key::kEnter}), 0,
                 "ac  ", "ac  ........", 2, false},
        GetSCase{"BackspaceAtStart", 5, 0, Typed("", {key::kBackspace, key::kEnter}), 0, nullptr,
                 "............", 0, false},
        GetSCase{"ExtendedKeysIgnored", 5, 0, {key::kF1, key::kHome, key::ForAscii('q'), key::kEnter}, 0, "q   ",
                 "q   ........", 1, false},
        GetSCase{"TabTaken", 4, 0, {key::kTab, key::kEnter}, 0, "\t  ", "\t  .........", 1, false},
        GetSCase{"LengthOneTakesNothing", 1, 1, Typed("ab", {key::kEnter}), 0, nullptr, "............", 0,
                 false},
        GetSCase{"LengthZeroTakesNothing", 0, 1, Typed("ab", {key::kEnter}), 0, nullptr, "............", 0,
                 false}),
    ParamName());

TEST_F(ConsoleTest, KbdTrio) {
  EXPECT_EQ(KbdReady(), 0);
  keyboard::Push(0x1E61);
  keyboard::Push(0x3062);
  EXPECT_EQ(KbdReady(), 1);
  EXPECT_EQ(KbdGetC(), 0x1E61);
  EXPECT_EQ(KbdReady(), 1);
  KbdFlush();
  EXPECT_TRUE(keyboard::Empty());
  // A waiting zero word is a key too, and stays.
  keyboard::Push(0);
  EXPECT_EQ(KbdReady(), 1);
  EXPECT_EQ(KbdReady(), 1);
  EXPECT_EQ(KbdGetC(), 0);
  // The standard function: a grey key loses its 0xE0.
  keyboard::Push(key::Grey(key::kUp));
  EXPECT_EQ(KbdGetC(), key::kUp);
}

}  // namespace

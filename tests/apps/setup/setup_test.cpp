// The setup program on the headless front: its screen, and SETUP.CFG on real
// files in a directory of its own.
#include "setup.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/dialog/editor_fixture.h"
#include "toolkit/toolkit_reset.h"
#include "pc/heap.h"
#include "setup_fixture.h"

namespace {

class SetupTest : public StationDir {
 protected:
  SetupTest() { Reset(); }
  ~SetupTest() override { Reset(); }
  static void Reset() {
    ToolkitReset();
    SetupReset();
  }

  // Runs the program with the script given so far; the exit status.
  int Run() {
    const int status = SetupMain();
    EXPECT_TRUE(session.ScriptDone());
    return status;
  }
  // The two values as the form shows them while it runs.
  static std::string Shown(int row, int col, int width) {
    std::string s;
    for (int j = 0; j < width; ++j) s += static_cast<char>(headless::CharAt(row, col + j));
    return s;
  }
  void ExpectShown(const std::string& call, const std::string& port) {
    session.Then([=] {
      EXPECT_EQ(Shown(11, 42, 8), (call + std::string(8, ' ')).substr(0, 8));
      EXPECT_EQ(Shown(15, 42, 3), (port + std::string(3, ' ')).substr(0, 3));
    });
  }

  headless::Session session;
};

// A row of blanks with texts at their columns.
std::string Row(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string row(80, ' ');
  for (const auto& [col, text] : texts) row.replace(col, text.size(), text);
  return row;
}

const std::string kTop = Row({}).replace(24, 1, "┌" + [] {
  std::string s;
  for (int i = 0; i < 26; ++i) s += "─";
  return s;
}() + "┐");
const std::string kBottom = [] {
  std::string s = std::string(24, ' ') + "└";
  for (int i = 0; i < 26; ++i) s += "─";
  return s + "┘" + std::string(28, ' ');
}();
std::string FrameRow(const std::string& inside) {  // the 26 cells between the sides
  return std::string(24, ' ') + "│" + inside + "│" + std::string(28, ' ');
}

std::vector<std::string> ExpectedRows(const std::string& call, const std::string& port) {
  std::vector<std::string> rows(25, Row({}));
  rows[1] = Row({{38, "Setup"}});
  rows[10] = kTop;
  rows[11] = FrameRow(std::string(6, ' ') + "Call Sign: " + (call + std::string(8, ' ')).substr(0, 8) + " ");
  rows[12] = rows[13] = rows[14] = FrameRow(std::string(26, ' '));
  rows[15] = FrameRow(std::string(7, ' ') + "Com Port: " + (port + std::string(3, ' ')).substr(0, 3) + std::string(6, ' '));
  rows[16] = kBottom;
  rows[23] = Row({{17, "ESC = Cancel"}, {44, "F10 = Save Changes"}});
  return rows;
}

struct Corner {
  int row, col;
  std::uint8_t attr;
};

// A cell at each corner of every attribute region, and a few cells that the
// regions leave to the one below.
const Corner kCorners[] = {
    {0, 0, 0x1B},   {0, 79, 0x1B},  {3, 0, 0x1B},   {3, 79, 0x1B},    // title band
    {4, 0, 0x6A},   {4, 79, 0x6A},  {24, 0, 0x6A},  {24, 79, 0x6A},   // background
    {5, 0, 0x6E},   {5, 38, 0x6E},  {5, 78, 0x6E},  {5, 1, 0x6A},     {5, 37, 0x6A}, {5, 79, 0x6A},
    {10, 24, 0x2A}, {10, 51, 0x2A}, {11, 24, 0x2A}, {15, 24, 0x2A},   // lit edges
    {11, 51, 0x20}, {15, 51, 0x20}, {16, 24, 0x20}, {16, 51, 0x20},   // shaded edges
    {11, 25, 0x2A}, {11, 50, 0x2A}, {15, 25, 0x2A}, {15, 50, 0x2A},   // inside
    {12, 41, 0x2A}, {14, 46, 0x2A}, {14, 31, 0x2A}, {13, 50, 0x2A},
    {11, 26, 0x2F}, {11, 40, 0x2F}, {12, 25, 0x2F}, {12, 40, 0x2F},   // labels
    {13, 25, 0x2F}, {13, 40, 0x2F}, {14, 32, 0x2F}, {14, 45, 0x2F},
    {15, 32, 0x2F}, {15, 41, 0x2F}, {15, 45, 0x2F}, {15, 49, 0x2F},
    {23, 12, 0x6F}, {23, 63, 0x6F}, {23, 11, 0x6A}, {23, 64, 0x6A},   // key hints
    {9, 24, 0x6A},  {17, 51, 0x6A}, {10, 23, 0x6A}, {10, 52, 0x6A},
};
const Corner kFields[] = {{11, 42, 0x06}, {11, 49, 0x06}, {15, 42, 0x06}, {15, 44, 0x06}};

TEST_F(SetupTest, ScreenImageAsDrawn) {
  for (const Corner& c : kCorners) EXPECT_EQ(scr[(c.row * 80 + c.col) * 2 + 1], c.attr) << c.row << ',' << c.col;
  for (const Corner& c : kFields) EXPECT_EQ(scr[(c.row * 80 + c.col) * 2 + 1], c.attr) << c.row << ',' << c.col;
  const std::uint8_t frame[] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
  EXPECT_EQ(scr[(10 * 80 + 24) * 2], frame[0]);
  EXPECT_EQ(scr[(10 * 80 + 51) * 2], frame[1]);
  EXPECT_EQ(scr[(16 * 80 + 24) * 2], frame[2]);
  EXPECT_EQ(scr[(16 * 80 + 51) * 2], frame[3]);
  EXPECT_EQ(scr[(10 * 80 + 30) * 2], frame[4]);
  EXPECT_EQ(scr[(13 * 80 + 24) * 2], frame[5]);
}

TEST_F(SetupTest, FormAsPaintedWhileItRuns) {
  bool looked = false;
  session.Then([&] {
    looked = true;
    EXPECT_EQ(headless::DiffText(ExpectedRows("QQ0QQ", "4")), "");
    for (const Corner& c : kCorners) EXPECT_EQ(headless::AttrAt(c.row, c.col), c.attr) << c.row << ',' << c.col;
    for (int col = 42; col <= 49; ++col) EXPECT_EQ(headless::AttrAt(11, col), 0x70) << col;
    for (int col = 42; col <= 44; ++col) EXPECT_EQ(headless::AttrAt(15, col), 0x70) << col;
    EXPECT_EQ(headless::AttrAt(11, 41), 0x2A);
    EXPECT_EQ(headless::AttrAt(11, 50), 0x2A);
    EXPECT_EQ(headless::AttrAt(15, 45), 0x2F);
    EXPECT_EQ(bios::GetCursor(0).row, 11);  // on the first field
    EXPECT_EQ(bios::GetCursor(0).col, 42);
  });
  session.Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
  EXPECT_TRUE(looked);
  // The form stays on the screen; the cursor out of sight.
  EXPECT_EQ(headless::DiffText(ExpectedRows("QQ0QQ", "4")), "");
  EXPECT_EQ(bios::GetCursor(0).row, 25);
  EXPECT_EQ(bios::GetCursor(0).col, 80);
}

TEST_F(SetupTest, FirstRunCreatesTheDefaultsAndEscLeavesThem) {
  ExpectShown("QQ0QQ", "4");
  session.Text("zz").Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "QQ0QQ\n4\n");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

TEST_F(SetupTest, EditAndSave) {
  WriteFile("SETUP.CFG", "dl1abc\n2\n");
  ExpectShown("dl1abc", "2");  // shown as it stands, lower case kept
  session.Text("k").Key(key::kTab).Text("x3").Then([] {
    EXPECT_EQ(Shown(11, 42, 8), "Kl1abc  ");
  }).Key(key::kF10);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "Kl1abc\n3\n");  // typed letters capital, x refused
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

// Control characters are refused like any character a field does not take:
// the form shows what the file gets.
TEST_F(SetupTest, ControlCharactersAreRefused) {
  WriteFile("SETUP.CFG", "\n2\n");
  const std::uint16_t ctrlJ = 0x240A, ctrlH = 0x2308, ctrlLeftBracket = 0x1A1B, ctrlA = 0x1E01;
  session.Text("ab").Keys({ctrlJ, ctrlH, ctrlLeftBracket, ctrlA}).Text("c").Key(key::kTab);
  session.Keys({ctrlJ, ctrlA}).Text("7").Then([] {
    EXPECT_EQ(Shown(11, 42, 8), "ABC     ");
    EXPECT_EQ(Shown(12, 42, 8), "        ");  // nothing drawn on the row below
    EXPECT_EQ(Shown(15, 42, 3), "7  ");  // over the 2: the form types over
  }).Key(key::kF10);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "ABC\n7\n");
}

TEST_F(SetupTest, TypingIntoTheLastPositionMovesToTheOtherField) {
  WriteFile("SETUP.CFG", "\n\n");
  session.Text("abcdefgh12").Key(key::kEnter).Text("i").Key(key::kF10);
  EXPECT_EQ(Run(), 0);
  // Enter from the port back to the call sign, whose cursor stayed on its last cell.
  EXPECT_EQ(ReadFile("SETUP.CFG"), "ABCDEFGI\n12\n");
}

struct BadInput {
  const char* name;
  std::string file;
  std::string call, port;  // as loaded; painting the field ends the call sign at 8
  std::string saved;       // after F10 with no key typed
};
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class SetupBadInput : public SetupTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(SetupBadInput, LoadsShowsAndSavesAsSpecified) {
  const BadInput& c = GetParam();
  WriteFile("SETUP.CFG", c.file);
  ExpectShown(c.call, c.port);
  session.Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
  EXPECT_EQ(std::string(call_buf), c.call.substr(0, 8));
  EXPECT_EQ(std::string(comport_buf), c.port);
  EXPECT_EQ(ReadFile("SETUP.CFG"), c.file);  // ESC never touches it
  session.Key(key::kF10);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), c.saved);
}

std::string Long200() {
  std::string s;
  for (int i = 0; i < 200; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SetupBadInput,
    ::testing::Values(
        BadInput{"CrLf", "AB1CD\r\n3\r\n", "AB1CD\r", "3\r", "AB1CD\r\n3\r\n"},
        BadInput{"OneLine", "K1ABC\n", "K1ABC", "", "K1ABC\n\n"},
        BadInput{"OneLineNoFeed", "K1ABC", "K1ABC", "", "K1ABC\n\n"},
        BadInput{"Empty", "", "", "", "\n\n"},
        BadInput{"ExtraLines", "A\n1\nextra\nmore\n", "A", "1", "A\n1\n"},
        BadInput{"LongCallSign", "ABCDEFGHIJKL\n1\n", "ABCDEFGHI", "1", "ABCDEFGH\n1\n"},
        // A line longer than 78 characters is read as several.
        BadInput{"FirstLine200", Long200() + "\n9\n", "ABCDEFGHI", "ABC", "ABCDEFGH\nABC\n"},
        BadInput{"NulAndControls", std::string("A\0B\x01\n\x07\x1b" "9\n", 8), "A", "\x07\x1b" "9", "A\n\x07\x1b" "9\n"},
        BadInput{"HighBytes", "\x81\xA4\xFF\xB3\n\x80\n", "\x81\xA4\xFF\xB3", "\x80", "\x81\xA4\xFF\xB3\n\x80\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupTest, ANulByteHidesNothingBehindTheText) {
  WriteFile("SETUP.CFG", std::string("A\0HIDDEN\n1\n", 11));
  session.Key(key::kEnd).Text("q").Key(key::kF10);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "AQ\n1\n");
}

TEST_F(SetupTest, CarriageReturnShowsAsItsGlyph) {
  WriteFile("SETUP.CFG", "AB\r\n3\r\n");
  session.Then([] {
    EXPECT_EQ(headless::CharAt(11, 44), 0x0D);
    EXPECT_EQ(headless::RowText(11).find("AB♪"), 42u + 2);  // the frame's 3-byte glyph before it
  }).Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
}

TEST_F(SetupTest, NoMemoryEndsAsEscWithTheScreenShown) {
  pc::FailAllocationsAfter(0);
  EXPECT_EQ(Run(), 255);
  pc::FailAllocationsAfter(-1);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "QQ0QQ\n4\n");
  for (const Corner& c : kFields) EXPECT_EQ(headless::AttrAt(c.row, c.col), c.attr);  // no field painted
  EXPECT_EQ(session.Waits(), 0);
}

// The save fails: the old contents stay, a notice on the form's bottom row
// names the file and the reason until a key is pressed, then the status is 1
// and one line on stderr says the same.
void ExpectFailedSave(headless::Session& session, const std::string& reason) {
  const std::string notice = "SETUP.CFG not saved: " + reason;
  bool shown = false;
  session.Key(key::kF10).Then([&] {
    shown = true;
    EXPECT_NE(headless::RowText(24).find(notice), std::string::npos) << headless::RowText(24);
    EXPECT_NE(headless::RowText(11).find("Call Sign:"), std::string::npos);  // over the form
  }).Key(key::kEnter);
  testing::internal::CaptureStderr();
  const int status = SetupMain();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(session.ScriptDone()) << "the key that ends the notice";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "setup: " + notice + "\n");
}

TEST_F(SetupTest, DirectoryNamedSetupCfg) {
  std::filesystem::create_directory("SETUP.CFG");
  WriteFile("SETUP.CFG/keep", "x");
  ExpectShown("", "");
  session.Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
  ExpectFailedSave(session, std::strerror(EISDIR));
  EXPECT_EQ(ReadFile("SETUP.CFG/keep"), "x");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());  // no new file left behind
}

TEST_F(SetupTest, UnreadableSetupCfg) {
  // A link to itself cannot be opened, by root either, nor saved through.
  ASSERT_EQ(symlink("SETUP.CFG", "SETUP.CFG"), 0);
  ExpectShown("", "");
  session.Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
  EXPECT_TRUE(std::filesystem::is_symlink("SETUP.CFG"));  // not replaced by the defaults
  session.Text("n0cal");
  ExpectFailedSave(session, std::strerror(ELOOP));
  EXPECT_TRUE(std::filesystem::is_symlink("SETUP.CFG"));
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

// ---- what a save keeps of the file

mode_t Mode(const char* name) {
  struct stat st{};
  EXPECT_EQ(stat(name, &st), 0) << name;
  return st.st_mode & 07777;
}

TEST_F(SetupTest, SaveKeepsThePermissionBits) {
  for (const mode_t mode : {0600, 0640, 0444, 0664}) {
    WriteFile("SETUP.CFG", "OLD\n1\n");
    ASSERT_EQ(chmod("SETUP.CFG", mode), 0);
    session.Text("new").Key(key::kF10);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadFile("SETUP.CFG"), "NEW\n1\n");
    EXPECT_EQ(Mode("SETUP.CFG"), mode) << std::oct << mode;
  }
}

TEST_F(SetupTest, SaveKeepsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  WriteFile("SETUP.CFG", "OLD\n1\n");
  ASSERT_EQ(chown("SETUP.CFG", 1234, 5678), 0);
  session.Text("new").Key(key::kF10);
  EXPECT_EQ(Run(), 0);
  struct stat st{};
  ASSERT_EQ(stat("SETUP.CFG", &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
}

// The link stays a link; the file it leads to (through a second link, in
// another directory) gets the new contents, and its temporary file stood
// beside it.
TEST_F(SetupTest, SaveThroughASymbolicLink) {
  std::filesystem::create_directory("real");
  WriteFile("real/station.cfg", "OLD\n1\n");
  ASSERT_EQ(chmod("real/station.cfg", 0640), 0);
  ASSERT_EQ(symlink("station.cfg", "real/link"), 0);
  ASSERT_EQ(symlink("real/link", "SETUP.CFG"), 0);
  ExpectShown("OLD", "1");
  session.Text("new").Key(key::kF10);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(std::filesystem::read_symlink("SETUP.CFG"), "real/link");
  EXPECT_EQ(std::filesystem::read_symlink("real/link"), "station.cfg");
  EXPECT_EQ(ReadFile("real/station.cfg"), "NEW\n1\n");
  EXPECT_EQ(Mode("real/station.cfg"), 0640u);
  EXPECT_TRUE(OtherEntries({"SETUP.CFG", "real"}).empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("real"), {}), 2);
}

TEST_F(SetupTest, SaveThroughADanglingLinkFails) {
  ASSERT_EQ(symlink("gone/station.cfg", "SETUP.CFG"), 0);
  std::filesystem::create_directory("gone");
  ASSERT_EQ(symlink("nowhere", "gone/station.cfg"), 0);  // dangling at the end of two links
  ExpectShown("", "");
  session.Text("new");
  ExpectFailedSave(session, std::strerror(ENOENT));
  EXPECT_EQ(std::filesystem::read_symlink("SETUP.CFG"), "gone/station.cfg");
  EXPECT_EQ(std::filesystem::read_symlink("gone/station.cfg"), "nowhere");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG", "gone"}).empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("gone"), {}), 1);
}

// Each step of a save failing in turn: the old file stays as it was and no
// temporary file is left.
struct FailingStep {
  const char* name;
  SaveStep step;
  int error;
};
void PrintTo(const FailingStep& f, std::ostream* out) { *out << f.name; }

class SetupFailingStep : public SetupTest, public ::testing::WithParamInterface<FailingStep> {
 protected:
  ~SetupFailingStep() override { save_fault = nullptr; }
};

FailingStep failing;

TEST_P(SetupFailingStep, LeavesTheOldFileAndNoTemporaryFile) {
  failing = GetParam();
  WriteFile("SETUP.CFG", "OLD\n1\n");
  ASSERT_EQ(chmod("SETUP.CFG", 0600), 0);
  save_fault = [](SaveStep step) { return step == failing.step ? failing.error : 0; };
  session.Text("new");
  ExpectFailedSave(session, std::strerror(GetParam().error));
  EXPECT_EQ(ReadFile("SETUP.CFG"), "OLD\n1\n");
  EXPECT_EQ(Mode("SETUP.CFG"), 0600u);
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, SetupFailingStep,
                         ::testing::Values(FailingStep{"Open", SaveStep::Open, EMFILE},
                                           FailingStep{"Write", SaveStep::Write, ENOSPC},
                                           FailingStep{"Sync", SaveStep::Sync, EIO},
                                           FailingStep{"Close", SaveStep::Close, EDQUOT},
                                           FailingStep{"Rename", SaveStep::Rename, EXDEV}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupTest, UnreadableForTheUserIsNotOverwrittenByDefaults) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  WriteFile("SETUP.CFG", "OLD\n1\n");
  chmod("SETUP.CFG", 0200);
  session.Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
  chmod("SETUP.CFG", 0600);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "OLD\n1\n");
}

TEST_F(SetupTest, FifoNamedSetupCfgDoesNotHang) {
  ASSERT_EQ(mkfifo("SETUP.CFG", 0644), 0);
  ExpectShown("", "");
  session.Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
}

TEST_F(SetupTest, ReadOnlyDirectoryAtSaveTime) {
  WriteFile("SETUP.CFG", "OLD1\n2\n");
  ImmutableDir readOnly(dir);
  if (!readOnly.ok()) GTEST_SKIP() << "the file system has no immutable flag";
  session.Text("NEW");
  ExpectFailedSave(session, std::strerror(EPERM));
  EXPECT_EQ(ReadFile("SETUP.CFG"), "OLD1\n2\n");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

TEST_F(SetupTest, ReadOnlyDirectoryAtStartShowsEmptyFields) {
  ImmutableDir readOnly(dir);
  if (!readOnly.ok()) GTEST_SKIP() << "the file system has no immutable flag";
  ExpectShown("", "");
  session.Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
  EXPECT_FALSE(std::filesystem::exists("SETUP.CFG"));
}

TEST_F(SetupTest, RemoveCrEndsAtTheFirstLineFeed) {
  char text[] = "AB\r\nCD\n";
  remove_cr(text);
  EXPECT_STREQ(text, "AB\r");
  EXPECT_EQ(text[4], 'C');  // only line feeds change
  EXPECT_EQ(text[6], 0);
}

}  // namespace

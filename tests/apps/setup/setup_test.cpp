// The setup program on the headless front: its screen, and SETUP.CFG on real
// files in a directory of its own.
#include "setup.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config_file.h"
#include "toolkit/dialog/editor_fixture.h"
#include "toolkit/toolkit_reset.h"
#include "pc/heap.h"
#include "setup_fixture.h"
#include "support/param_name.h"

namespace {

// What the form shows from a cell on, as bytes.
std::string Shown(int row, int col, int width) {
  std::string s;
  for (int j = 0; j < width; ++j) s += static_cast<char>(headless::CharAt(row, col + j));
  return s;
}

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
    ParamName());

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
  EXPECT_EQ(err, "SETUP.EXE: " + notice + "\n");
}

// The defaults could not be written: the notice stands over the form until
// a key is pressed; then the bottom row is the form's again, and the form
// shows the defaults.
void ExpectNoticeAtStart(headless::Session& session, const std::string& reason) {
  const std::string notice = "SETUP.CFG not saved: " + reason;
  session.Then([=] {
    EXPECT_NE(headless::RowText(24).find(notice), std::string::npos) << headless::RowText(24);
    EXPECT_NE(headless::RowText(11).find("Call Sign:"), std::string::npos);
  }).Key(key::kEnter).Then([] {
    EXPECT_EQ(headless::RowText(24), std::string(80, ' '));
    EXPECT_EQ(headless::AttrAt(24, 0), 0x6A);
    EXPECT_EQ(Shown(11, 42, 8), "QQ0QQ   ");
    EXPECT_EQ(Shown(15, 42, 3), "4  ");
  });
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

// Something of the name that is not a regular file, there at the start or
// put there while the form runs, named directly or at the end of a link:
// the save is refused, it stays as it was, and nothing is created beside it.
struct NotAFile {
  const char* name;
  mode_t type;  // S_IFIFO, S_IFCHR (the device node of /dev/zero) or S_IFSOCK
  bool throughALink;
  bool whileTheFormRuns;
};
void PrintTo(const NotAFile& n, std::ostream* out) { *out << n.name; }

// Makes the node; false where the process may not make device nodes.
bool MakeNode(const std::string& path, mode_t type) {
  if (type == S_IFIFO) return mkfifo(path.c_str(), 0666) == 0;
  if (type == S_IFCHR) return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

class SetupNotAFile : public SetupTest, public ::testing::WithParamInterface<NotAFile> {
 protected:
  // The node where SETUP.CFG leads.
  static std::string Node() { return GetParam().throughALink ? "real/node" : "SETUP.CFG"; }
  static bool Place() {
    if (GetParam().throughALink && symlink("real/node", "SETUP.CFG") != 0) return false;
    return MakeNode(Node(), GetParam().type);
  }
};

TEST_P(SetupNotAFile, SaveIsRefusedAndTheNodeStays) {
  const NotAFile& c = GetParam();
  std::filesystem::create_directory("real");
  bool placed = false;
  if (c.whileTheFormRuns) {
    WriteFile("SETUP.CFG", "OLD\n1\n");
    session.Then([&] {
      std::filesystem::remove("SETUP.CFG");
      placed = Place();
    });
  } else {
    placed = Place();
  }
  if (!c.whileTheFormRuns && !placed) GTEST_SKIP() << "no device nodes here";
  session.Text("new");
  ExpectFailedSave(session, "not a regular file");
  if (!placed) GTEST_SKIP() << "no device nodes here";
  struct stat st{};
  ASSERT_EQ(lstat(Node().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IFMT, c.type);
  if (c.type == S_IFCHR) {
    EXPECT_EQ(st.st_rdev, makedev(1, 5));
  }
  EXPECT_TRUE(OtherEntries({"SETUP.CFG", "real"}).empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("real"), {}), c.throughALink ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Nodes, SetupNotAFile,
                         ::testing::Values(NotAFile{"Fifo", S_IFIFO, false, false},
                                           NotAFile{"LinkToAFifo", S_IFIFO, true, false},
                                           NotAFile{"Device", S_IFCHR, false, false},
                                           NotAFile{"LinkToADevice", S_IFCHR, true, false},
                                           NotAFile{"Socket", S_IFSOCK, false, false},
                                           NotAFile{"FifoWhileTheFormRuns", S_IFIFO, false, true},
                                           NotAFile{"LinkToADeviceWhileTheFormRuns", S_IFCHR, true, true}),
                         ParamName());

// At start, the new files of saves that never ended are removed: the names a
// save gives them (the target's name, ".new-" and six letters or digits),
// regular files that no save in progress holds locked. All else stays.
TEST_F(SetupTest, StartRemovesTheFilesOfUnfinishedSaves) {
  WriteFile("SETUP.CFG", "OLD\n1\n");
  const std::vector<std::string> removed = {"SETUP.CFG.new-abc123", "SETUP.CFG.new-ZZ09zz", "SETUP.CFG.new-wonly1"};
  const std::vector<std::string> kept = {"SETUP.CFG.new-held01", "SETUP.CFG.backup",     "SETUP.CFG.new-abc12",
                                         "SETUP.CFG.new-abc1234", "SETUP.CFG.new-ab.123", "OTHER.CFG.new-abc123",
                                         "setup.cfg.new-abc123", "SETUP.CFG.abc123",     "target"};
  for (const auto& name : removed) WriteFile(name, "LEFT\n1\n");
  for (const auto& name : kept) WriteFile(name, "KEEP\n1\n");
  ASSERT_EQ(chmod("SETUP.CFG.new-wonly1", 0200), 0);  // an old mode kept: write only
  ASSERT_EQ(symlink("target", "SETUP.CFG.new-link00"), 0);
  std::filesystem::create_directory("SETUP.CFG.new-dir000");
  const int held = open("SETUP.CFG.new-held01", O_RDONLY);  // a save in progress
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  session.Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
  close(held);
  for (const auto& name : removed) EXPECT_FALSE(std::filesystem::exists(name)) << name;
  for (const auto& name : kept) EXPECT_EQ(ReadFile(name), "KEEP\n1\n") << name;
  EXPECT_TRUE(std::filesystem::is_symlink("SETUP.CFG.new-link00"));
  EXPECT_TRUE(std::filesystem::is_directory("SETUP.CFG.new-dir000"));
  EXPECT_EQ(ReadFile("SETUP.CFG"), "OLD\n1\n");
}

// Through a link, a save's new file stands beside the final target: that is
// where the clean-up looks.
TEST_F(SetupTest, StartRemovesUnfinishedSavesBesideTheLinksTarget) {
  std::filesystem::create_directory("real");
  WriteFile("real/station.cfg", "OLD\n1\n");
  ASSERT_EQ(symlink("real/station.cfg", "SETUP.CFG"), 0);
  WriteFile("real/station.cfg.new-abc123", "LEFT\n");
  WriteFile("SETUP.CFG.new-abc123", "KEEP\n");  // not where this save writes
  session.Key(key::kEsc);
  EXPECT_EQ(Run(), 255);
  EXPECT_FALSE(std::filesystem::exists("real/station.cfg.new-abc123"));
  EXPECT_EQ(ReadFile("SETUP.CFG.new-abc123"), "KEEP\n");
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

// Each step of a save failing in turn: the save fails, no temporary file is
// left, and SETUP.CFG is whole: the old one, or the new one when the step
// that failed came after the rename (the directory's sync).
struct FailingStep {
  const char* name;
  SaveStep step;
  int error;
  bool newInPlace;
};
void PrintTo(const FailingStep& f, std::ostream* out) { *out << f.name; }

const FailingStep kFailingSteps[] = {
    {"Open", SaveStep::Open, EMFILE, false},         {"Write", SaveStep::Write, ENOSPC, false},
    {"Sync", SaveStep::Sync, EIO, false},            {"Close", SaveStep::Close, EDQUOT, false},
    {"Rename", SaveStep::Rename, EXDEV, false},      {"OpenDir", SaveStep::OpenDir, EACCES, true},
    {"SyncDir", SaveStep::SyncDir, EIO, true},
};

class SetupFailingStep : public SetupTest, public ::testing::WithParamInterface<FailingStep> {
 protected:
  ~SetupFailingStep() override { save_fault = nullptr; }
  static void FailTheStep() {
    failing = GetParam();
    save_fault = [](SaveStep step) { return step == failing.step ? failing.error : 0; };
  }
  static FailingStep failing;
};
FailingStep SetupFailingStep::failing;

TEST_P(SetupFailingStep, FailsLeavingAWholeFileAndNoTemporaryFile) {
  WriteFile("SETUP.CFG", "OLD\n1\n");
  ASSERT_EQ(chmod("SETUP.CFG", 0600), 0);
  FailTheStep();
  session.Text("new");
  ExpectFailedSave(session, std::strerror(GetParam().error));
  EXPECT_EQ(ReadFile("SETUP.CFG"), GetParam().newInPlace ? "NEW\n1\n" : "OLD\n1\n");
  EXPECT_EQ(Mode("SETUP.CFG"), 0600u);
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

// The defaults of a first start go through the same save: when a step
// fails, the notice stands before the form takes keys, the form shows the
// defaults all the same, and SETUP.CFG is whole or missing, never empty.
TEST_P(SetupFailingStep, DefaultsFailingShowTheNoticeAndLeaveNoEmptyFile) {
  FailTheStep();
  ExpectNoticeAtStart(session, std::strerror(GetParam().error));
  session.Key(key::kEsc);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), 255);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("SETUP.EXE: SETUP.CFG not saved: ") + std::strerror(GetParam().error) + "\n");
  if (GetParam().newInPlace)
    EXPECT_EQ(ReadFile("SETUP.CFG"), "QQ0QQ\n4\n");
  else
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("SETUP.CFG")));
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, SetupFailingStep, ::testing::ValuesIn(kFailingSteps),
                         ParamName());

// An old mode that cannot be read is not guessed at: the new file is the
// owner's alone, whatever the old one was.
TEST_F(SetupTest, SaveWhoseOldModeCannotBeReadKeeps0600) {
  for (const mode_t mode : {0600, 0644, 0666}) {
    WriteFile("SETUP.CFG", "OLD\n1\n");
    ASSERT_EQ(chmod("SETUP.CFG", mode), 0);
    save_fault = [](SaveStep step) { return step == SaveStep::Stat ? EIO : 0; };
    session.Text("new").Key(key::kF10);
    EXPECT_EQ(Run(), 0);
    save_fault = nullptr;
    EXPECT_EQ(ReadFile("SETUP.CFG"), "NEW\n1\n");
    EXPECT_EQ(Mode("SETUP.CFG"), 0600u) << std::oct << mode;
    EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
  }
}

// Runs `body` in a child process as an unprivileged user (root gives its
// rights up there: permissions do not bind root) and returns what it wrote.
// A child's test failures do not reach the test: `body` answers in words.
std::string AsNobody(const std::filesystem::path& dir, const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNoGroup = 65534;
  if (geteuid() == 0 && chown(dir.c_str(), kNobody, kNoGroup) != 0) return "cannot give the directory away";
  int answer[2];
  if (pipe(answer) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    const bool dropped = geteuid() != 0 || (setgroups(0, nullptr) == 0 && setresgid(kNoGroup, kNoGroup, kNoGroup) == 0 &&
                                            setresuid(kNobody, kNobody, kNobody) == 0);
    const std::string words = dropped ? body() : "cannot drop root";
    (void)!write(answer[1], words.data(), words.size());
    _exit(0);
  }
  close(answer[1]);
  std::string words;
  char buf[256];
  for (ssize_t n; (n = read(answer[0], buf, sizeof buf)) > 0;) words.append(buf, static_cast<std::size_t>(n));
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return words;
}

// A SETUP.CFG the user may not read is neither replaced by the defaults nor
// saved over: the form runs, ESC leaves it, F10 is refused with the reason.
TEST_F(SetupTest, UnreadableForTheUserIsNotOverwrittenByDefaults) {
  WriteFile("SETUP.CFG", "SECRET\n3\n");
  ASSERT_EQ(chmod("SETUP.CFG", 0), 0);
  const std::string words = AsNobody(dir, [this] {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);  // the child's stderr line is not the test's
    session.Key(key::kEsc);
    const int escStatus = SetupMain();
    std::string notice;
    session.Text("new").Key(key::kF10).Then([&] { notice = headless::RowText(24); }).Key(key::kEnter);
    const int saveStatus = SetupMain();
    return std::to_string(escStatus) + " " + std::to_string(saveStatus) + notice;
  });
  EXPECT_EQ(words, "255 1 SETUP.CFG not saved: " + std::string(std::strerror(EACCES)) +
                       std::string(80 - 22 - std::strlen(std::strerror(EACCES)), ' '));
  ASSERT_EQ(chmod("SETUP.CFG", 0600), 0);
  EXPECT_EQ(ReadFile("SETUP.CFG"), "SECRET\n3\n");
  EXPECT_TRUE(OtherEntries({"SETUP.CFG"}).empty());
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

TEST_F(SetupTest, ReadOnlyDirectoryAtStartShowsTheNoticeAndTheDefaults) {
  ImmutableDir readOnly(dir);
  if (!readOnly.ok()) GTEST_SKIP() << "the file system has no immutable flag";
  ExpectNoticeAtStart(session, std::strerror(EPERM));
  session.Key(key::kEsc);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), 255);
  testing::internal::GetCapturedStderr();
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

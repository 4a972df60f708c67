// A screen of the real programs in a real xterm (Debian's, under Xvfb), with
// its own colours and fonts, against the same screen on the headless front
// (the README's picture of it): the text and attributes xterm prints, and the
// colours of a screenshot against the sixteen VGA colours. Built once for
// each program's toolkit: XTERM_SHOT names the picture, XTERM_KEYS the keys
// (xdotool's names) that lead to it from the launcher's menu.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fronts/terminal/caps/capabilities.h"
#include "fronts/terminal/caps/manual_facts.h"
#include "pc/cp437.h"
#include "pc/vga_palette.h"
#include "png_file.h"
#include "shots.h"
#include "shown_cells.h"
#include "support/terminal_entry.h"
#include "support/xterm_session.h"
#include "xterm_print.h"

namespace {

namespace fs = std::filesystem;
using render_test::TermCell;

struct Terminal {
  const char* term;
  const char* colorterm;  // empty: none
};

std::string Name(const Terminal& t) {
  std::string name = t.term;
  for (char& c : name)
    if (c == '-') c = '_';
  return *t.colorterm ? name + "_" + t.colorterm : name;
}

bool IsBlank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// A row as the page shows it, trailing blanks dropped.
std::string PageRow(const pictures::Screen& page, int row) {
  std::string text;
  for (int col = 0; col < 80; ++col) {
    const std::uint8_t ch = page.cells[static_cast<std::size_t>(row * 80 + col) * 2];
    cp437::AppendUtf8(text, IsBlank(ch) ? U' ' : cp437::kGlyph[ch]);
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}

// A printed row's text, trailing blanks dropped.
std::string PrintedRow(const std::vector<TermCell>& cells) {
  std::string text;
  for (const TermCell& cell : cells) cp437::AppendUtf8(text, cell.ch == 0 ? U' ' : cell.ch);
  return text.erase(text.find_last_not_of(' ') + 1);
}

// The printed page's text, its rows joined by line feeds.
std::string PrintedText(const std::string& page) {
  std::string text;
  for (const auto& row : xterm_print::ReadPage(page)) text += PrintedRow(row) + "\n";
  return text;
}

// Empty when the printed page reads as the page, row by row; else both rows
// of each that differs.
std::string TextDifferences(const std::vector<std::vector<TermCell>>& printed, const pictures::Screen& page) {
  std::ostringstream out;
  if (printed.size() != 25) out << "printed " << printed.size() << " rows\n";
  for (int row = 0; row < 25; ++row) {
    const std::string have = row < static_cast<int>(printed.size()) ? PrintedRow(printed[row]) : "";
    if (have != PageRow(page, row)) out << "row " << row << ":\n  page  |" << PageRow(page, row) << "\n  xterm |" << have << "\n";
  }
  return out.str();
}

std::string Hex(std::uint32_t rgb) {
  char s[8];
  std::snprintf(s, sizeof s, "#%06X", rgb);
  return s;
}

const char* const kColourNames[16] = {"black", "blue", "green", "cyan", "red", "magenta", "brown", "grey",
                                      "dark grey", "light blue", "light green", "light cyan", "light red",
                                      "light magenta", "yellow", "white"};

// What xterm says of itself (xterm -version: "XTerm(379)"), as it answers
// the program's XTVERSION.
std::string XtermVersion() {
  std::string version;
  if (FILE* p = popen("xterm -version 2>/dev/null", "r")) {
    char line[128];
    if (std::fgets(line, sizeof line, p) != nullptr) version = line;
    pclose(p);
  }
  return version.substr(0, version.find_first_of("\r\n"));
}

class XtermScreen : public ::testing::TestWithParam<Terminal> {
 protected:
  void SetUp() override {
    const std::string missing = xterm::Missing();
    if (!missing.empty())
      GTEST_SKIP() << "no real xterm here: " << missing
                   << " not found (apt-get install xterm xvfb xdotool x11-apps imagemagick)";
    page_ = pictures::TakeInEmptyDirectory(pictures::ShotNamed(XTERM_SHOT));

    char pattern[] = "/tmp/torva-xterm-station-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    station_ = pattern;
    for (const char* program : {"torvadesk", "SETUP.EXE"})
      fs::copy_file(fs::path(TORVA_STATION_DIR) / program, station_ / program);

    const Terminal t = GetParam();
    // The record as the program has it once xterm answered: its version's
    // facts, and its colours reported (xterm answers OSC 4 ; n ; ?).
    caps_ = terminal_entry::Load(t.term);
    host::ApplyEnvironment(caps_, nullptr, t.colorterm, true);
    host::AddVersionFacts(caps_, XtermVersion());
    caps_ = terminal_entry::Reported(caps_);
    std::vector<std::string> env;
    if (*t.colorterm) env.push_back(std::string("COLORTERM=") + t.colorterm);
    try {
      session_ = std::make_unique<xterm::Session>("./torvadesk", station_.string(), t.term, env);
    } catch (const xterm::NoServer& e) {
      GTEST_SKIP() << "no X server can run here: " << e.what();
    }

    std::string printed;
    ASSERT_TRUE(session_->WaitForPage(
        [](const std::string& p) { return PrintedText(p).find("T O R V A   D E S K") != std::string::npos; }, printed))
        << "the launcher's menu did not come up:\n" << PrintedText(printed) << session_->Log();
    std::istringstream keys(XTERM_KEYS);
    std::vector<std::string> names;
    for (std::string key; keys >> key;) names.push_back(key);
    if (!names.empty()) session_->Keys(names);

    const bool shown = session_->WaitForPage(
        [this](const std::string& p) { return TextDifferences(xterm_print::ReadPage(p), page_).empty(); }, printed);
    printed_ = xterm_print::ReadPage(printed);
    ASSERT_TRUE(shown) << TextDifferences(printed_, page_);
  }
  void TearDown() override {
    session_.reset();
    if (!station_.empty()) fs::remove_all(station_);
  }

  std::uint8_t Char(int row, int col) const { return page_.cells[static_cast<std::size_t>(row * 80 + col) * 2]; }
  std::uint8_t Attr(int row, int col) const { return page_.cells[static_cast<std::size_t>(row * 80 + col) * 2 + 1]; }
  bool CursorAt(int row, int col) const {
    return (page_.cursorShape & 0x2000) == 0 && page_.cursorRow == row && page_.cursorCol == col;
  }

  pictures::Screen page_;
  fs::path station_;
  host::Capabilities caps_;
  std::unique_ptr<xterm::Session> session_;
  std::vector<std::vector<TermCell>> printed_;
};

// Every row reads as the page (SetUp waits for it), and every cell xterm
// prints shows its page cell's glyph, colours and attributes as the entry and
// the environment say it must. Cells only erased are not in the print; the
// screenshot's test sees their colour.
TEST_P(XtermScreen, PrintsTheTextAndAttributesOfThePage) {
  int checked = 0, wrong = 0;
  std::ostringstream out;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < static_cast<int>(printed_[row].size()) && col < 80; ++col, ++checked) {
      TermCell cell = printed_[row][col];
      // With eight colours, bold brightens 30-37 (xterm's boldColors), and
      // xterm keeps a cell erased in that pen as the bright colour, not bold.
      if (caps_.colors == 8 && !caps_.direct && cell.fg >= 8 && cell.fg < 16) {
        cell.fg -= 8;
        cell.bold = true;
      }
      const std::string what = shown_cells::CellMismatch(cell, Char(row, col), Attr(row, col), false, caps_);
      if (!what.empty() && wrong++ < 8) out << "(" << row << "," << col << ") " << what << "\n";
    }
  }
  RecordProperty("printed_cells", checked);
  std::printf("%d cells printed and checked\n", checked);
  EXPECT_EQ(wrong, 0) << out.str();
}

// Every cell of the screenshot in the VGA's colours of its attribute: a
// blank all in its background, a glyph in its foreground and background
// alone (the cursor's cell aside). Prints what xterm showed for each colour
// the page uses: backgrounds from blank cells, foregrounds from letters and
// digits (the pixels that are not the cell's most common colour).
TEST_P(XtermScreen, ShowsTheVgaColours) {
  const fs::path shots = fs::path(TORVA_BINARY_DIR) / "xterm-shots";
  fs::create_directories(shots);
  const std::string file = (shots / (std::string(XTERM_SHOT).substr(0, std::string(XTERM_SHOT).find('.')) + "-" +
                                     Name(GetParam()) + ".png")).string();
  session_->Screenshot(file);
  const pictures::Pixels shot = pictures::ReadPng(file);
  ASSERT_TRUE(shot.width % 80 == 0 && shot.height % 25 == 0) << file << " is " << shot.width << "x" << shot.height;
  const int cw = shot.width / 80, chh = shot.height / 25;
  auto pixel = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y * shot.width + x) * 3;
    return static_cast<std::uint32_t>(shot.rgb[i]) << 16 | static_cast<std::uint32_t>(shot.rgb[i + 1]) << 8 | shot.rgb[i + 2];
  };

  std::map<int, std::map<std::uint32_t, int>> backgrounds, foregrounds;  // DOS colour: sampled colour, cells
  int wrong = 0;
  std::ostringstream out;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      if (CursorAt(row, col)) continue;
      const std::uint8_t ch = Char(row, col), attr = Attr(row, col);
      const std::uint32_t bg = vga::kPalette[attr >> 4 & 7], fg = vga::kPalette[attr & 15];
      std::map<std::uint32_t, int> seen;
      for (int y = row * chh; y < (row + 1) * chh; ++y)
        for (int x = col * cw; x < (col + 1) * cw; ++x) ++seen[pixel(x, y)];
      bool ok = true;
      for (const auto& [rgb, n] : seen) ok = ok && (rgb == bg || (!IsBlank(ch) && rgb == fg));
      if (!ok && wrong++ < 8) {
        out << "(" << row << "," << col << ") char " << int(ch) << " attr " << int(attr) << ": VGA " << Hex(fg) << " on "
            << Hex(bg) << ", shown";
        for (const auto& [rgb, n] : seen) out << " " << Hex(rgb) << " x" << n;
        out << "\n";
      }
      if (IsBlank(ch) && seen.size() == 1) ++backgrounds[attr >> 4 & 7][seen.begin()->first];
      if (std::isalnum(ch) && seen.size() >= 2) {
        auto most = seen.begin();
        for (auto it = seen.begin(); it != seen.end(); ++it)
          if (it->second > most->second) most = it;
        for (const auto& [rgb, n] : seen)
          if (rgb != most->first) ++foregrounds[attr & 15][rgb];
      }
    }
  }
  std::ostringstream table;
  table << "TERM=" << GetParam().term << (*GetParam().colorterm ? std::string(" COLORTERM=") + GetParam().colorterm : "")
        << ", " << XTERM_SHOT << " (" << file << "):\n";
  for (const auto* part : {&backgrounds, &foregrounds}) {
    for (const auto& [colour, sampled] : *part) {
      table << "  " << (part == &backgrounds ? "background " : "foreground ") << kColourNames[colour] << " (" << colour
            << "): VGA " << Hex(vga::kPalette[colour]) << ", xterm";
      for (const auto& [rgb, cells] : sampled) table << " " << Hex(rgb) << " in " << cells << " cells";
      table << "\n";
    }
  }
  std::printf("%s", table.str().c_str());
  EXPECT_EQ(wrong, 0) << wrong << " cells not in the VGA colours of their attribute:\n" << out.str() << table.str();
}

INSTANTIATE_TEST_SUITE_P(Xterm, XtermScreen,
                         ::testing::Values(Terminal{"xterm", ""}, Terminal{"xterm-256color", ""},
                                           Terminal{"xterm", "truecolor"}, Terminal{"xterm-256color", "truecolor"}),
                         [](const testing::TestParamInfo<Terminal>& instance) { return Name(instance.param); });

}  // namespace

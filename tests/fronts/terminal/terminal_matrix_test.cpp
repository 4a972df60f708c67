// The real programs in the terminal emulators Debian ships, each on an X
// server of its own: the launcher's menu, its about box, the setup form and
// the demo photographed and read cell by cell against the headless front's
// pages, and the terminal's state after each program, in a child the
// launcher runs and after Ctrl-Z against its state before (its sixteen
// colours read from swatches, the modes by DECRQM, input that came unasked). One terminal, one X server, one run of the programs;
// the shell's part is terminal_matrix_driver.sh. Each test prints its row of
// the matrix, a line starting "matrix:", and keeps the shots it judged and
// their references in the build tree's terminal-shots/.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fronts/terminal/caps/capabilities.h"
#include "fronts/terminal/render/glyphs.h"
#include "pc/cp437.h"
#include "png_file.h"
#include "shot_cells.h"
#include "shown_cells.h"
#include "support/read_file.h"
#include "support/terminal_entry.h"
#include "support/tmux_session.h"
#include "support/xterm_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A multiplexer between the terminal and the programs: the terminal's
// command for the driver's, what ends the multiplexer should the test stop
// half way, and (where it tells) a command that prints the pane's modes as
// DECRQM answers, for a multiplexer that answers no DECRQM. `id` names this
// run's server; `work` is its directory.
struct Layer {
  std::function<std::string(const std::string& command, const std::string& id, const std::string& work)> wrap;
  std::function<std::string(const std::string& id, const std::string& work)> end;
  std::function<std::string(const std::string& id)> modes;
};

// tmux's flags of the pane, by the DEC mode each stands for.
std::string TmuxModes(const std::string& id) {
  std::string format;
  for (const auto& [mode, flag] : std::vector<std::pair<const char*, const char*>>{
           {"1", "keypad_cursor_flag"}, {"66", "keypad_flag"}, {"7", "wrap_flag"}, {"1049", "alternate_on"},
           {"1000", "mouse_standard_flag"}, {"1002", "mouse_button_flag"}, {"1003", "mouse_all_flag"},
           {"1006", "mouse_sgr_flag"}})
    format += std::string("\x1b[?") + mode + ";#{?" + flag + ",1,2}$y";
  return "tmux -L " + id + " display-message -p " + tmux::Quote(format);
}

const Layer kTmux = {
    [](const std::string& command, const std::string& id, const std::string& work) {
      // No status line: the pane has the window's 25 rows.
      std::ofstream(work + "/tmux.conf") << "set-option -g status off\n";
      return "exec tmux -L " + id + " -f " + work + "/tmux.conf new-session " + tmux::Quote(command);
    },
    [](const std::string& id, const std::string&) { return "tmux -L " + id + " kill-server"; }, TmuxModes};
const Layer kScreen = {
    [](const std::string& command, const std::string& id, const std::string&) {
      return "exec screen -S " + id + " -c /dev/null sh -c " + tmux::Quote(command);
    },
    [](const std::string& id, const std::string&) { return "screen -S " + id + " -X quit"; }, nullptr};
// mosh-server and mosh-client on the loopback, as mosh's own script would
// start them over ssh: the server told the colours the client's terminal
// has (`mosh-client -c`), from which it names the programs' TERM (xterm or
// xterm-256color). The server ends a minute after losing its client.
const Layer kMosh = {
    [](const std::string& command, const std::string&, const std::string& work) {
      return "out=$(MOSH_SERVER_NETWORK_TMOUT=60 mosh-server new -c \"$(mosh-client -c)\" -i 127.0.0.1 -- sh -c " +
             tmux::Quote(command) + " 2>" + work +
             "/mosh-server.log); sed -n 's/.*pid = \\([0-9]*\\).*/\\1/p' " + work + "/mosh-server.log >" + work +
             "/mosh.pid; set -- $(printf '%s\\n' \"$out\" | sed -n 's/^MOSH CONNECT //p'); MOSH_KEY=$2 exec mosh-client "
             "127.0.0.1 $1";
    },
    [](const std::string&, const std::string& work) { return "kill $(cat " + work + "/mosh.pid)"; }, nullptr};

struct Case {
  const char* name;
  std::vector<std::string> programs;  // those it needs on PATH
  xterm::Emulator emulator;
  const char* term;  // the programs' TERM; empty: the one the terminal (or multiplexer) sets
  const Layer* layer = nullptr;
  const char* locale = "";  // the programs' LC_ALL; empty: the session's, UTF-8
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

xterm::Emulator Plain(std::vector<std::string> argv, const char* windowClass, std::vector<std::string> env = {},
                      bool oneString = false) {
  return {std::move(argv), windowClass, std::move(env), oneString};
}

const xterm::Emulator kPterm = Plain({"pterm", "-geometry", "80x25+0+0", "-e"}, "pterm");
const xterm::Emulator kSakura = Plain({"sakura", "-c", "80", "-r", "25", "-e"}, "sakura", {}, true);
// Without the size it shows for a while in the middle after a resize. Its
// title shows what the programs set (%w), not the directory and the
// foreground process, which it follows late.
const xterm::Emulator kKonsole = Plain({"konsole", "--separate", "--nofork", "-p", "TerminalColumns=80", "-p",
                                        "TerminalRows=25", "-p", "ShowTerminalSizeHint=false", "-p",
                                        "LocalTabTitleFormat=%w", "-e"},
                                       "konsole");
// OpenGL: Xvfb has no GPU, Mesa's software renderer draws.
const xterm::Emulator kKitty = Plain({"kitty", "-o", "remember_window_size=no", "-o", "initial_window_width=80c", "-o",
                                      "initial_window_height=25c"},
                                     "kitty", {"LIBGL_ALWAYS_SOFTWARE=1"});
const xterm::Emulator kUrxvt = Plain({"urxvt", "-geometry", "80x25+0+0", "-e"}, "urxvt");
const xterm::Emulator kSt = Plain({"st", "-g", "80x25+0+0", "-e"}, "st");
const xterm::Emulator kMlterm = Plain({"mlterm", "-g", "80x25+0+0", "-e"}, "mlterm");

// xterm in 8-bit mode, as in a locale that is not UTF-8 (+u8; without
// locale, which would make it UTF-8 again from the session's LC_ALL).
xterm::Emulator EightBitXterm() {
  xterm::Emulator e = xterm::Xterm("xterm");
  e.argv.insert(e.argv.end() - 1, {"+u8", "-xrm", "*locale: false"});
  return e;
}

std::vector<Case> Cases() {
  const xterm::Emulator outer = xterm::Xterm("xterm-256color");
  return {
      {"xterm", {}, xterm::Xterm("xterm"), ""},
      {"pterm", {"pterm"}, kPterm, ""},
      {"sakura", {"sakura"}, kSakura, ""},
      {"konsole", {"konsole"}, kKonsole, ""},
      {"kitty", {"kitty"}, kKitty, ""},
      {"kitty_xterm_256color", {"kitty"}, kKitty, "xterm-256color"},
      {"urxvt", {"urxvt"}, kUrxvt, ""},
      {"urxvt_xterm_256color", {"urxvt"}, kUrxvt, "xterm-256color"},
      {"st", {"st"}, kSt, ""},
      {"st_xterm_256color", {"st"}, kSt, "xterm-256color"},
      {"mlterm", {"mlterm"}, kMlterm, ""},
      {"mlterm_xterm_256color", {"mlterm"}, kMlterm, "xterm-256color"},
      {"tmux", {"tmux"}, outer, "", &kTmux},
      {"tmux_xterm_256color", {"tmux"}, outer, "xterm-256color", &kTmux},
      {"screen", {"screen"}, outer, "", &kScreen},
      {"screen_xterm_256color", {"screen"}, outer, "xterm-256color", &kScreen},
      {"mosh", {"mosh-server", "mosh-client"}, outer, "", &kMosh},
      {"xterm_c_locale", {}, EightBitXterm(), "", nullptr, "C"},
  };
}

// One of the headless front's pages, as the pictures tool writes it.
struct Page {
  std::string cells;  // 4000 bytes
  int cursorRow = -1, cursorCol = -1;
  const std::uint8_t* Cells() const { return reinterpret_cast<const std::uint8_t*>(cells.data()); }
};

Page ReadPage(const fs::path& file) {
  const std::string bytes = ReadFile(file);
  if (bytes.size() != 4004) throw std::runtime_error(file.string() + " is not a page");
  Page page{bytes.substr(0, 4000)};
  const bool hidden = (static_cast<unsigned char>(bytes[4003]) & 0x20) != 0;
  if (!hidden) page.cursorRow = static_cast<unsigned char>(bytes[4000]), page.cursorCol = static_cast<unsigned char>(bytes[4001]);
  return page;
}

// The page's glyphs (or stand-ins) as the terminal must show them, in its
// default colours and normal intensity (a VGA shows bright colours in the
// same glyphs); blanks where nothing shows. With `parity` 0 or 1 only the
// even or the odd columns: a glyph that spills into its neighbour's cell
// (pterm's half blocks do) is then seen without the spill.
//
// Outside UTF-8, a glyph the renderer sends through the line-drawing set
// (the choice shown_cells' tests judge against the entry) is drawn here
// alone between smacs and rmacs, so the front's runs in the set are held
// against the terminal's drawing of each glyph by itself.
std::string ReferenceBytes(const Page& page, const host::Capabilities& caps, int parity = -1) {
  const host::GlyphTable glyphs = host::ChooseGlyphs(caps);
  std::string out = "\x1b[?25l\x1b[H\x1b[2J";
  for (int row = 0; row < 25; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (int col = 0; col < 80; ++col) {
      const std::uint8_t ch = page.Cells()[(row * 80 + col) * 2], attr = page.Cells()[(row * 80 + col) * 2 + 1];
      const bool blank = (attr & 15) == (attr >> 4 & 7) || (parity >= 0 && col % 2 != parity);
      if (!blank && !caps.utf8 && glyphs[ch].lineDrawing)
        out += host::Expand(caps.smacs) + glyphs[ch].bytes[0] + host::Expand(caps.rmacs);
      else
        cp437::AppendUtf8(out, blank ? U' ' : shown_cells::ColourGlyph(ch, attr, caps));
    }
  }
  return out + "\x1b[m";
}

// Each column from the shot that showed it alone.
xterm::Picture Interleaved(const xterm::Picture& even, const xterm::Picture& odd, const shot_cells::Grid& grid) {
  xterm::Picture both = even;
  for (int y = 0; y < both.height; ++y)
    for (int x = grid.x; x < grid.x + 80 * grid.cellWidth; ++x)
      if ((x - grid.x) / grid.cellWidth % 2 == 1) both.rgb[static_cast<std::size_t>(y * both.width + x)] = odd.At(x, y);
  return both;
}

// The terminal's state as the driver read it: its colours from the
// swatches, the modes' answers by number, and what came unasked; and its
// window's title.
struct State {
  std::vector<std::uint32_t> palette;
  std::map<std::string, std::string> modes;  // "1049": "2"; "kitty keys": flags
  std::string stray;
  std::string title;
};

// The digits at `at`, moving past them; empty where there are none.
std::string Digits(const std::string& s, std::size_t& at) {
  const std::size_t from = at;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
  return s.substr(from, at - from);
}

// DECRQM's answers (CSI ? mode ; value $ y) and the kitty protocol's flags
// (CSI ? flags u). Read by hand: g++ 12 warns of std::regex's insides in the
// sanitizer build.
std::map<std::string, std::string> ParseModes(const std::string& answers) {
  std::map<std::string, std::string> modes;
  for (std::size_t at = answers.find("\x1b[?"); at != std::string::npos; at = answers.find("\x1b[?", at)) {
    at += 3;
    const std::string first = Digits(answers, at);
    if (first.empty() || at >= answers.size()) continue;
    if (answers[at] == 'u') {
      modes["kitty keys"] = first;
    } else if (answers[at] == ';') {
      const std::string value = Digits(answers, ++at);
      if (!value.empty() && answers.compare(at, 2, "$y") == 0) modes[first] = value;
    }
  }
  return modes;
}

std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char s[8];
    std::snprintf(s, sizeof s, c < 0x20 || c >= 0x7F ? "\\x%02X" : "%c", c);
    out += s;
  }
  return out;
}

class TerminalMatrix : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::vector<std::string> programs = GetParam().programs;
    programs.push_back("faketime");
    const std::string missing = xterm::Missing(programs);
    if (!missing.empty()) GTEST_SKIP() << missing << " not found (.ci/run installs what this needs)";
    char pattern[] = "/tmp/torva-matrix-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work_ = pattern;
    id_ = "torva-" + work_.filename().string().substr(13);
    for (const char* dir : {"pages", "station", "demo"}) fs::create_directory(work_ / dir);
    for (const char* tool : {PICTURES_LAUNCHER, PICTURES_SETUP}) {
      int status = -1;
      const std::string out = tmux::RunCapture({tool, "cells", (work_ / "pages").string()}, &status);
      ASSERT_EQ(status, 0) << tool << ": " << out;
    }
    for (const char* program : {"torvadesk", "SETUP.EXE", "demo"})
      fs::copy_file(fs::path(TORVA_STATION_DIR) / program, work_ / "station" / program);
    // The launcher's child that is not one of ours: it reads the terminal
    // as the launcher hands it over.
    const fs::path child = work_ / "station" / "CONFIG.EXE";
    std::ofstream(child) << "#!/bin/sh\nexec sh " << tmux::Quote(MATRIX_DRIVER) << " --state config "
                         << tmux::Quote(work_.string()) << "\n";
    fs::permissions(child, fs::perms::owner_all);
    // The demo's shot lists a station's programs, none of them text.
    for (const char* name : {"CONFIG.EXE", "SETUP.EXE", "TORVA.EXE"})
      std::ofstream(work_ / "demo" / name, std::ios::binary) << std::string(16, '\0');

    std::string command = "sh " + tmux::Quote(MATRIX_DRIVER) + " " + tmux::Quote(work_.string()) + " " +
                          tmux::Quote((work_ / "station").string()) + " " + tmux::Quote((work_ / "demo").string());
    if (*GetParam().term) command = "TERM=" + std::string(GetParam().term) + " " + command;
    if (*GetParam().locale) command = "LC_ALL=" + std::string(GetParam().locale) + " " + command;
    if (GetParam().layer != nullptr) command = "sh -c " + tmux::Quote(GetParam().layer->wrap(command, id_, work_.string()));
    try {
      session_ = std::make_unique<xterm::Session>(GetParam().emulator, command, work_.string());
    } catch (const xterm::NoServer& e) {
      GTEST_SKIP() << "no X server can run here: " << e.what();
    } catch (const std::runtime_error& e) {
      GTEST_SKIP() << GetParam().emulator.argv[0] << " cannot start under Xvfb here: " << e.what();
    }
  }

  void TearDown() override {
    if (session_) {
      // Ends the driver where it waits, the multiplexer where it does not.
      std::ofstream(work_ / "quit").flush();
      if (GetParam().layer != nullptr) tmux::RunCapture({"sh", "-c", GetParam().layer->end(id_, work_.string())});
      session_.reset();
    }
    if (!work_.empty()) fs::remove_all(work_);
  }

  // Waits until the driver shows step `name`; false when it does not in time.
  bool Reached(const std::string& name) const {
    const auto deadline = Clock::now() + 20s;
    while (!fs::exists(work_ / ("ready." + name))) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  // The same, then the screen as it settled.
  xterm::Picture Reach(const std::string& name) {
    if (!Reached(name)) throw std::runtime_error("the driver did not reach " + name + ": " + session_->Log());
    return Settled();
  }
  // Lets the driver go on from step `name`.
  void Next(const std::string& name) { std::ofstream(work_ / ("go." + name)).flush(); }

  xterm::Picture Settled() {
    xterm::Picture last = session_->Grab();
    for (const auto deadline = Clock::now() + 5s; Clock::now() < deadline;) {
      std::this_thread::sleep_for(50ms);
      xterm::Picture again = session_->Grab();
      if (again.rgb == last.rgb) break;
      last = std::move(again);
    }
    return last;
  }

  // The screen once it shows `page` right, or the fewest wrong cells it
  // showed since it changed from `before`, once a second and a half brought
  // no fewer (blinking text changes the picture back and forth), or at the
  // deadline.
  shot_cells::Verdict Await(const Page& page, const shot_cells::References& reference, xterm::Picture& shot,
                            const xterm::Picture& before) {
    const auto deadline = Clock::now() + 20s;
    shot_cells::Verdict best;
    best.cells = -1;
    auto since = Clock::now();
    for (;;) {
      xterm::Picture now = session_->Grab();
      if (now.rgb != before.rgb) {
        const shot_cells::Verdict verdict =
            shot_cells::Judge(now, reference, grid_, page.Cells(), page.cursorRow, page.cursorCol);
        if (best.cells < 0 || verdict.cells < best.cells) {
          best = verdict;
          shot = std::move(now);
          since = Clock::now();
        }
      }
      if (best.cells == 0 || (best.cells > 0 && Clock::now() - since > 1500ms)) return best;
      if (Clock::now() > deadline) {
        if (best.cells < 0) shot = session_->Grab(), best = shot_cells::Judge(shot, reference, grid_, page.Cells(), page.cursorRow, page.cursorCol);
        return best;
      }
      std::this_thread::sleep_for(50ms);
    }
  }

  // Keeps the shot in the build tree, for a look at what was judged.
  void Keep(const xterm::Picture& shot, const std::string& name) const {
    const fs::path dir = fs::path(TORVA_BINARY_DIR) / "terminal-shots";
    fs::create_directories(dir);
    pictures::Pixels pixels{shot.width, shot.height, {}};
    for (std::uint32_t rgb : shot.rgb)
      for (int shift : {16, 8, 0}) pixels.rgb.push_back(static_cast<std::uint8_t>(rgb >> shift));
    pictures::WritePng((dir / (std::string(GetParam().name) + "-" + name + ".png")).string(), pixels);
  }

  State ReadState(const std::string& name, const xterm::Picture& swatches) {
    State state;
    for (int i = 0; i < 16; ++i) state.palette.push_back(shot_cells::Middle(swatches, grid_, 12, i * 5 + 2));
    std::string answers = ReadFile(work_ / ("state-" + name + "-modes"));
    const Layer* layer = GetParam().layer;
    if (layer != nullptr && layer->modes) answers += tmux::RunCapture({"sh", "-c", layer->modes(id_)});
    state.modes = ParseModes(answers);
    state.stray = ReadFile(work_ / ("state-" + name + "-stray"));
    state.title = session_->Title();
    return state;
  }

  fs::path work_;
  std::string id_;
  std::unique_ptr<xterm::Session> session_;
  shot_cells::Grid grid_;
};

// What differs between two states, for the matrix and the failure.
std::string Changes(const State& before, const State& after) {
  std::ostringstream out;
  int colours = 0;
  for (std::size_t i = 0; i < 16; ++i) colours += before.palette[i] != after.palette[i];
  if (colours > 0) out << colours << " of the 16 colours changed; ";
  for (const auto& [mode, value] : before.modes) {
    const auto it = after.modes.find(mode);
    if (it == after.modes.end() || it->second != value)
      out << "mode " << mode << " " << value << "->" << (it == after.modes.end() ? "?" : it->second) << "; ";
  }
  if (!after.stray.empty()) out << after.stray.size() << " stray bytes " << Escaped(after.stray) << "; ";
  if (after.title != before.title) out << "title " << before.title << "->" << after.title << "; ";
  return out.str();
}

std::string Answered(const State& state) {
  std::string modes;
  for (const auto& [mode, value] : state.modes) modes += (modes.empty() ? "" : ",") + mode + "=" + value;
  return modes.empty() ? "none answered" : modes;
}

// Every screen right, and the terminal after each program as it was before.
TEST_P(TerminalMatrix, ShowsEveryScreenRightAndLeavesTheTerminalAsFound) {
  std::ostringstream row, failures;
  xterm::Picture shot = Reach("field");
  std::string why;
  // A terminal drawing in software can show its field late.
  for (const auto deadline = Clock::now() + 20s; !shot_cells::FindGrid(shot, grid_, why) && Clock::now() < deadline;)
    shot = Settled();
  ASSERT_TRUE(shot_cells::FindGrid(shot, grid_, why)) << why;
  std::istringstream env(ReadFile(work_ / "env"));
  std::string term, colorterm, charmap;
  std::getline(env, term);
  std::getline(env, colorterm);
  std::getline(env, charmap);
  ASSERT_EQ(ReadFile(work_ / "size"), "25 80\n") << "TERM=" << term;
  host::Capabilities caps = terminal_entry::Load(term.c_str());
  host::ApplyEnvironment(caps, nullptr, colorterm.empty() ? nullptr : colorterm.c_str(), charmap == "UTF-8");
  row << "matrix: " << GetParam().name << " TERM=" << term << (colorterm.empty() ? "" : " COLORTERM=" + colorterm)
      << (charmap == "UTF-8" ? "" : " " + charmap);

  std::map<std::string, Page> pages;
  std::ofstream refs(work_ / "refs");
  for (const std::string name : {"menu", "about", "setup", "demo"}) {
    pages[name] = ReadPage(work_ / "pages" / ((name == "menu" ? "torvadesk" : name) + ".cells"));
    for (int parity : {-1, 0, 1}) {
      const std::string ref = "ref-" + name + (parity < 0 ? "" : parity == 0 ? "-even" : "-odd");
      std::ofstream(work_ / ref, std::ios::binary) << ReferenceBytes(pages[name], caps, parity);
      refs << ref << "\n";
    }
  }
  refs.close();
  std::map<std::string, shot_cells::References> references;
  std::string step = "field";
  for (const std::string name : {"menu", "about", "setup", "demo"}) {
    std::map<std::string, xterm::Picture> taken;
    for (const char* part : {"", "-even", "-odd"}) {
      Next(step);
      step = "ref-" + name + part;
      taken[part] = Reach(step);
    }
    Keep(taken[""], "ref-" + name);
    references[name] = {taken[""], Interleaved(taken["-even"], taken["-odd"], grid_)};
  }
  Next(step);
  xterm::Picture seen = Reach("state-before");
  const State before = ReadState("before", seen);
  row << " | modes " << Answered(before) << " | title " << before.title;

  // `label` names the shot, where the page is seen again.
  auto look = [&](const char* name, const xterm::Picture& previous, std::string label = {}) {
    if (label.empty()) label = name;
    const shot_cells::Verdict v = Await(pages[name], references[name], shot, previous);
    Keep(shot, label);
    row << " | " << label << " " << v.cells << " (" << v.glyphs << " glyphs, " << v.colours << " colours)";
    if (v.cells > 0) failures << label << ": " << v.cells << " cells wrong:\n" << v.first;
    return shot;
  };
  // The state the driver read at step "state-NAME", which `what` led to:
  // a program's end (its exit status then read too), a child, a stop.
  auto stateAt = [&](const char* name, const std::string& what, bool ended) {
    if (!Reached(std::string("state-") + name)) {
      row << " | " << what << ": no state";
      failures << what << ": the driver read no state\n";
      return xterm::Picture{};
    }
    const xterm::Picture swatches = Settled();
    const State after = ReadState(name, swatches);
    const std::string changes = Changes(before, after);
    row << " | " << what << ": " << (changes.empty() ? "as before" : changes);
    if (!changes.empty()) failures << what << ": " << changes << "\n";
    if (ended) {
      EXPECT_EQ(ReadFile(work_ / ("status-" + std::string(name))), "0\n")
          << name << "'s exit status; its stderr: " << ReadFile(work_ / ("stderr-" + std::string(name)));
    }
    return swatches;
  };
  auto exitState = [&](const char* program, const char* key) {
    return stateAt(program, std::string("after ") + program + " (" + key + ")", true);
  };
  Next("state-before");
  seen = look("menu", seen);
  row << " | title while up: " << session_->Title();
  session_->Keys({"Up", "Up", "Return"});
  seen = look("about", seen);
  session_->Keys({"Escape"});
  Await(pages["menu"], references["menu"], shot, seen);
  session_->Keys({"Down", "Return"});
  seen = look("setup", shot);
  session_->Keys({"Escape"});
  Await(pages["menu"], references["menu"], shot, seen);
  // The terminal as a child is given it, and as the shell has it after
  // Ctrl-Z; the menu back after each.
  session_->Keys({"Down", "Down", "Return"});  // CONFIG.EXE
  seen = stateAt("config", "in a child", false);
  ASSERT_FALSE(seen.rgb.empty()) << row.str() << "\n" << failures.str();
  Next("state-config");
  seen = look("menu", seen, "menu-after-child");
  session_->Keys({"ctrl+z"});
  seen = stateAt("stopped", "after Ctrl-Z", false);
  ASSERT_FALSE(seen.rgb.empty()) << row.str() << "\n" << failures.str();
  Next("state-stopped");
  seen = look("menu", seen, "menu-after-fg");
  session_->Keys({"Up", "Return"});  // QUIT
  seen = exitState("torvadesk", "QUIT");
  ASSERT_FALSE(seen.rgb.empty()) << row.str() << "\n" << failures.str();
  Next("state-torvadesk");
  Await(pages["demo"], references["demo"], shot, seen);
  session_->Type("DL1ABC");
  look("demo", shot);
  session_->Keys({"Escape"});
  if (!exitState("demo", "Escape").rgb.empty()) Next("state-demo");

  std::printf("%s\n", row.str().c_str());
  RecordProperty("matrix", row.str());
  EXPECT_TRUE(failures.str().empty()) << row.str() << "\n" << failures.str();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalMatrix, ::testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& instance) { return std::string(instance.param.name); });

}  // namespace

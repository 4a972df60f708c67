// The key decoder: byte strings as terminals send them -> BIOS words.
#include "fronts/terminal/input/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/keycodes.h"
#include "pc/mouse_driver.h"

namespace {

using host::InputEvent;
using host::KeyDecoder;

// Decodes the whole input, then lets it go quiet.
std::vector<InputEvent> Decode(const std::string& bytes) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed(bytes, out);
  d.Flush(out);
  return out;
}

// The same, with the input fed in two pieces cut at byte `at`, through a
// decoder that knows the key table's strings.
std::vector<InputEvent> DecodeSplitAt(const std::string& bytes, std::size_t at, const host::KeyTable& table = {}) {
  KeyDecoder d;
  d.SetKeyTable(table);
  std::vector<InputEvent> out;
  d.Feed(bytes.substr(0, at), out);
  d.Feed(bytes.substr(at), out);
  d.Flush(out);
  return out;
}

std::vector<std::uint16_t> Words(const std::vector<InputEvent>& events) {
  std::vector<std::uint16_t> words;
  for (const InputEvent& e : events) {
    EXPECT_EQ(e.kind, InputEvent::Kind::Key);
    words.push_back(e.word);
  }
  return words;
}

std::string Hex(const std::vector<std::uint16_t>& words) {
  std::string s;
  char buf[8];
  for (std::uint16_t w : words) std::snprintf(buf, sizeof buf, "%04X ", w), s += buf;
  return s;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::uint16_t> words;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Plain keys and control characters.
      {"enter", "\r", {key::kEnter}},
      {"tab", "\t", {key::kTab}},
      {"backspace DEL", "\x7f", {key::kBackspace}},
      {"backspace BS", "\x08", {key::kBackspace}},
      {"ctrl-a", "\x01", {0x1E01}},
      {"ctrl-z", "\x1a", {0x2C1A}},
      {"printable", "aZ 1~", {0x1E61, 0x2C5A, 0x3920, 0x0231, 0x297E}},
      // ESC-prefixed: Alt keys.
      {"alt-a", "\x1b" "a", {0x1E00}},
      {"alt-shift-x", "\x1b" "X", {0x2D00}},
      {"alt-1", "\x1b" "1", {0x7800}},
      {"alt-9", "\x1b" "9", {0x8000}},
      {"alt-0", "\x1b" "0", {0x8100}},
      {"esc esc", "\x1b\x1b", {key::kEsc, key::kEsc}},
      {"esc alone", "\x1b", {key::kEsc}},
      // ESC before a key's sequence: Alt with that key (rxvt, PuTTY), as an
      // enhanced keyboard gives it; before anything else, the ESC key.
      {"alt-up", "\x1b\x1b[A", {0x9800}},
      {"alt-left", "\x1b\x1b[D", {0x9B00}},
      {"alt-f1 ss3", "\x1b\x1bOP", {0x6800}},
      {"alt-f4", "\x1b\x1b[14~", {0x6B00}},
      {"alt-f10", "\x1b\x1b[21~", {0x7100}},
      {"alt-f11", "\x1b\x1b[23~", {0x8B00}},
      {"alt-f12", "\x1b\x1b[24~", {0x8C00}},
      {"alt-home", "\x1b\x1b[1~", {0x9700}},
      {"alt-end", "\x1b\x1b[4~", {0x9F00}},
      {"alt-pgup", "\x1b\x1b[5~", {0x9900}},
      {"alt-pgdn", "\x1b\x1b[6~", {0xA100}},
      {"alt-ins", "\x1b\x1b[2~", {0xA200}},
      {"alt-del", "\x1b\x1b[3~", {0xA300}},
      {"alt-ctrl-f2, the modifier in the sequence too", "\x1b\x1b[1;5Q", {0x6900}},
      {"esc then alt-x", "\x1b\x1bx", {key::kEsc, 0x2D00}},
      {"esc then a keypad key", "\x1b\x1bOq", {key::kEsc, 0x4F31}},
      {"esc esc esc", "\x1b\x1b\x1b", {key::kEsc, key::kEsc, key::kEsc}},
      {"esc then a reply", "\x1b\x1b[?1;2cx", {key::kEsc, 0x2D78}},
      {"esc then a broken sequence", "\x1b\x1b[1\x01", {key::kEsc, 0x1E01}},
      {"alt-O quiet", "\x1bO", {0x1800}},
      // Cursor keys: normal and application mode, grey forms.
      {"up csi", "\x1b[A", {0x48E0}},
      {"down csi", "\x1b[B", {0x50E0}},
      {"right csi", "\x1b[C", {0x4DE0}},
      {"left csi", "\x1b[D", {0x4BE0}},
      {"up ss3", "\x1bOA", {0x48E0}},
      {"down ss3", "\x1bOB", {0x50E0}},
      {"right ss3", "\x1bOC", {0x4DE0}},
      {"left ss3", "\x1bOD", {0x4BE0}},
      {"home xterm", "\x1b[H", {0x47E0}},
      {"end xterm", "\x1b[F", {0x4FE0}},
      {"home ss3", "\x1bOH", {0x47E0}},
      {"end ss3", "\x1bOF", {0x4FE0}},
      {"home vt220", "\x1b[1~", {0x47E0}},
      {"end vt220", "\x1b[4~", {0x4FE0}},
      {"home rxvt", "\x1b[7~", {0x47E0}},
      {"end rxvt", "\x1b[8~", {0x4FE0}},
      {"ins", "\x1b[2~", {0x52E0}},
      {"del", "\x1b[3~", {0x53E0}},
      {"pgup", "\x1b[5~", {0x49E0}},
      {"pgdn", "\x1b[6~", {0x51E0}},
      // Modifier forms.
      {"ctrl-left", "\x1b[1;5D", {0x73E0}},
      {"ctrl-right", "\x1b[1;5C", {0x74E0}},
      {"ctrl-home", "\x1b[1;5H", {0x77E0}},
      {"ctrl-end", "\x1b[1;5F", {0x75E0}},
      {"ctrl-pgup", "\x1b[5;5~", {0x84E0}},
      {"ctrl-pgdn", "\x1b[6;5~", {0x76E0}},
      {"shift-up", "\x1b[1;2A", {0x48E0}},
      {"alt-left", "\x1b[1;3D", {0x9B00}},
      {"ctrl-left ss3 modifier", "\x1bO5D", {0x73E0}},
      {"ctrl-left rxvt", "\x1bOd", {0x73E0}},
      {"shift-up rxvt", "\x1b[a", {0x48E0}},
      {"ctrl-home rxvt", "\x1b[7^", {0x77E0}},
      {"ctrl-end rxvt", "\x1b[8^", {0x75E0}},
      {"shift-tab", "\x1b[Z", {key::kShiftTab}},
      // Function keys.
      {"f1 ss3", "\x1bOP", {0x3B00}},
      {"f4 ss3", "\x1bOS", {0x3E00}},
      {"f1 vt220", "\x1b[11~", {0x3B00}},
      {"f5", "\x1b[15~", {0x3F00}},
      {"f6", "\x1b[17~", {0x4000}},
      {"f10", "\x1b[21~", {0x4400}},
      {"f11", "\x1b[23~", {0x8500}},
      {"f12", "\x1b[24~", {0x8600}},
      {"f1 linux", "\x1b[[A", {0x3B00}},
      {"f5 linux", "\x1b[[E", {0x3F00}},
      {"shift-f1 xterm", "\x1b[1;2P", {0x5400}},
      {"ctrl-f1 xterm", "\x1b[1;5P", {0x5E00}},
      {"alt-f4 xterm", "\x1b[1;3S", {0x6B00}},
      {"shift-f10 xterm", "\x1b[21;2~", {0x5D00}},
      {"shift-f12 xterm", "\x1b[24;2~", {0x8800}},
      {"shift-f3 rxvt", "\x1b[25~", {0x5600}},
      {"shift-f10 rxvt", "\x1b[34~", {0x5D00}},
      {"ctrl-f1 rxvt", "\x1b[11^", {0x5E00}},
      {"shift-f1 ss3 modifier", "\x1bO2P", {0x5400}},
      // The application keypad.
      {"keypad enter", "\x1bOM", {key::kPadEnter}},
      {"keypad plus", "\x1bOk", {0x4E2B}},
      {"keypad minus", "\x1bOm", {0x4A2D}},
      {"keypad star", "\x1bOj", {0x372A}},
      {"keypad slash", "\x1bOo", {0xE02F}},
      {"keypad 7", "\x1bOw", {0x4737}},
      {"keypad 0", "\x1bOp", {0x5230}},
      {"keypad 5 numlock off", "\x1b[E", {0x4C00}},
      // UTF-8 text as code page 437, scan code 0.
      {"e acute", "\xc3\xa9", {0x0082}},
      {"box corner", "\xe2\x95\x94", {0x00C9}},
      {"smiley", "\xe2\x98\xba", {0x0001}},
      {"nbsp", "\xc2\xa0", {0x00FF}},
      {"text mixed", "a\xc3\xa9z", {0x1E61, 0x0082, 0x2C7A}},
      // Bracketed paste: text only. Line ends, ESC, other control characters
      // and keys are dropped; what follows the end marker is keys again.
      {"paste", "\x1b[200~ab\ncd\x1b[201~", {0x1E61, 0x3062, 0x2E63, 0x2064}},
      {"paste controls", "\x1b[200~a\r\tb\x1b\x1b[Ac\x7f\x01\x1b[201~\r", {0x1E61, 0x3062, 0x2E63, key::kEnter}},
      {"paste esc then text", "\x1b[200~\x1bxq\x1b[201~", {0x2D78, 0x1071}},
      {"paste keys", "\x1b[200~\x1b[21~\x1b[13;5u\x1bOM\x1b[27u\x1b[201~", {}},
      {"paste utf8", "\x1b[200~\xc3\xa9\xe2\x98\xba\x1b[201~", {0x0082, 0x0001}},
      // The kitty keyboard protocol: CSI code ; modifiers u.
      {"kitty esc", "\x1b[27u", {key::kEsc}},
      {"kitty alt-esc", "\x1b[27;3u", {key::kAltEsc}},
      {"kitty ctrl-enter", "\x1b[13;5u", {key::kCtrlEnter}},
      {"kitty alt-enter", "\x1b[13;3u", {key::kAltEnter}},
      {"kitty ctrl-backspace", "\x1b[127;5u", {key::kCtrlBackspace}},
      {"kitty alt-backspace", "\x1b[127;3u", {key::kAltBackspace}},
      {"kitty ctrl-tab", "\x1b[9;5u", {key::kCtrlTab}},
      {"kitty alt-tab", "\x1b[9;3u", {key::kAltTab}},
      {"kitty shift-tab", "\x1b[9;2u", {key::kShiftTab}},
      {"kitty ctrl-a", "\x1b[97;5u", {0x1E01}},
      {"kitty ctrl-shift-a", "\x1b[97;6u", {0x1E01}},
      {"kitty ctrl-a caps lock", "\x1b[97;69u", {0x1E01}},
      {"kitty shift-a", "\x1b[97;2u", {0x1E41}},
      {"kitty alt-a", "\x1b[97;3u", {0x1E00}},
      {"kitty alt-shift-1", "\x1b[49;4u", {0x7800}},
      {"kitty ctrl-[", "\x1b[91;5u", {0x1A1B}},
      {"kitty ctrl-2", "\x1b[50;5u", {0x0300}},
      {"kitty ctrl-; has no word", "\x1b[59;5ux", {0x2D78}},
      {"kitty alt-[", "\x1b[91;3u", {0x1A00}},
      {"kitty alt-]", "\x1b[93;3u", {0x1B00}},
      {"kitty alt-;", "\x1b[59;3u", {0x2700}},
      {"kitty alt-'", "\x1b[39;3u", {0x2800}},
      {"kitty alt-`", "\x1b[96;3u", {0x2900}},
      {"kitty alt-backslash", "\x1b[92;3u", {0x2B00}},
      {"kitty alt-,", "\x1b[44;3u", {0x3300}},
      {"kitty alt-.", "\x1b[46;3u", {0x3400}},
      {"kitty alt-/", "\x1b[47;3u", {0x3500}},
      {"kitty alt-minus", "\x1b[45;3u", {0x8200}},
      {"kitty alt-=", "\x1b[61;3u", {0x8300}},
      {"kitty alt-space", "\x1b[32;3u", {0x3920}},
      {"kitty alt-e acute", "\x1b[233;3u", {0x0082}},
      {"kitty pad enter", "\x1b[57414u", {key::kPadEnter}},
      {"kitty pad enter num lock", "\x1b[57414;129u", {key::kPadEnter}},
      {"kitty ctrl-pad enter", "\x1b[57414;5u", {key::kCtrlPadEnter}},
      {"kitty alt-pad enter", "\x1b[57414;3u", {key::kAltPadEnter}},
      {"kitty pad 0", "\x1b[57399u", {0x5230}},
      {"kitty pad 7", "\x1b[57406u", {0x4737}},
      {"kitty pad point", "\x1b[57409u", {0x532E}},
      {"kitty pad slash", "\x1b[57410u", {0xE02F}},
      {"kitty ctrl-pad star", "\x1b[57411;5u", {0x9600}},
      {"kitty alt-pad minus", "\x1b[57412;3u", {0x4A00}},
      {"kitty ctrl-pad plus", "\x1b[57413;5u", {0x9000}},
      {"kitty pad left", "\x1b[57417u", {0x4B00}},
      {"kitty ctrl-pad left", "\x1b[57417;5u", {0x7300}},
      {"kitty pad home", "\x1b[57423u", {0x4700}},
      {"kitty pad delete", "\x1b[57426u", {0x5300}},
      {"kitty pad begin", "\x1b[57427u", {0x4C00}},
      {"kitty pad equal has no word", "\x1b[57415ux", {0x2D78}},
      {"kitty caps lock key", "\x1b[57358ux", {0x2D78}},
      {"kitty f3", "\x1b[13~", {0x3D00}},
      {"kitty shift-f3", "\x1b[13;2~", {0x5600}},
      {"kitty alt-f1", "\x1b[1;3P", {0x6800}},
      {"kitty ctrl-pad begin", "\x1b[1;5E", {0x8F00}},
      {"kitty super-x as alt", "\x1b[120;9u", {0x2D00}},
      {"kitty flags reply", "\x1b[?1ux", {0x2D78}},
      {"device attributes reply", "\x1b[?62;22cx", {0x2D78}},
      // Broken and unknown input: dropped whole, what follows survives.
      {"unknown csi", "\x1b[99~x", {0x2D78}},
      {"unknown final", "\x1b[5yx", {0x2D78}},
      {"private csi", "\x1b[?1;2cx", {0x2D78}},
      {"focus report", "\x1b[Ix", {0x2D78}},
      {"csi cut by esc", "\x1b[12\x1b[A", {0x48E0}},
      {"csi cut by cr", "\x1b[12\r", {key::kEnter}},
      {"csi cut off at the end", "\x1b[1;5", {}},
      {"over-long csi", "\x1b[" + std::string(200, '1') + "~x", {0x2D78}},
      {"over-long csi with ;", "\x1b[" + std::string(100, ';') + "Ax", {0x2D78}},
      {"many params", "\x1b[1;2;3;4;5;6Ax", {0x2D78}},
      {"huge param", "\x1b[99999999999999999999~x", {0x2D78}},
      {"unknown ss3", "\x1bO~x", {0x2D78}},
      {"alt of punctuation", "\x1b.x", {0x2D78}},
      {"esc ctrl", "\x1b\x01x", {0x2D78}},
      {"bad linux", "\x1b[[Zx", {0x2D78}},
      {"utf8 stray continuation", "\x80\xbfx", {0x2D78}},
      {"utf8 cut short", "\xc3x", {0x2D78}},
      {"utf8 overlong", "\xc0\xafx", {0x2D78}},
      {"utf8 overlong 3", "\xe0\x80\xafx", {0x2D78}},
      {"utf8 surrogate", "\xed\xa0\x80x", {0x2D78}},
      {"utf8 beyond", "\xf4\x90\x80\x80x", {0x2D78}},
      {"utf8 no cp437", "\xe2\x82\xacx", {0x2D78}},  // euro sign
      {"utf8 cut at the end", "x\xe2\x95", {0x2D78}},
      {"rxvt shift-ins", "\x1b[2$", {0x52E0}},
      {"mode report", "\x1b[?2004;1$yx", {0x2D78}},
      {"osc reply", "\x1b]11;rgb:0000/0000/0000\x07x", {0x2D78}},
      {"osc reply with st", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", {0x2D78}},
      {"apc", "\x1b_Gi=1;OK\x1b\\x", {0x2D78}},
      // ESC P is Alt-P, unless a DCS reply (XTVERSION's, DCS > | text ST) begins.
      {"alt-P", "\x1bP", {key::Alt('P')}},
      {"alt-P, then a key", "\x1bPx", {key::Alt('P'), 0x2D78}},
      {"alt-P, then a sequence", "\x1bP\x1b[A", {key::Alt('P'), 0x48E0}},
      {"xterm's version", "\x1bP>|XTerm(379)\x1b\\x", {0x2D78}},
      {"tmux's version", "\x1bP>|tmux 3.3a\x1b\\x", {0x2D78}},
      {"dcs reply cancelled", "\x1bP>|XTe\x18x", {0x2D78}},
      {"dcs reply cut off at the end", "\x1bP>|XTerm(3", {}},
      {"over-long dcs reply", "\x1bP>|" + std::string(300, 'a') + "\x1b\\x", {0x2D78}},
      {"osc cut by a key sequence", "\x1b]11;rgb\x1b[A", {0x48E0}},
      {"x10 cut", "\x1b[M\x20\x21\rx", {key::kEnter, 0x2D78}},
  };
  return cases;
}

TEST(KeyDecoder, EveryFormDecodesToItsBiosWord) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(Hex(Words(Decode(c.bytes))), Hex(c.words)) << c.name;
  }
}

TEST(KeyDecoder, EverySplitGivesTheSameKeys) {
  for (const Case& c : Cases()) {
    const auto whole = Decode(c.bytes);
    for (std::size_t at = 0; at <= c.bytes.size(); ++at)
      EXPECT_EQ(DecodeSplitAt(c.bytes, at), whole) << c.name << " split at " << at;
  }
}

TEST(KeyDecoder, ByteByByteGivesTheSameKeys) {
  std::string all;
  for (const Case& c : Cases()) all += c.bytes + "\r";
  KeyDecoder whole, bytes;
  std::vector<InputEvent> a, b;
  whole.Feed(all, a);
  for (char ch : all) bytes.Feed(std::string(1, ch), b);
  EXPECT_EQ(a, b);
  EXPECT_GT(a.size(), Cases().size());
}

TEST(KeyDecoder, LoneEscWaitsForQuiet) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.Pending());
  d.Flush(out);
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Hex(Words(out)), Hex({key::kEsc}));
  // After the quiet time, '[A' is no longer a sequence.
  out.clear();
  d.Feed("[A", out);
  EXPECT_EQ(Hex(Words(out)), Hex({0x1A5B, 0x1E41}));
}

TEST(KeyDecoder, PartialSequencesArePendingAndFlushDropsThem) {
  for (const char* partial : {"\x1b[", "\x1b[1;5", "\x1bO", "\x1b[M\x20", "\xe2\x95", "\x1b[<0;3"}) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.Feed(partial, out);
    EXPECT_TRUE(d.Pending()) << partial;
    EXPECT_TRUE(out.empty()) << partial;
    d.Flush(out);
    EXPECT_FALSE(d.Pending());
    // Only ESC O and ESC [ stand for keys of their own (Alt-O, Alt-[).
    for (const InputEvent& e : out) EXPECT_TRUE(e.word == 0x1800 || e.word == 0x1A00) << partial;
    out.clear();
    d.Feed("x", out);
    EXPECT_EQ(Hex(Words(out)), Hex({0x2D78})) << partial;
  }
}

TEST(KeyDecoder, LongPasteKeepsEveryKeyInOrder) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>('!' + i % 94);
  const auto words = Words(Decode("\x1b[200~" + text + "\x1b[201~"));
  ASSERT_EQ(words.size(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    ASSERT_EQ(words[i], key::ForAscii(static_cast<unsigned char>(text[i]))) << i;
}

struct MouseCase {
  const char* name;
  std::string bytes;
  std::vector<InputEvent> events;
};

InputEvent M(std::uint16_t events, int col, int row) { return {InputEvent::Kind::Mouse, events, col, row}; }

TEST(KeyDecoder, MouseReportsBecomeDriverEvents) {
  const std::vector<MouseCase> cases = {
      {"sgr left press", "\x1b[<0;10;5M", {M(mouse::kLeftPress, 9, 4)}},
      {"sgr left release", "\x1b[<0;10;5m", {M(mouse::kLeftRelease, 9, 4)}},
      {"sgr right click", "\x1b[<2;1;1M\x1b[<2;1;1m",
       {M(mouse::kRightPress, 0, 0), M(mouse::kRightRelease, 0, 0)}},
      {"sgr drag", "\x1b[<32;80;25M", {M(mouse::kMove, 79, 24)}},
      {"sgr wide", "\x1b[<0;200;60M", {M(mouse::kLeftPress, 199, 59)}},
      {"sgr wheel ignored", "\x1b[<64;3;3Mx", {}},
      {"sgr middle ignored", "\x1b[<1;3;3M", {}},
      {"sgr bad", "\x1b[<0;3M\x1b[<0;0;3M", {}},
      {"x10 left click", "\x1b[M\x20\x2a\x25\x1b[M\x23\x2a\x25",
       {M(mouse::kLeftPress, 9, 4), M(mouse::kLeftRelease, 9, 4)}},
      {"x10 right click", "\x1b[M\x22\x21\x21\x1b[M\x23\x21\x21",
       {M(mouse::kRightPress, 0, 0), M(mouse::kRightRelease, 0, 0)}},
      {"x10 drag", "\x1b[M\x40\x30\x30", {M(mouse::kMove, 15, 15)}},
      {"x10 high bytes", "\x1b[M\x20\xff\xff", {M(mouse::kLeftPress, 222, 222)}},
  };
  // The 'x' after a report shows that what follows it survives; the rest must
  // be the report's events.
  const auto withoutX = [](std::vector<InputEvent> events) {
    std::erase_if(events, [](const InputEvent& e) { return e.kind == InputEvent::Kind::Key && e.word == 0x2D78; });
    return events;
  };
  for (const MouseCase& c : cases) {
    EXPECT_EQ(withoutX(Decode(c.bytes)), c.events) << c.name;
    for (std::size_t at = 0; at <= c.bytes.size(); ++at)
      EXPECT_EQ(withoutX(DecodeSplitAt(c.bytes, at)), c.events) << c.name << " split at " << at;
  }
}

}  // namespace

namespace {

// The front's clock, set by the test.
std::int64_t now = 0;
std::int64_t TestClock() { return now; }

// Bytes that come at a time, and what the input gives.
struct Arrival {
  std::int64_t at;
  std::string bytes;
};
struct TimedCase {
  const char* name;
  int loneEscMillis;
  bool kitty;
  std::vector<Arrival> arrivals;
  std::vector<std::uint16_t> words;
};

// Plays the arrivals as the front does: before bytes come, pending input
// whose time is up is flushed; at the end the input goes quiet.
std::vector<std::uint16_t> Play(const TimedCase& c) {
  KeyDecoder d(TestClock, c.loneEscMillis);
  d.SetKittyKeys(c.kitty);
  std::vector<InputEvent> out;
  for (const Arrival& a : c.arrivals) {
    now = a.at;
    if (d.Pending() && now >= d.FlushDue()) d.Flush(out);
    d.Feed(a.bytes, out);
  }
  d.Flush(out);
  return Words(out);
}

TEST(KeyDecoder, ASequenceSplitInTimeIsOneKeyAndLateIsGivenUp) {
  constexpr int kLocal = KeyDecoder::kLocalEscMillis, kRemote = KeyDecoder::kRemoteEscMillis;
  const std::uint16_t kUp = 0x48E0, kBracket = 0x1A5B, kA = 0x1E41;
  const std::vector<TimedCase> cases = {
      {"esc then the rest in time", kLocal, false, {{0, "\x1b"}, {29, "[A"}}, {kUp}},
      {"esc alone, local", kLocal, false, {{0, "\x1b"}, {30, "[A"}}, {key::kEsc, kBracket, kA}},
      {"esc then the rest in time, remote", kRemote, false, {{0, "\x1b"}, {99, "[A"}}, {kUp}},
      {"esc alone, remote", kRemote, false, {{0, "\x1b"}, {100, "[A"}}, {key::kEsc, kBracket, kA}},
      {"begun sequence waits", kLocal, false, {{0, "\x1b["}, {499, "A"}}, {kUp}},
      {"begun sequence gives up", kLocal, false, {{0, "\x1b["}, {500, "A"}}, {0x1A00, kA}},
      {"parameters wait", kLocal, false, {{0, "\x1b[1;"}, {300, "5"}, {700, "D"}}, {0x73E0}},
      {"ss3 gives up as alt-O", kLocal, false, {{0, "\x1bO"}, {500, "A"}}, {0x1800, kA}},
      {"utf-8 waits", kLocal, false, {{0, "\xe2\x95"}, {400, "\x94"}}, {0x00C9}},
      {"kitty esc at once", kLocal, true, {{0, "\x1b[27u"}, {1, "\x1b[27u"}}, {key::kEsc, key::kEsc}},
      {"kitty esc byte waits for its sequence", kLocal, true, {{0, "\x1b"}, {400, "[27u"}}, {key::kEsc}},
      {"paste open across a pause", kLocal, false, {{0, "\x1b[200~a"}, {999, "\rb"}}, {0x1E61, 0x3062}},
      {"paste open across long pauses", kLocal, false,
       {{0, "\x1b[200~a\r\n"}, {1100, "b\r\n"}, {60000, "\x1b[A\x1b"}, {70000, "\x1b[201~\r"}},
       {0x1E61, 0x3062, key::kEnter}},
  };
  for (const TimedCase& c : cases) EXPECT_EQ(Hex(Play(c)), Hex(c.words)) << c.name;
}

TEST(KeyDecoder, FlushIsDueAfterTheQuietTimeOfWhatIsPending) {
  KeyDecoder d(TestClock, KeyDecoder::kRemoteEscMillis);
  std::vector<InputEvent> out;
  now = 1000;
  d.Feed("\x1b", out);
  EXPECT_EQ(d.FlushDue(), 1000 + KeyDecoder::kRemoteEscMillis);
  d.Feed("[", out);
  EXPECT_EQ(d.FlushDue(), 1000 + KeyDecoder::kSequenceMillis);
  d.Feed("A", out);
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Hex(Words(out)), Hex({0x48E0}));
}

// However long, a paste is text up to its end marker; a key after it acts.
TEST(KeyDecoder, PasteOfAnySizeIsTextUpToItsEnd) {
  std::string lines;
  while (lines.size() < 256 * 1024) lines += "line\r\n";
  const auto words = Words(Decode("\x1b[200~" + lines + "\x1b[201~\r"));
  ASSERT_EQ(std::count(words.begin(), words.end(), key::kEnter), 1);
  EXPECT_EQ(words.back(), key::kEnter);
  EXPECT_EQ(words.size(), lines.size() / 6 * 4 + 1);
}

// While an answer to the status question is owed, the answer's form is the
// answer, even where the entry gives a key the same string; else the key.
TEST(KeyDecoder, WhileAnAnswerIsOwedItsFormIsTheAnswer) {
  const host::KeyTable table = {{"\x1b[0n", key::F(10)}, {"\x1b[3n~", key::F(9)}};
  struct OwedCase {
    const char* name;
    std::uint64_t asked;
    std::string bytes;
    std::vector<std::uint16_t> words;
    std::uint64_t answers;
  };
  const std::vector<OwedCase> cases = {
      {"owed: the answer", 1, "\x1b[0n", {}, 1},
      {"owed: answer then the key", 1, "\x1b[0n\x1b[0n", {key::F(10)}, 1},
      {"owed twice", 2, "\x1b[0na\x1b[0n", {0x1E61}, 2},
      {"owed: a longer key string's start", 1, "\x1b[3n", {}, 1},
      {"nothing owed: the key", 0, "\x1b[0n", {key::F(10)}, 0},
  };
  for (const OwedCase& c : cases) {
    for (std::size_t at = 0; at <= c.bytes.size(); ++at) {
      KeyDecoder d;
      d.SetKeyTable(table);
      d.SetStatusQuestions(c.asked);
      std::vector<InputEvent> out;
      d.Feed(c.bytes.substr(0, at), out);
      d.Feed(c.bytes.substr(at), out);
      d.Flush(out);
      EXPECT_EQ(Hex(Words(out)), Hex(c.words)) << c.name << " split at " << at;
      EXPECT_EQ(d.SeenReplies().statusReports, c.answers) << c.name << " split at " << at;
    }
  }
}

// Strings of a key table decode first; where they do not match, the forms the
// decoder knows by itself do. (As in vt100's entry, whose F5 is the keypad's
// 4, and the Linux console's, whose Back-Tab is ESC Tab.)
TEST(KeyDecoder, KeyTableStringsComeFirst) {
  const host::KeyTable table = {{"\x1bOt", key::F(5)}, {"\x1bOx", key::F(10)}, {"\x1b\t", key::kShiftTab},
                                {"\x1b[[Q", 0x4000}, {"x", key::F(1)}};
  const std::vector<Case> cases = {
      {"table f5", "\x1bOt", {key::F(5)}},
      {"table f10", "\x1bOx", {key::F(10)}},
      {"table back-tab", "\x1b\t", {key::kShiftTab}},
      {"table beyond the fallback's forms", "\x1b[[Q", {0x4000}},
      {"not from esc: as it is", "x", {0x2D78}},
      {"fallback keypad", "\x1bOu", {0x4C35}},
      {"fallback up", "\x1b[A", {0x48E0}},
      {"fallback linux f1", "\x1b[[A", {0x3B00}},
      {"alt before a table string", "\x1b\x1bOt", {0x6C00}},
      {"esc before a table string of no alt word", "\x1b\x1b\t", {key::kEsc, key::kShiftTab}},
      {"esc alone", "\x1b", {key::kEsc}},
      {"alt-O alone", "\x1bO", {0x1800}},
      {"cut table string", "\x1bOq", {0x4F31}},
      {"table string after text", "a\x1bOtb", {0x1E61, key::F(5), 0x3062}},
      {"table string cut by a sequence", "\x1b[[\x1bOt", {key::F(5)}},
      {"paste: no table", "\x1b[200~\x1bOtq\x1b[201~", {0x1071}},
  };
  for (const Case& c : cases) {
    for (std::size_t at = 0; at <= c.bytes.size(); ++at)
      EXPECT_EQ(Hex(Words(DecodeSplitAt(c.bytes, at, table))), Hex(c.words)) << c.name << " split at " << at;
  }
}

TEST(KeyDecoder, RepliesAreSeenAndYieldNoKeys) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b[?62;22c", out);
  EXPECT_TRUE(d.SeenReplies().deviceAttributes);
  EXPECT_FALSE(d.SeenReplies().kittyFlags);
  d.Feed("\x1b[?0u", out);
  EXPECT_TRUE(d.SeenReplies().kittyFlags);
  EXPECT_EQ(d.SeenReplies().statusReports, 0U);
  // Status answers, split anywhere, between keys and late: counted, no keys.
  d.Feed("a\x1b[0", out);
  d.Feed("n\x1b[0nb", out);
  EXPECT_EQ(d.SeenReplies().statusReports, 2U);
  ASSERT_EQ(out.size(), 2U);
  EXPECT_EQ(out[0].word, 0x1E61);
  EXPECT_EQ(out[1].word, 0x3062);
  out.clear();
  EXPECT_EQ(d.SeenReplies().version, "");
  // XTVERSION's, in pieces as they may come; one not of XTVERSION's form
  // (DCS > without '|') names nothing.
  d.Feed("\x1bP>", out);
  d.Feed("!x\x1b\\", out);
  EXPECT_EQ(d.SeenReplies().version, "");
  d.Feed("\x1bP>|XTe", out);
  d.Feed("rm(379)\x1b", out);
  d.Feed("\\", out);
  EXPECT_EQ(d.SeenReplies().version, "XTerm(379)");
  EXPECT_TRUE(out.empty());
  // The part kept is bounded.
  d.Feed("\x1bP>|" + std::string(300, 'a') + "\x1b\\", out);
  EXPECT_EQ(d.SeenReplies().version, std::string(KeyDecoder::kMaxReply - 1, 'a'));
  EXPECT_TRUE(out.empty());
}

// The answers the start's question asks for besides: the secondary device
// attributes, a cursor position report, and the palette's colours; none is
// a key, split anywhere.
TEST(KeyDecoder, IdentityCursorAndColourRepliesAreSeen) {
  const std::string replies =
      "\x1b[>84;0;0c"                              // tmux's attributes
      "\x1b]4;5;rgb:cdcd/0000/cdcd\x1b"             // rxvt-unicode's: ESC alone ends them
      "\x1b]4;6;rgb:0000/cdcd/cdcd\x1b"
      "\x1b[2;4R"                                  // a report below row 1
      "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\"          // xterm's colour 1, ST
      "\x1b]4;15;rgb:ff/ff/ff\x07"                  // BEL-ended
      "\x1b]4;3;rgb:1/2/3;1\x07"                    // not a plain value: dropped
      "\x1b]4;16;rgb:00/00/00\x07"                  // beyond the sixteen
      "\x1b]4;4;?\x07"                              // a question echoed
      "\x1b]10;rgb:00/00/00\x07";                   // not the palette's
  for (std::size_t at = 0; at <= replies.size(); ++at) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    d.Feed(replies.substr(0, at), out);
    d.Feed(replies.substr(at) + "x", out);
    d.Flush(out);
    const KeyDecoder::Replies& r = d.SeenReplies();
    EXPECT_EQ(r.deviceKind, 84) << at;
    EXPECT_EQ(r.deviceVersion, 0) << at;
    EXPECT_EQ(r.reportedRow, 2) << at;
    EXPECT_EQ(r.reportedCol, 4) << at;
    EXPECT_EQ(r.colours[1], "rgb:cdcd/0000/0000") << at;
    EXPECT_EQ(r.colours[15], "rgb:ff/ff/ff") << at;
    EXPECT_EQ(r.colours[5], "rgb:cdcd/0000/cdcd") << at;
    EXPECT_EQ(r.colours[6], "rgb:0000/cdcd/cdcd") << at;
    for (const int none : {0, 3, 4}) EXPECT_EQ(r.colours[none], "") << at << " colour " << none;
    EXPECT_EQ(Hex(Words(out)), Hex({0x2D78})) << at;
  }
  // Row 1 is xterm's modified F3 (Ctrl-F3 here), not a report.
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b[1;5R", out);
  EXPECT_EQ(Hex(Words(out)), Hex({key::Function(3, key::kCtrlHeld)}));
  EXPECT_EQ(d.SeenReplies().reportedRow, 0);
}

// ESC ESC waits as a lone ESC does; what follows in time makes it Alt.
TEST(KeyDecoder, EscBeforeEscWaitsAsALoneEsc) {
  KeyDecoder d(nullptr, KeyDecoder::kLocalEscMillis);
  std::vector<InputEvent> out;
  d.Feed("\x1b\x1b", out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(d.FlushDue(), KeyDecoder::kLocalEscMillis);
  d.Feed("[14~", out);
  EXPECT_EQ(Hex(Words(out)), Hex({0x6B00}));
}

}  // namespace

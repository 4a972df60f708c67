// Turns the bytes a terminal sends into BIOS key words and mouse events:
// the forms of xterm, VT220, rxvt, tmux/screen and the Linux console, in
// normal and application cursor/keypad modes, the kitty keyboard protocol,
// the key strings of the terminal's own entry, SGR and X10 mouse reports, and
// UTF-8 text as code page 437. Anything it does not know is dropped whole.
// Pasted text comes as typed characters and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fronts/terminal/caps/key_string.h"

namespace host {

struct InputEvent {
  enum class Kind : std::uint8_t { Key, Mouse };
  Kind kind = Kind::Key;
  std::uint16_t word = 0;  // key word, or mouse::k* event bits
  int col = 0, row = 0;    // mouse cell, from 0

  bool operator==(const InputEvent&) const = default;
};

class KeyDecoder {
 public:
  // Milliseconds on a steady clock, read when bytes come in; without one,
  // time stands still at 0.
  using Clock = std::int64_t (*)();

  // How long input must stay quiet before a lone ESC counts as the ESC key:
  // on a local terminal, and where a key's bytes may arrive apart (a remote
  // login, a serial line).
  static constexpr int kLocalEscMillis = 30, kRemoteEscMillis = 100;
  // How long a begun sequence waits for its end before it is given up.
  static constexpr int kSequenceMillis = 500;
  // The most of a DCS or OSC reply's body kept (of a DCS, what follows its
  // '>').
  static constexpr std::size_t kMaxReply = 64;
  // A cursor position report names a row below this one; no key's sequence
  // does (xterm's modified F3, CSI 1 ; m R, names row 1).
  static constexpr int kLeastReportedRow = 2;

  KeyDecoder() = default;
  KeyDecoder(Clock clock, int loneEscMillis) : clock_(clock), loneEscMillis_(loneEscMillis) {}

  // Key strings that decode before the forms the decoder knows by itself.
  void SetKeyTable(KeyTable keys);
  // The terminal reports keys in the kitty keyboard protocol: ESC is never
  // sent alone, so a lone ESC byte is the start of a sequence.
  void SetKittyKeys(bool on) { kittyKeys_ = on; }
  // Forgets what was begun (after the terminal was away): a paste too,
  // which otherwise lasts until its end marker, however long or slow.
  void Reset();
  // The status questions (CSI 5 n) asked so far, counted as statusReports
  // counts their answers. While an answer is owed, the answer's form is
  // the answer, also where a key string of the table is the same.
  void SetStatusQuestions(std::uint64_t asked) { statusAsked_ = asked; }

  // Decodes the bytes and appends what they complete. The same bytes split
  // into any number of calls give the same events.
  void Feed(std::string_view bytes, std::vector<InputEvent>& out);

  // A sequence is begun and not finished: wait until FlushDue for more, then
  // Flush.
  bool Pending() const { return state_ != State::Ground || !held_.empty(); }
  // The time on the clock when the pending bytes have waited long enough.
  std::int64_t FlushDue() const;
  // The time on the clock when bytes last came.
  std::int64_t LastInput() const { return lastInput_; }

  // The input went quiet: ESC alone is the ESC key, ESC O is Alt-O, ESC [ is
  // Alt-[; any other unfinished sequence is dropped.
  void Flush(std::vector<InputEvent>& out);

  // Replies of the terminal seen so far (they yield no keys).
  struct Replies {
    bool kittyFlags = false;         // CSI ? flags u: knows the kitty keyboard protocol
    bool deviceAttributes = false;  // CSI ? ... c: primary device attributes
    std::uint64_t statusReports = 0;  // CSI ... n: answers to CSI 5 n, counted
    std::string version;            // DCS > | text ST: the terminal's name and version (XTVERSION)
    // CSI > kind ; version ; ... c: secondary device attributes; -1 where
    // not answered.
    int deviceKind = -1, deviceVersion = -1;
    // CSI row ; col R with row kLeastReportedRow or more: the last cursor
    // position report (from 1); 0 where none came.
    int reportedRow = 0, reportedCol = 0;
    // OSC 4 ; n ; value: the colour values of the palette's first sixteen, as
    // the terminal reported them; empty where it did not.
    std::string colours[16];
  };
  const Replies& SeenReplies() const { return replies_; }

 private:
  // String: the body of an OSC, APC or PM string (ESC ] _ ^), which no key
  // begins; it ends with BEL or the ESC of its terminator. DcsStart: ESC P,
  // which is Alt-P unless '>' follows; Dcs: the body of DCS > (a reply), up
  // to the ESC of its terminator. StringEnd: that ESC, which the '\' of ST
  // follows, or (rxvt-unicode's colour answers) the next sequence.
  enum class State : std::uint8_t { Ground, Esc, Csi, CsiLinux, Ss3, MouseX10, Utf8, String, DcsStart, Dcs, StringEnd };
  static constexpr std::size_t kMaxSequence = 32;

  // Take: the key table's matcher in front of the state machine (Byte).
  void Take(unsigned char b, std::vector<InputEvent>& out);
  // The held bytes go to the state machine, as a mismatch of the table
  // lets them go.
  void Release(std::vector<InputEvent>& out);
  void Byte(unsigned char b, std::vector<InputEvent>& out);
  // One function per state, each taking the next byte.
  void Ground(unsigned char b, std::vector<InputEvent>& out);
  void Escape(unsigned char b, std::vector<InputEvent>& out);
  void String(unsigned char b);
  void StringEnd(unsigned char b, std::vector<InputEvent>& out);
  void ColourReply();
  void AltPrefixDropped(std::vector<InputEvent>& out);
  void DcsStart(unsigned char b, std::vector<InputEvent>& out);
  void Dcs(unsigned char b);
  void CsiLinux(unsigned char b, std::vector<InputEvent>& out);
  void MouseX10(unsigned char b, std::vector<InputEvent>& out);
  void Utf8(unsigned char b, std::vector<InputEvent>& out);
  void Sequence(unsigned char b, std::vector<InputEvent>& out);
  bool RxvtShiftFinal(unsigned char b) const;
  void DispatchCsi(unsigned char final, std::vector<InputEvent>& out);
  // A CSI sequence whose first byte is '<', '?' or '>': mouse, the
  // terminal's replies.
  void DispatchPrivateCsi(unsigned char final, std::vector<InputEvent>& out);
  // A CSI key: its final byte, first parameter and what is held.
  void DispatchCsiKey(unsigned char final, int first, int mods, std::vector<InputEvent>& out);
  void DispatchSs3(unsigned char final, std::vector<InputEvent>& out);
  void DispatchSgrMouse(bool release, std::vector<InputEvent>& out);
  void DispatchX10Mouse(std::vector<InputEvent>& out);
  void Mouse(std::uint16_t events, int col, int row, std::vector<InputEvent>& out);
  void Key(std::uint16_t word, std::vector<InputEvent>& out);

  Clock clock_ = nullptr;
  int loneEscMillis_ = kLocalEscMillis;
  bool kittyKeys_ = false;
  KeyTable keys_;  // sorted by bytes
  // Bytes that begin a string of the key table, not yet given to Byte.
  std::string held_;
  std::int64_t lastInput_ = 0;
  Replies replies_;
  std::string dcs_;  // the body of a DCS reply so far, after its '>'
  std::string osc_;  // the body of an OSC so far
  // ESC came before the ESC that begins a key's sequence: that key is
  // taken with Alt, where the PC has an Alt word for it; anything else
  // that ends the sequence makes the first ESC the ESC key.
  bool altPrefix_ = false;

  State state_ = State::Ground;
  // The parameter and intermediate bytes of a CSI or SS3 sequence, or the
  // three bytes of an X10 mouse report.
  unsigned char seq_[kMaxSequence] = {};
  std::size_t seqLen_ = 0;
  bool overlong_ = false;
  // UTF-8: the code point so far and the continuation bytes still wanted.
  char32_t codePoint_ = 0;
  int utf8Left_ = 0, utf8Length_ = 0;
  bool pasting_ = false;      // inside a bracketed paste
  std::uint64_t statusAsked_ = 0;
  bool leftHeld_ = false, rightHeld_ = false;  // X10 releases name no button
};

}  // namespace host

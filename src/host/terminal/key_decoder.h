// Turns the bytes a terminal sends into BIOS key words and mouse events:
// the forms of xterm, VT220, rxvt, tmux/screen and the Linux console, in
// normal and application cursor/keypad modes, SGR and X10 mouse reports, and
// UTF-8 text as code page 437. Anything it does not know is dropped whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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
  // How long input must stay quiet before a lone ESC counts as the ESC key.
  static constexpr int kQuietMillis = 30;

  // Decodes the bytes and appends what they complete. The same bytes split
  // into any number of calls give the same events.
  void Feed(std::string_view bytes, std::vector<InputEvent>& out);

  // A sequence is begun and not finished: wait up to kQuietMillis for more,
  // then Flush.
  bool Pending() const { return state_ != State::Ground; }

  // The input went quiet: ESC alone is the ESC key, ESC O is Alt-O; any other
  // unfinished sequence is dropped.
  void Flush(std::vector<InputEvent>& out);

 private:
  // String: the body of an OSC, APC or PM string (ESC ] _ ^), which no key
  // begins; it ends with BEL or the ESC of its terminator.
  enum class State : std::uint8_t { Ground, Esc, Csi, CsiLinux, Ss3, MouseX10, Utf8, String };
  static constexpr std::size_t kMaxSequence = 32;

  void Byte(unsigned char b, std::vector<InputEvent>& out);
  // One function per state, each taking the next byte.
  void Ground(unsigned char b, std::vector<InputEvent>& out);
  void Escape(unsigned char b, std::vector<InputEvent>& out);
  void String(unsigned char b);
  void CsiLinux(unsigned char b, std::vector<InputEvent>& out);
  void MouseX10(unsigned char b, std::vector<InputEvent>& out);
  void Utf8(unsigned char b, std::vector<InputEvent>& out);
  void Sequence(unsigned char b, std::vector<InputEvent>& out);
  bool RxvtShiftFinal(unsigned char b) const;
  void DispatchCsi(unsigned char final, std::vector<InputEvent>& out);
  void DispatchSs3(unsigned char final, std::vector<InputEvent>& out);
  void DispatchSgrMouse(bool release, std::vector<InputEvent>& out);
  void DispatchX10Mouse(std::vector<InputEvent>& out);
  void Mouse(std::uint16_t events, int col, int row, std::vector<InputEvent>& out);
  static void Key(std::uint16_t word, std::vector<InputEvent>& out);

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
  bool leftHeld_ = false, rightHeld_ = false;  // X10 releases name no button
};

}  // namespace host

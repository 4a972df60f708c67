// When the terminal's input goes to the program, and when the front must
// wake for it: the decoder, the queue of what it decoded, and the pacing of
// mouse button changes, as a plain policy told the time (microseconds on
// the PC's monotonic clock) that never touches a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "host/terminal/key_decoder.h"

namespace host {

class Pacing {
 public:
  // A mouse report as the program takes it, in page cells; word 0: not the
  // program's (off the page), dropped.
  using ToPage = std::function<InputEvent(const InputEvent&)>;

  // Button changes reach the program at least a click's time apart, and
  // only once it polled this often since the last one (a blocking read
  // counts for all), so that the control the change is for has looked at
  // it: a press and its release read together are seen one after the
  // other, as on the PC, where the program polls many times while a button
  // is down. What came after a held change waits for it.
  static constexpr std::int64_t kClickMicros = 50000;
  static constexpr int kPollsPerButtonChange = 2;
  // Press/release pairs held at most: a double click read in one piece
  // keeps both. Past that the oldest pair is dropped, so that a flood of
  // clicks holds a key back by this many clicks at most.
  static constexpr std::size_t kMaxHeldClicks = 2;

  Pacing(KeyDecoder decoder, ToPage toPage) : decoder_(std::move(decoder)), toPage_(std::move(toPage)) {}

  KeyDecoder& Decoder() { return decoder_; }

  // The program looked for input: a peek, or a blocking read, which says it
  // has done with what it was given.
  void ProgramWaits(bool block);

  // The terminal's bytes: what they complete is queued, mouse moves in a
  // row as the last of them.
  void Feed(std::string_view bytes);
  // Bytes that are not the program's (typed while it is held): decoded, so
  // that a sequence they begin is not taken for keys, and dropped.
  void Swallow(std::string_view bytes);
  // No bytes came: a half-read sequence whose quiet time is over is taken
  // as what it is alone (KeyDecoder::Flush).
  void Quiet(std::int64_t now);

  // The next event the program may have at `now`; false when there is none
  // or the first one must wait.
  bool Next(std::int64_t now, InputEvent& event);

  // When a wait that would end at `deadline` must wake instead: the time a
  // held button change may go, or a half-read sequence is due (kForever:
  // nothing to wake for).
  std::int64_t WakeAt(std::int64_t deadline) const;
  // A sequence is half read: a wait for input waits for its end.
  bool Pending() const { return decoder_.Pending(); }

  // What is queued, oldest first.
  const std::deque<InputEvent>& Queued() const { return queue_; }

 private:
  void Add(const std::vector<InputEvent>& events);
  void Add(const InputEvent& event);
  bool DropOldestClick();
  std::size_t HeldButtonChanges() const;

  KeyDecoder decoder_;
  ToPage toPage_;
  std::deque<InputEvent> queue_;
  std::vector<InputEvent> decoded_;
  std::int64_t nextButtonChange_ = 0;
  int polls_ = kPollsPerButtonChange;
};

}  // namespace host

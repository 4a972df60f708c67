// The input queue: when the terminal's input goes to the program, and when
// the front must wake for it: the decoder, the queue of what it decoded,
// the pacing of mouse button changes and when a peek may sleep, as a plain
// policy told the time (microseconds on the PC's monotonic clock) that
// never touches a terminal. When frames go is the frame gate's
// (fronts/terminal/frame_gate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <string_view>
#include <vector>

#include "fronts/terminal/input/key_decoder.h"
#include "fronts/terminal/input/wait.h"

namespace host {

class Pacing {
 public:
  // A mouse report as the program takes it, in page cells; word 0: not the
  // program's (off the page), dropped.
  using ToPage = std::function<InputEvent(const InputEvent&)>;

  // Button changes reach the program at least a click's time apart, and
  // only once it polled this often since the last one (a blocking read
  // counts for all, a wait for the clock's next tick for one), so that the
  // control the change is for has looked at it: a press and its release
  // read together are seen one after the other, as on the PC, where the
  // program polls many times while a button is down. What came after a
  // held change waits for it.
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
  // The program waits for the clock's next tick (a timed pause): it looks
  // again only after it, as a poll would, so this counts as one. On the PC a
  // release comes during such a pause; held back past it, a control that
  // pauses between its looks would take one click for two.
  void ProgramWaitsForTime() {
    ++polls_;
    waitedForTick_ = true;
  }
  // The program took a key out of the keyboard buffer at `now`.
  void ProgramTookKey(std::int64_t now);

  // When a peek at `now` that finds nothing ends; the program read the clock
  // since its last look when `clockRead`, and the clock ticks next at
  // `nextTick`. Nothing the program sees changes but by input unless it
  // reads the clock, so a peek waits for input alone, save that:
  // - right after a wait for the clock's tick it answers at once: that wait
  //   was the loop's sleep, and a peek that slept to the tick after it too
  //   would draw every step of a timed repeat (pause, look, pause) out by a
  //   tick;
  // - the first kSettleLooks peeks after the program was given something,
  //   took a key or read blocking answer at once: what follows a look may be
  //   work (a flush of the type-ahead buffer, a control getting to the words
  //   the mouse driver's handler set);
  // - it ends at the tick where the program read the clock;
  // - once, kSettleMicros after the program was last given something, it
  //   ends all the same, should that work need more looks.
  static constexpr int kSettleLooks = 2;
  // A button change is given only after the program's polls, so no peek
  // that waits past these looks has one waiting for its next look.
  static_assert(kSettleLooks >= kPollsPerButtonChange);
  static constexpr std::int64_t kSettleMicros = 1000000;
  std::int64_t PeekEnd(std::int64_t now, bool clockRead, std::int64_t nextTick) const;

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
  // All that is queued, taken out of the queue whatever the pacing.
  std::deque<InputEvent> TakeQueued() { return std::exchange(queue_, {}); }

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
  int looksSinceGiven_ = 0;  // peeks since the program was last given something, took a key or read blocking
  bool waitedForTick_ = false, peekAfterTick_ = false;
  std::int64_t lastGiven_ = 0;  // when the program last got an event or took a key
};

}  // namespace host

// When the next frame may go and when the terminal is asked whether it has
// taken in those before: the status question (CSI 5 n) and its answers,
// as a plain policy told the time (microseconds on the PC's monotonic
// clock) and the answers the decoder counted, that never touches a
// terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "fronts/terminal/input/wait.h"

namespace host {

class FrameGate {
 public:
  // One question in flight: the answer to the status question comes back
  // only once the terminal has taken in all before it, whatever the buffers
  // between; while it is owed no frame goes, and the next frame then shows
  // the page as it is by then. A terminal that answered before and does not
  // answer within the time the bytes asked for take at kSlowBytesPerSecond
  // plus kAnswerMarginMicros, or one that has not answered yet and does not
  // within kFirstAnswerMicros, is taken not to answer: the front stops
  // asking, and frames go as the page changes. An answer that comes after
  // all (a slow line's first, or a line slower still) starts the asking
  // again. So a terminal that never answers holds back one frame, briefly.
  // A terminal that answered before is asked once more before it is taken
  // not to: when the answer is kAskAgainFactor times later than the
  // slowest per byte so far (kFirstAnswerMicros at least), so that one lost
  // answer costs little more than that; where that is past the time for the
  // answer, then, with kAnswerMarginMicros more for the second.
  static constexpr std::int64_t kSlowBytesPerSecond = 120;  // 1200 baud
  static constexpr std::int64_t kAnswerMarginMicros = 2000000;
  static constexpr std::int64_t kFirstAnswerMicros = 200000;
  static constexpr std::int64_t kAskAgainFactor = 4;
  static constexpr std::string_view kStatusQuery = "\x1b[5n";

  // The question goes only after the frame that brings the bytes written
  // since the last one to the link's window: the bytes it carries in
  // kLagMicros, as the slowest answer so far per byte says, as a
  // transport's window of bytes in flight (kMaxWindowBytes at most). Until
  // the terminal answered, the window is none: the question follows every
  // frame. So a held key's screen is late by a window's time and a frame
  // at most, and where the link is fast a key costs the bytes of its change
  // alone. `lagMicros` 0 asks after every frame.
  static constexpr std::int64_t kLagMicros = 250000;
  static constexpr std::size_t kMaxWindowBytes = 65536;
  explicit FrameGate(std::int64_t lagMicros = kLagMicros) : lagMicros_(lagMicros) {}
  std::size_t WindowBytes() const;

  // The decoder has counted `answers` answers so far, the last of them
  // come at `at`.
  void Heard(std::uint64_t answers, std::int64_t at);
  // The questions whose answers the decoder is to take: those answered,
  // those asked, and the one asked again, whose answer may still come,
  // until the next frame's.
  std::uint64_t Questions() const { return answers_ + AnswersOwed(); }

  // The front asks after the frame of `bytes` bytes (the question's
  // included) it is about to write.
  bool AsksAfterFrame(std::size_t bytes) const { return asking_ && unasked_ + bytes >= WindowBytes(); }
  // A frame of `bytes` bytes went without the question.
  void Wrote(std::size_t bytes) { unasked_ += bytes; }
  // A frame of `bytes` bytes, the question after it included, was written
  // at `now`: its answer says the terminal took in these and the unasked
  // ones before.
  void Asked(std::int64_t now, std::size_t bytes);
  // The question is to be asked again now (once per frame): true once.
  bool TakeAskAgain() { return std::exchange(askAgain_, false); }
  // The front would write a frame at `now`: true when it may. When it may
  // not, the frame is held, and FrameMayGo says when it may.
  bool MayShow(std::int64_t now);
  // A frame was held and may go now.
  bool FrameMayGo(std::int64_t now) { return frameHeld_ && MayShow(now); }
  // The last question has its answer, or the time for it is over.
  bool Answered(std::int64_t now);
  // When the question is asked again, or else the time for the answer is
  // over (kForever: no frame is waiting for one).
  std::int64_t AnswerDue() const { return InFlight() ? (askedAgain_ ? answerDue_ : askAgainAt_) : kForever; }
  // When a held frame may go at the latest (kForever: none is held).
  std::int64_t ShowAt() const { return frameHeld_ ? AnswerDue() : kForever; }
  // The terminal was left meanwhile (a stop): an answer still owed went
  // elsewhere.
  void ForgetQuestion();
  // Answers still to come to the questions asked (the one asked again too).
  std::uint64_t AnswersOwed() const;
  // How long an answer may take on the way back: kAskAgainFactor times the
  // slowest so far, between kFirstAnswerMicros and kAnswerMarginMicros;
  // kFirstAnswerMicros from a terminal not known to answer.
  std::int64_t AnswerTravelMicros() const;

 private:
  bool InFlight() const { return asking_ && answers_ < asked_; }

  std::int64_t lagMicros_;
  std::uint64_t answers_ = 0;  // the decoder's count
  // The questions asked after frames.
  std::uint64_t asked_ = 0;
  bool asking_ = true;
  bool answeredOnce_ = false;
  bool frameHeld_ = false;
  std::int64_t answerDue_ = 0;
  // The question in flight: when and for how many bytes it was asked, when
  // it is asked again, whether it was and must be now.
  std::int64_t askedAt_ = 0, askAgainAt_ = 0;
  std::size_t askedBytes_ = 0;
  std::size_t unasked_ = 0;  // bytes written since the last question
  bool askedAgain_ = true, askAgain_ = false, spare_ = false;
  double slowestPerByte_ = 0;  // microseconds, of the answers timed so far
  std::int64_t slowestAnswer_ = 0;
};

}  // namespace host

#include "fronts/terminal/frame_gate.h"

#include <algorithm>

namespace host {

// The answer to the question in flight came: how long it took per byte
// asked for, timed as the decoder's clock saw its bytes come.
void FrameGate::Heard(std::uint64_t answers, std::int64_t at) {
  if (answers == answers_) return;
  answers_ = answers;
  if (answers < asked_ || askedBytes_ == 0) return;
  const std::int64_t took = at - askedAt_;
  slowestAnswer_ = std::max(slowestAnswer_, took);
  slowestPerByte_ = std::max(slowestPerByte_, static_cast<double>(took) / static_cast<double>(askedBytes_));
  askedBytes_ = 0;
}

void FrameGate::Asked(std::int64_t now, std::size_t bytes) {
  ++asked_;
  askedAt_ = now;
  askedBytes_ = unasked_ + bytes;
  unasked_ = 0;
  const auto slowTime = static_cast<std::int64_t>(askedBytes_) * 1000000 / kSlowBytesPerSecond;
  answerDue_ = now + (answeredOnce_ ? kAnswerMarginMicros + slowTime : kFirstAnswerMicros);
  const auto expected = static_cast<std::int64_t>(slowestPerByte_ * static_cast<double>(askedBytes_));
  askAgainAt_ = std::min(answerDue_, now + std::max(kFirstAnswerMicros, kAskAgainFactor * expected));
  askedAgain_ = !answeredOnce_;  // a terminal not known to answer is not asked twice
  spare_ = false;
}

std::size_t FrameGate::WindowBytes() const {
  if (!answeredOnce_ || lagMicros_ <= 0) return 0;
  if (slowestPerByte_ <= 0) return kMaxWindowBytes;
  const double window = static_cast<double>(lagMicros_) / slowestPerByte_;
  return window >= static_cast<double>(kMaxWindowBytes) ? kMaxWindowBytes : static_cast<std::size_t>(window);
}

bool FrameGate::Answered(std::int64_t now) {
  if (answers_ >= asked_) {
    // Also an answer after the time was over: it does answer.
    answeredOnce_ = answeredOnce_ || answers_ > 0;
    asked_ = answers_;
    asking_ = true;
    return true;
  }
  if (!asking_) return true;
  if (!askedAgain_ && now >= askAgainAt_) {
    askedAgain_ = askAgain_ = spare_ = true;
    answerDue_ = std::max(answerDue_, now + kAnswerMarginMicros);
    return false;
  }
  if (now < answerDue_) return false;
  asking_ = false;  // it does not answer
  return true;
}

void FrameGate::ForgetQuestion() {
  asked_ = answers_;
  askedAgain_ = true;
  askAgain_ = spare_ = false;
}

std::uint64_t FrameGate::AnswersOwed() const {
  const std::uint64_t asked = asked_ + (askedAgain_ && spare_ ? 1 : 0);
  return asked > answers_ ? asked - answers_ : 0;
}

std::int64_t FrameGate::AnswerTravelMicros() const {
  if (!answeredOnce_) return kFirstAnswerMicros;
  return std::clamp(kAskAgainFactor * slowestAnswer_, kFirstAnswerMicros, kAnswerMarginMicros);
}

bool FrameGate::MayShow(std::int64_t now) {
  frameHeld_ = !Answered(now);
  return !frameHeld_;
}

}  // namespace host

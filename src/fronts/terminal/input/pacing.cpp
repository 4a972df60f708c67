#include "fronts/terminal/input/pacing.h"

#include <algorithm>

#include "fronts/terminal/input/wait.h"
#include "pc/mouse_driver.h"

namespace host {
namespace {

constexpr std::uint16_t kPresses = mouse::kLeftPress | mouse::kRightPress;

bool IsMouse(const InputEvent& e) { return e.kind == InputEvent::Kind::Mouse; }
bool IsMove(const InputEvent& e) { return IsMouse(e) && e.word == mouse::kMove; }
bool IsButtonChange(const InputEvent& e) { return IsMouse(e) && (e.word & ~mouse::kMove) != 0; }
// A press's release: the release bit of each button pressed (the bit above).
std::uint16_t ReleaseOf(std::uint16_t press) { return static_cast<std::uint16_t>((press & kPresses) << 1); }

}  // namespace

void Pacing::ProgramWaits(bool block) {
  polls_ = block ? kPollsPerButtonChange : polls_ + 1;
  peekAfterTick_ = !block && waitedForTick_;
  waitedForTick_ = false;
  looksSinceGiven_ = block ? 0 : std::min(looksSinceGiven_ + 1, kSettleLooks + 1);
}

void Pacing::ProgramTookKey(std::int64_t now) {
  lastGiven_ = now;
  looksSinceGiven_ = 0;
}

std::int64_t Pacing::PeekEnd(std::int64_t now, bool clockRead, std::int64_t nextTick) const {
  if (peekAfterTick_ || looksSinceGiven_ <= kSettleLooks) return now;
  if (clockRead) return nextTick;
  return now < lastGiven_ + kSettleMicros ? lastGiven_ + kSettleMicros : kForever;
}

void Pacing::Feed(std::string_view bytes) {
  decoded_.clear();
  decoder_.Feed(bytes, decoded_);
  Add(decoded_);
}

void Pacing::Quiet(std::int64_t now) {
  if (!decoder_.Pending() || now < decoder_.FlushDue() * 1000) return;
  decoded_.clear();
  decoder_.Flush(decoded_);
  Add(decoded_);
}

void Pacing::Swallow(std::string_view bytes) {
  decoded_.clear();
  decoder_.Feed(bytes, decoded_);
}

void Pacing::Add(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) Add(IsMouse(e) ? toPage_(e) : e);
}

void Pacing::Add(const InputEvent& event) {
  if (IsMouse(event) && event.word == 0) return;
  if (IsMove(event) && !queue_.empty() && IsMove(queue_.back())) {
    queue_.back() = event;
    return;
  }
  queue_.push_back(event);
  if (HeldButtonChanges() <= 2 * kMaxHeldClicks) return;
  while (HeldButtonChanges() > 2 * kMaxHeldClicks && DropOldestClick()) {
  }
  // Moves the dropped clicks stood between are in a row now.
  for (std::size_t i = 1; i < queue_.size();) {
    if (IsMove(queue_[i - 1]) && IsMove(queue_[i])) queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i - 1));
    else ++i;
  }
}

std::size_t Pacing::HeldButtonChanges() const {
  return static_cast<std::size_t>(std::count_if(queue_.begin(), queue_.end(), IsButtonChange));
}

// The oldest press in the queue and the release after it that ends it.
bool Pacing::DropOldestClick() {
  const auto press = std::find_if(queue_.begin(), queue_.end(),
                                  [](const InputEvent& e) { return IsMouse(e) && (e.word & kPresses) != 0; });
  if (press == queue_.end()) return false;
  const std::uint16_t release = ReleaseOf(press->word);
  const auto end = std::find_if(press + 1, queue_.end(),
                                [release](const InputEvent& e) { return IsMouse(e) && (e.word & release) != 0; });
  if (end == queue_.end()) return false;
  const auto pressAt = press - queue_.begin();
  queue_.erase(end);  // the later one first, so that the earlier one keeps its place
  queue_.erase(queue_.begin() + pressAt);
  return true;
}

bool Pacing::Next(std::int64_t now, InputEvent& event) {
  if (queue_.empty()) return false;
  const InputEvent& first = queue_.front();
  if (IsButtonChange(first)) {
    if (now < nextButtonChange_ || polls_ < kPollsPerButtonChange) return false;
    nextButtonChange_ = now + kClickMicros;
    polls_ = 0;
  }
  event = first;
  queue_.pop_front();
  lastGiven_ = now;
  looksSinceGiven_ = 0;
  return true;
}

std::int64_t Pacing::WakeAt(std::int64_t deadline) const {
  std::int64_t wake = deadline;
  if (decoder_.Pending()) wake = Sooner(wake, decoder_.FlushDue() * 1000);
  if (!queue_.empty() && polls_ >= kPollsPerButtonChange) wake = Sooner(wake, nextButtonChange_);
  return wake;
}

}  // namespace host

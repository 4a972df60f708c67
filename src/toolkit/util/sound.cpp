#include "toolkit/util/sound.h"

#include "pc/ports.h"
#include "toolkit/util/waittime.h"

TORVA_TOOLKIT_BEGIN

namespace {

constexpr std::uint16_t kSpeakerPort = 0x61;   // bit 0 channel 2 gate, bit 1 speaker data
constexpr std::uint16_t kTimerControl = 0x43;
constexpr std::uint16_t kTimerChannel2 = 0x42;
constexpr std::uint8_t kSpeakerBits = 0x03;
// Channel 2, low byte then high byte, mode 3 (square wave), binary count.
constexpr std::uint8_t kChannel2SquareWave = 0xB6;
constexpr std::uint32_t kTimerClock = 1193280;
constexpr std::uint16_t kLowestFrequency = 19;  // the first whose divisor fits 16 bits

}  // namespace

void SoundOn() { ports::Out(kSpeakerPort, ports::In(kSpeakerPort) | kSpeakerBits); }

void SoundOff() {
  ports::Out(kSpeakerPort, ports::In(kSpeakerPort) & static_cast<std::uint8_t>(~kSpeakerBits));
}

void Sound(std::uint16_t Frequency) {
  if (Frequency < kLowestFrequency) return;
  const auto divisor = static_cast<std::uint16_t>(kTimerClock / Frequency);
  ports::Out(kTimerControl, kChannel2SquareWave);
  ports::Out(kTimerChannel2, static_cast<std::uint8_t>(divisor));
  ports::Out(kTimerChannel2, static_cast<std::uint8_t>(divisor >> 8));
}

void TSound(std::uint16_t Frequency, std::uint16_t Duration) {
  SoundOn();
  Sound(Frequency);
  WaitTime(Duration);
  SoundOff();
}

TORVA_TOOLKIT_END

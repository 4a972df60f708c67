#include "toolkit/util/waittime.h"

#include "toolkit/util/gettime.h"

TORVA_TOOLKIT_BEGIN

namespace {

constexpr std::int32_t kHundredthsPerDay = 8640000;

// The time of day GetTime just left in the GT_ globals, in hundredths.
std::int32_t ReadHundredths() {
  GetTime();
  return ((static_cast<std::int32_t>(GT_Hours) * 60 + GT_Minutes) * 60 + GT_Seconds) * 100 +
         GT_Hundreths;
}

}  // namespace

void WaitTime(std::uint16_t Duration) {
  const std::int32_t start = ReadHundredths();
  std::int32_t now;
  do {
    now = ReadHundredths();
    if (now < start) now += kHundredthsPerDay;  // midnight has passed
  } while (now < start + Duration);
}

TORVA_TOOLKIT_END

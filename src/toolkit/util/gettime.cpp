/*
 * Reads the DOS clock into the GT_ globals, then builds the text from the hours and minutes just
 * stored, so seconds and hundredths are found only in the globals.
 */
#include "toolkit/util/gettime.h"

#include <cstring>

#include "pc/dos.h"
#include "toolkit/util/bin2asc.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

int GT_Hours = 0;
int GT_Minutes = 0;
int GT_Seconds = 0;
int GT_Hundreths = 0;

namespace {

char timeText[6];

// Two digits of a value below 100 at out, a leading 0 below 10.
void TwoDigits(int value, char* out) {
  // The size Bin2Ascii asks for; below 100 its output has no separator, so the digits can be taken
  // by position.
  char digits[15];
  Bin2Ascii(value, digits);
  if (value < 10) {
    out[0] = '0';
    out[1] = digits[0];
  } else {
    out[0] = digits[0];
    out[1] = digits[1];
  }
}

}  // namespace

char* GetTime() {
  const dos::Time t = dos::GetTime();
  GT_Hours = t.hours;
  GT_Minutes = t.minutes;
  GT_Seconds = t.seconds;
  GT_Hundreths = t.hundredths;
  TwoDigits(GT_Hours, timeText);
  timeText[2] = ':';
  TwoDigits(GT_Minutes, timeText + 3);
  timeText[5] = 0;
  return timeText;
}

void toolkit::internal::ResetGetTime() {
  GT_Hours = GT_Minutes = GT_Seconds = GT_Hundreths = 0;
  std::memset(timeText, 0, sizeof timeText);
}

TORVA_TOOLKIT_END

#include "about_box.h"

#include "pc/dos.h"
#include "textwin/text_window.h"

namespace {

// Reads one key and lets none of it through: an extended key comes as 0 and
// then its scan code.
void WaitForKey() {
  if (dos::ReadCharNoEcho() == 0) dos::ReadCharNoEcho();
}

}  // namespace

int about_box() {
  textwin::Open(0, 0, 24, 79, textwin::kNoBorder, 0x40, 0x40);
  textwin::Open(3, 10, 21, 70, textwin::kSingleBorder, 0x1B, 0x1A);
  textwin::Write("                  T O R V A   D E S K \n ");
  textwin::WriteAt(1, 24, 0x1E, "VERSION 0.9");
  textwin::WriteAt(3, 20, 0x1F, "BETA TEST VERSION!");
  textwin::WriteAt(8, 3, 0x1F, "At this point - EVERYONE is a beta tester. Remember, I ");
  textwin::WriteAt(9, 3, 0x1F, "can not fix bugs that I am not aware of.  Please write");
  textwin::WriteAt(10, 4, 0x1F, "me a message with a COMPLETE description of problem.");
  textwin::WriteAt(16, 23, 0x1E, "Press any key");
  WaitForKey();
  textwin::CloseAll();
  return 0;
}

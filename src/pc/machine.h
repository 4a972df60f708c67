// The emulated PC as a whole: its settings and power-on state.
#pragma once

namespace pc {

enum class Adapter { MDA, CGA, EGAColour, EGAMono, VGAColour, VGAMono };

// What the interrupt 33h vector points at.
enum class MouseVector {
  Null,      // 0000:0000, no driver ever loaded
  IretStub,  // a bare IRET (0xCF), no driver
  Driver,    // a mouse driver
};

struct Settings {
  Adapter adapter = Adapter::VGAColour;
  int rows = 25;                  // 25, 43 or 50; only EGA and VGA have more than 25
  int mode = -1;                  // start mode; -1: 7 on a mono adapter, else 3
  bool enhancedKeyboard = true;   // BIOS data area 0040:0096 bit 4
  MouseVector mouse = MouseVector::Driver;
};

// Powers the machine on afresh: clears video memory, the BIOS data area, the
// type-ahead buffer, the mouse driver and the heap's failure setting, then sets
// the start mode. The current front and clock stay installed.
void Reset(const Settings& settings = {});
const Settings& CurrentSettings();

}  // namespace pc

/*
 * Holds the machine's settings and brings its parts to a known state. A reset first stores the
 * settings and clears everything, then writes what depends on the adapter and keyboard, and sets
 * the video mode last. Other code reads the settings through a const reference.
 */
#include "pc/machine.h"

#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/heap.h"
#include "pc/memory.h"
#include "pc_internal.h"

namespace pc {
namespace {
Settings current;
}

void Reset(const Settings& settings) {
  current = settings;
  Memory(kColourSegment).Fill(0);
  Memory(kMonoSegment).Fill(0);
  // This zeroes the whole data area, so the writes further down must come after it.
  internal::ResetBda();
  internal::ResetKeyboard();
  internal::ResetMouse();
  internal::ResetPorts();
  internal::ResetDos();
  internal::ResetClock();
  FailAllocationsAfter(-1);

  const bool ega = settings.adapter != Adapter::MDA && settings.adapter != Adapter::CGA;
  // The byte holds the last row's number: 25 rows are stored as 24. On MDA and CGA it is not
  // written here.
  if (ega) bda::SetByte(bda::kRowsMinusOne, static_cast<std::uint8_t>(settings.rows - 1));
  if (settings.enhancedKeyboard) bda::SetByte(bda::kKeyboardFlags, 0x10);
  const bool monoAdapter = settings.adapter == Adapter::MDA || settings.adapter == Adapter::EGAMono ||
                           settings.adapter == Adapter::VGAMono;
  // Equipment word bits 4-5: initial video mode, 11b monochrome, 10b colour 80 columns.
  bda::SetWord(bda::kEquipment, monoAdapter ? 0x0030 : 0x0020);
  const int mode = settings.mode >= 0 ? settings.mode : (monoAdapter ? 7 : 3);
  bios::SetMode(static_cast<std::uint8_t>(mode));
}

const Settings& CurrentSettings() { return current; }

}  // namespace pc

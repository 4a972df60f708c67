#include "fronts/terminal/caps/key_string.h"

#include "pc/keycodes.h"

namespace host {

int HeldKeys(int parameter) {
  constexpr int kMeta = 8 | 32;  // xterm's meta; the protocol's super and meta
  if (parameter < 2 || parameter > 256) return 0;
  const int bits = parameter - 1;
  return (bits & (key::kShiftHeld | key::kAltHeld | key::kCtrlHeld)) | ((bits & kMeta) ? key::kAltHeld : 0);
}

}  // namespace host

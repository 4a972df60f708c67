// Power-on hooks of the PC's modules, called by pc::Reset, and what the
// modules tell each other.
#pragma once

namespace pc::internal {

void ResetBda();
void ResetKeyboard();
void ResetMouse();
void ResetPorts();
void ResetDos();
void ResetClock();

// True while the mouse driver runs the program's event handler, as if from
// the driver's interrupt.
bool InInterrupt();

// The program peeked at the keyboard and found nothing: its next read of the
// clock is a look at what changed since, not a spin on it, and does not wait
// for the next tick (ReadTimerTicks).
void KeyboardLooked();

}  // namespace pc::internal

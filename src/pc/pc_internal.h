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

}  // namespace pc::internal

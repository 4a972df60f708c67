// Power-on hooks of the PC's modules, called by pc::Reset.
#pragma once

namespace pc::internal {

void ResetBda();
void ResetKeyboard();
void ResetMouse();
void ResetPorts();
void ResetDos();

}  // namespace pc::internal

// The two builds of the toolkit: the launcher's and the setup program's.
// The toolkit is compiled once for each; TORVA_LAUNCHER_BUILD is 1 in the
// launcher's build and 0 in the setup program's.
#pragma once

#ifndef TORVA_LAUNCHER_BUILD
#error "TORVA_LAUNCHER_BUILD must be defined (0 or 1) by the build"
#endif

namespace build {

inline constexpr bool kLauncher = TORVA_LAUNCHER_BUILD != 0;

// Entries of the cursor stack.
inline constexpr int kCursorStackDepth = kLauncher ? 64 : 10;

// Whether CT_ANY takes the control characters below 0x20. The setup
// program's fields refuse them: a line feed or an escape typed into a value
// would not be what its file gets back.
inline constexpr bool kAnyTakesControls = kLauncher;

}  // namespace build

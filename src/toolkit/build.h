// The two builds of the toolkit: the launcher's and the setup program's.
// The toolkit is compiled once for each; TORVA_LAUNCHER_BUILD is 1 in the
// launcher's build and 0 in the setup program's. Every difference between
// the two is a constant below, and the code tests them with if constexpr.
#pragma once

#ifndef TORVA_LAUNCHER_BUILD
#error "TORVA_LAUNCHER_BUILD must be defined (0 or 1) by the build"
#endif

// Each build's names live in an inline namespace of their own, so an object
// compiled against one build links only with that build's library.
#if TORVA_LAUNCHER_BUILD
#define TORVA_TOOLKIT_BEGIN inline namespace launcher_build {
#else
#define TORVA_TOOLKIT_BEGIN inline namespace setup_build {
#endif
#define TORVA_TOOLKIT_END }

TORVA_TOOLKIT_BEGIN

namespace build {

inline constexpr bool kLauncher = TORVA_LAUNCHER_BUILD != 0;

// Console output.
// Entries of the cursor stack (PushCursor fails beyond them).
inline constexpr int kCursorStackDepth = kLauncher ? 64 : 10;
// Box hides the mouse pointer once around the whole frame, on top of each
// cell write's own hiding.
inline constexpr bool kBoxHidesPointerOnce = !kLauncher;
// The right-aligned and centred writes (console/aligned.h) exist.
inline constexpr bool kAlignedWrites = kLauncher;

// The dialog manager.
// FLDS_ALLOC and FLDS_FREE give the line editors heap buffers and take them
// back; without them both requests do nothing.
inline constexpr bool kBufferRequests = kLauncher;
// The user type's control function is the entry's own UserFieldData.UserField;
// otherwise the one RegisterFieldType made (dialog/fieldtype.h).
inline constexpr bool kUserTypeFromEntry = kLauncher;
// The check function's answer to EV_BEGIN is judged (CHK_DONE ends the dialog
// before any run); otherwise it is asked and ignored.
inline constexpr bool kJudgeBeginAnswer = kLauncher;
// Before every run the check function is asked again with EV_ENTER and its
// answer judged.
inline constexpr bool kEnterBeforeRun = kLauncher;
// CHK_STAY and CHK_GOTO use up the recorded left press (MSE_LPress = 0) and
// skip the search for the control under it.
inline constexpr bool kStayClearsPress = !kLauncher;
// A control found under the press turns the answer into CHK_GOTO.
inline constexpr bool kMouseHitAnswersGoto = kLauncher;
// FLDS_PAINT (and so FLDS_OPEN) ends with Message = 0.
inline constexpr bool kPaintClearsMessage = kLauncher;

// The tag item.
// Space or a click on the item ends its run with EV_MOVED, so the toggle
// passes the dialog's check function; otherwise the run goes on polling.
inline constexpr bool kTagToggleEndsRun = kLauncher;

// Whether CT_ANY takes the control characters below 0x20. The setup
// program's fields refuse them: a line feed or an escape typed into a value
// would not be what its file gets back.
inline constexpr bool kAnyTakesControls = kLauncher;

}  // namespace build

// Defined by build.cpp. Every unit compiled against the toolkit refers to it,
// so a link takes build.cpp of each build its objects were compiled against;
// build.cpp of both builds define one C symbol, and such a link fails on it.
extern const bool kLinkedBuild;
namespace {
[[gnu::used]] const bool* const linked_build = &kLinkedBuild;
}  // namespace

TORVA_TOOLKIT_END

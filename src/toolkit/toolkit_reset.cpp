/*
 * Returns the toolkit's modules to their start values by calling their reset hooks in a fixed
 * sequence. RegisterFieldType also gets a null pointer, unless the build sets kUserTypeFromEntry.
 */
#include "toolkit/toolkit_reset.h"

#include "toolkit/dialog/fieldtype.h"
#include "toolkit/reset_hooks.h"

TORVA_TOOLKIT_BEGIN

void ToolkitReset() {
  using namespace toolkit::internal;
  ResetBox();
  ResetCursor();
  ResetScr();
  ResetShadow();
  ResetVideo();
  ResetCalendar();
  ResetFields();
  if constexpr (!build::kUserTypeFromEntry) RegisterFieldType(nullptr);
  ResetLineEditor();
  ResetListWindow();
  ResetScrollWindow();
  ResetGetExt();
  ResetKeyb();
  ResetMacros();
  ResetMouseRecorder();
  ResetBin2Ascii();
  ResetDates();
  ResetGetTime();
}

TORVA_TOOLKIT_END

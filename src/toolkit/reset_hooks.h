// The start-value hooks of the toolkit's modules, gathered by ToolkitReset.
// Each is defined in its module's unit.
#pragma once

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

namespace toolkit::internal {

void ResetBox();
void ResetCursor();
void ResetScr();
void ResetShadow();
void ResetVideo();
void ResetCalendar();
void ResetFields();
void ResetLineEditor();
void ResetListWindow();
void ResetScrollWindow();
void ResetGetExt();
void ResetKeyb();
void ResetMacros();
void ResetMouseRecorder();
void ResetBin2Ascii();
void ResetDates();
void ResetGetTime();

}  // namespace toolkit::internal

TORVA_TOOLKIT_END

#include "toolkit_reset.h"

#include "reset_hooks.h"

void ToolkitReset() {
  using namespace toolkit::internal;
  ResetBox();
  ResetCursor();
  ResetScr();
  ResetShadow();
  ResetVideo();
  ResetCalendar();
  ResetFields();
  ResetFields2();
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

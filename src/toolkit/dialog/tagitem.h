// Tag item: one check box, "( )" and a text, set and cleared by Space or a
// left press.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

struct TagItemData {
  std::int16_t Color;       // mark and text
  std::int16_t Row, Col;    // place of the mark
  std::int16_t TagFl;       // 0 off, nonzero on; a toggle flips bit 0
  const char* String;       // the text
  const std::uint16_t* ExitKeys;  // 0-ended key codes that end a run
  std::uint16_t EventInfo;  // key that ended the last run
};

extern const std::uint16_t tag_exit_keys[];

int TagItem(int request, TagItemData* record);

TORVA_TOOLKIT_END

// Option selector: a group of options of which exactly one is chosen.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// One option; a list ends with an entry whose String is null.
struct ItemList {
  std::int16_t Row;    // screen row
  std::int16_t Col;    // column of the mark
  const char* String;  // the option's text
};

// The selector's record.
struct SelectData {
  std::int16_t Color;         // prompt, marks and texts
  std::int16_t PRow, PCol;    // the prompt's place
  const char* Prompt;         // null: none
  const std::uint16_t* ExitKeys;  // 0-ended key codes that end a run
  std::int16_t Options;       // counted at every paint
  std::int16_t Position;      // the chosen option
  std::uint16_t EventInfo;    // key that ended the last run
};

extern const std::uint16_t sel_exit_keys[];

int Select(int request, ItemList* list, SelectData* record);

TORVA_TOOLKIT_END

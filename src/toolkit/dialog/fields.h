// The simple input form: a list of text fields edited as one dialog of line
// editors until the accept key or ESC.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

struct InputFields {
  int PromptLine;
  int PromptCol;
  const char* Prompt;   // may be empty
  int FieldLine;
  int FieldCol;
  char* FieldBuffer;    // room for MaxChar + 1 bytes
  int MaxChar;          // also the field's width
  unsigned CharType;    // CheckChar classes
  void (*Helpf)(InputFields*);   // help key in this field; null: none
  int (*Checkf)(InputFields*);   // non-zero accepts the field's value; null: none
};

// The insert mode every field of a form starts in (0 overwrite).
extern signed char F_Insert;
// Non-zero: beep at keys the form has no use for.
extern signed char F_Beep;

// 1 when left with acceptKey, -1 with ESC or when the heap has no room for
// the form (then nothing is painted).
int Fields(int PColor, int FColor, int count, InputFields* fields, std::uint16_t acceptKey,
           std::uint16_t helpKey);

TORVA_TOOLKIT_END

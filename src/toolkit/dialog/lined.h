// The line editor: a prompt and a one-row edit field over a zero-ended
// buffer, with insert/overtype, format characters, sideways scrolling, word
// moves and a highlight range. One control function driven by requests.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// One line editor. The program owns it; the editor never allocates it.
// Field order is part of the control protocol (the dialog manager and the
// input form fill these records).
struct LineEditorData {
  int PColor;                     // prompt attribute
  int PRow;
  int PCol;
  const char* Prompt;             // null: no prompt
  int FColor;                     // field attribute
  int FRow;
  int FCol;                       // column of the field's first cell
  std::uint16_t FLength;          // window width in cells; not above FSize
  std::uint16_t FSize;            // most characters the buffer holds
  int CType;                      // character class for CheckChar
  int MaskFn;                     // 1: MaskArray characters end the edit; else they pass unchecked
  const char* MaskArray;          // zero-ended; null: none
  char* Buffer;                   // at least FSize + 1 bytes
  const char* FormatC;            // zero-ended format characters; null: none
  const std::uint16_t* ExitKeys;  // zero-ended key codes ending a run
  int InsFlag;                    // 0 overtype, else insert
  int InsertCur;                  // cursor shapes: 0 off, 1 normal, 2 block
  int TypeOverCur;
  int CPaint;                     // highlight attribute; 0: none
  std::uint16_t StartPos;         // highlight range, inclusive
  std::uint16_t EndPos;
  std::uint16_t EventInfo;        // what ended the last run
  std::uint16_t Position;         // cursor in the buffer
  std::uint16_t Scroll;           // buffer position in the field's first cell
  int Edited;                     // 1 once the text changed since FLD_OPEN
};

// Editor-specific requests (the common FLD_ ones are the dialog manager's).
inline constexpr int LE_PAINTFIELD = 2;
inline constexpr int LE_KEY = 4;       // Arg: key code
inline constexpr int LE_CHAR = 5;      // Arg: key code
inline constexpr int LE_HOME = 6;
inline constexpr int LE_END = 7;
inline constexpr int LE_RIGHT = 8;
inline constexpr int LE_LEFT = 9;
inline constexpr int LE_GOTO = 10;     // Arg: position counted from 1
inline constexpr int LE_OPENGAP = 11;
inline constexpr int LE_DELETE = 12;
inline constexpr int LE_CLEAR = 14;

// LE_GOTO's refusal.
inline constexpr int LE_REFUSED = 7;

int LineEditor(int Request, LineEditorData* Record, unsigned Arg = 0);

TORVA_TOOLKIT_END

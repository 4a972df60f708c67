// Whole-screen images and rectangles on the 80 x 25 screen at page 0, apart
// from the video configuration: the segment comes from the BIOS video mode
// byte on every call. No pointer hiding and no retrace waits here.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// The video mode record.
struct Mode {
  std::int16_t VideoMode;
  std::int16_t Columns;
  std::int16_t VideoPage;
};

// Bytes of a screen image: 25 rows of 80 cells, character then attribute.
inline constexpr int kScrImageBytes = 4000;

// Rectangles are inclusive: top row, left column, bottom row, right column.
void ScrClear(int top, int left, int bottom, int right);
// Copies the image's rectangle to the screen with its upper-left cell at
// (row, col).
void ScrPutWindow(const std::uint8_t* image, int top, int left, int bottom, int right, int row,
                  int col);
void ScrSetCur(int row, int col, int page);
void ScrGetCur(int* row, int* col, int page);
void ScrGetStyle(int* start, int* end);
void ScrSetStyle(int start, int end);
void ScrGetMode(Mode* mode);
void ScrSetMode(const Mode* mode);
void ScrMonoCard();
void ScrColorCard();

// 0 saved; 1 stack full (10 screens); 2 out of memory.
int ScrPush();
// 0 restored; 3 stack empty. A non-zero flag also frees and pops the screen.
int ScrPop(int discard);
// 0 read; 1 cannot open; 2 shorter than 4000 bytes; 3 close failed.
int ScrReadWindow(std::uint8_t* image, const char* fileName);

void ScrPutS(const char* text, int attr, int row, int col);
// Style 0 single, 1 double, 2 double across, 3 double down; characters only.
void ScrPutBox(int top, int left, int bottom, int right, int style);
void ScrPutAttr(int attr, int top, int left, int bottom, int right);

// Flags for ScrGetS.
inline constexpr int kScrReturnWhenFull = 1;
inline constexpr int kScrUpperCase = 2;
// Reads at most length - 1 characters into buffer (room for length bytes) in
// the field at (row, col): -1 ESC, 0 Enter, 1 Left, 2 Right, 3 Up, 4 Down,
// 5 field full.
int ScrGetS(char* buffer, int attr, int row, int col, int length, int flags);

// The standard BIOS keyboard functions only.
std::uint16_t KbdGetC();
int KbdReady();
void KbdFlush();

TORVA_TOOLKIT_END

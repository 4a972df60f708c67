// Frames of types 0-12, dividers with junctions, character runs, and the
// dialog default colours.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

inline constexpr int kFrameTypes = 13;
inline constexpr int kUserFrame = 12;

// The parts of a frame, in the order the frame table keeps them.
enum FramePart { kUpperLeft, kUpperRight, kLowerRight, kLowerLeft, kTopEdge, kBottomEdge, kRightSide, kLeftSide };

// Dialog default colours the controls fill in.
extern std::int16_t D_NColor;  // 0x07
extern std::int16_t D_RColor;  // 0x70
extern std::int16_t D_HColor;  // 0x0F

// The character of a part of frame type 0-12.
std::uint8_t FrameChar(int type, FramePart part);
// Frame types outside 0-12 draw nothing.
void Box(int attr, int type, int upperRow, int leftCol, int lowerRow, int rightCol);
// Horizontal when the rows are equal, else vertical in the first column.
void DrawBoxLine(int attr, int type, int row1, int col1, int row2, int col2);
// Direction 0 to the right, any other downwards.
void DrawLine(int attr, int row, int col, int count, int direction, int ch);
// Frame type 12. Lower corners and sides come left first.
void SetUserBox(int upperLeft, int upperRight, int lowerLeft, int lowerRight, int topEdge,
                int bottomEdge, int leftSide, int rightSide);
void SetUserBoxLine(int leftEnd, int rightEnd, int topEnd, int bottomEnd);
void SetDialogColor(int normal, int reverse, int highlight);

TORVA_TOOLKIT_END

// The mouse event recorder: pointer moves to a text cell, and the event
// handler the driver calls, which leaves the latest press, release and
// movement of each button in sixteen event words. Every call does nothing
// until CheckMouse has found a driver.
#pragma once

#include <cstdint>

#include "toolkit/build.h"

TORVA_TOOLKIT_BEGIN

// The sixteen event words, together in this order so that SetMouseIsr clears
// them as one block. Positions are text columns and rows.
struct MouseEventWords {
  std::int16_t LpX, LpY;  // last left press
  std::int16_t LrX, LrY;  // last left release
  std::int16_t RpX, RpY;  // last right press
  std::int16_t RrX, RrY;  // last right release
  std::int16_t LPress;    // 1 from a left press until its release (or a consumer clears it)
  std::int16_t RPress;    // 1 from a right press until its release
  std::int16_t LRel;      // 1 from a left release until the next left press
  std::int16_t RRel;      // 1 from a right release until the next right press
  std::int16_t Move;      // 1 when the latest event reported movement
  std::int16_t MoveX, MoveY;  // position at the latest movement
  std::int16_t DoubleClick;   // 1 when the latest left press completed a double click
};

extern MouseEventWords MSE_Events;
inline std::int16_t& MSE_LpX = MSE_Events.LpX;
inline std::int16_t& MSE_LpY = MSE_Events.LpY;
inline std::int16_t& MSE_LrX = MSE_Events.LrX;
inline std::int16_t& MSE_LrY = MSE_Events.LrY;
inline std::int16_t& MSE_RpX = MSE_Events.RpX;
inline std::int16_t& MSE_RpY = MSE_Events.RpY;
inline std::int16_t& MSE_RrX = MSE_Events.RrX;
inline std::int16_t& MSE_RrY = MSE_Events.RrY;
inline std::int16_t& MSE_LPress = MSE_Events.LPress;
inline std::int16_t& MSE_RPress = MSE_Events.RPress;
inline std::int16_t& MSE_LRel = MSE_Events.LRel;
inline std::int16_t& MSE_RRel = MSE_Events.RRel;
inline std::int16_t& MSE_Move = MSE_Events.Move;
inline std::int16_t& MSE_MoveX = MSE_Events.MoveX;
inline std::int16_t& MSE_MoveY = MSE_Events.MoveY;
inline std::int16_t& MSE_DoubleClick = MSE_Events.DoubleClick;

// Moves the pointer to the text cell; column first.
void SetMousePos(int Col, int Row);
// Clears the event words and installs MouseIsr for movement, left and right
// press and release.
void SetMouseIsr();
// The driver stops calling MouseIsr; the event words keep their values.
void DisableMouseIsr();
// The recorder, called by the driver: the event mask and the pointer's pixel
// position. Touches only the event words and its own tick word.
void MouseIsr(std::uint16_t events, std::uint16_t x, std::uint16_t y);

TORVA_TOOLKIT_END

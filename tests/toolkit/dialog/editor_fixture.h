// A fresh PC for each editor test, and the toolkit's globals that outlive a
// test put back to their start values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/cursor.h"
#include "console/video.h"
#include "dialog/checkcha.h"
#include "dialog/fields2.h"
#include "dialog/lined.h"
#include "host/headless/headless.h"
#include "host/headless/headless_screen.h"
#include "input/getext.h"
#include "input/misr.h"
#include "pc/bios_video.h"
#include "pc/keycodes.h"
#include "pc/mouse_driver.h"

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() {
    VC_Record = VideoData{};
    MSE_Events = MouseEventWords{};
    MSE_MouseFl = 0;
    GE_CharTable = 0;
    while (PopCursor() == 0) {
    }
  }
  ~EditorTest() override {
    DisableMouseIsr();
    MSE_Events = MouseEventWords{};
    MSE_MouseFl = 0;
  }

  // Turns the mouse paths on: the driver found, the recorder installed.
  static void MouseOn() {
    CheckMouse();
    SetMouseIsr();
  }

  static std::uint16_t Shape() { return bios::GetCursor(0).shape; }
  static std::uint8_t Ch(int row, int col) { return headless::CharAt(row, col); }
  static std::uint8_t Attr(int row, int col) { return headless::AttrAt(row, col); }

  headless::Session session;
};

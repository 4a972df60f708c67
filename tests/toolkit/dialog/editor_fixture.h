// A fresh PC for each editor test, and the toolkit as a program finds it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/console/cursor.h"
#include "toolkit/console/video.h"
#include "toolkit/dialog/checkcha.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/lined.h"
#include "fronts/headless/headless.h"
#include "fronts/headless/headless_screen.h"
#include "toolkit/input/getext.h"
#include "toolkit/input/misr.h"
#include "pc/bios_video.h"
#include "pc/keycodes.h"
#include "pc/mouse_driver.h"
#include "toolkit/toolkit_fixture.h"

class EditorTest : public ToolkitTest {
 protected:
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

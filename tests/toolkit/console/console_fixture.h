// A fresh PC for each console test, and the toolkit as a program finds it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/console/cursor.h"
#include "toolkit/console/scr.h"
#include "toolkit/console/video.h"
#include "fronts/headless/headless.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "toolkit/toolkit_fixture.h"

class ConsoleTest : public ToolkitTest {
 protected:
  void SetUp() override { Power({}); }
  void TearDown() override { session.reset(); }

  // Powers the PC on with the settings and starts the toolkit afresh; the
  // next write detects the adapter.
  void Power(const pc::Settings& settings) {
    session.reset();
    session.emplace(settings);
    ToolkitReset();
  }

  // Both text buffer segments, whole.
  static std::vector<std::uint8_t> Segments() {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 * 65536);
    for (std::uint16_t segment : {pc::kColourSegment, pc::kMonoSegment}) {
      const pc::Segment& memory = pc::Memory(segment);
      for (int i = 0; i < 65536; ++i) bytes.push_back(memory[static_cast<std::uint16_t>(i)]);
    }
    return bytes;
  }

  // The cell word at a byte offset of the detected segment.
  static std::uint16_t CellAt(std::uint16_t offset) { return pc::Memory(Video()).Word(offset); }
  static std::uint16_t Cell(int ch, int attr) { return static_cast<std::uint16_t>(attr << 8 | ch); }

  std::optional<headless::Session> session;
};

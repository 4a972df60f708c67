// A fresh PC for each console test, and the toolkit's globals put back to
// their start values (they outlive a test in one process).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "console/cursor.h"
#include "console/scr.h"
#include "console/video.h"
#include "host/headless/headless.h"
#include "pc/machine.h"
#include "pc/memory.h"

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { Power({}); }
  void TearDown() override {
    VC_BufferTouchHook = nullptr;
    session.reset();
  }

  // Powers the PC on with the settings; the next write detects afresh.
  void Power(const pc::Settings& settings) {
    session.reset();
    session.emplace(settings);
    VC_Record = VideoData{};
    MSE_MouseFl = 0;
    VC_BufferTouchHook = nullptr;
    while (PopCursor() == 0) {
    }
    while (ScrPop(1) == 0) {
    }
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

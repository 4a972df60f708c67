// The base of every toolkit test: the toolkit as a freshly started program
// finds it, whatever the tests before left behind (they share a process),
// and what the test left on the heap freed at its end.
#pragma once

#include <gtest/gtest.h>

#include "toolkit/toolkit_reset.h"

class ToolkitTest : public ::testing::Test {
 protected:
  ToolkitTest() { ToolkitReset(); }
  ~ToolkitTest() override { ToolkitReset(); }
};

// The same for parameterised tests.
template <class Param>
class ToolkitTestWithParam : public ToolkitTest, public ::testing::WithParamInterface<Param> {};

// The base of every toolkit test: the toolkit as a freshly started program
// finds it, whatever the tests before left behind (they share a process).
#pragma once

#include <gtest/gtest.h>

#include "toolkit_reset.h"

class ToolkitTest : public ::testing::Test {
 protected:
  ToolkitTest() { ToolkitReset(); }
};

// The same for parameterised tests.
template <class Param>
class ToolkitTestWithParam : public ToolkitTest, public ::testing::WithParamInterface<Param> {};

// The name of a parameterised test's instance: its case's `name` field.
#pragma once

#include <string>

#include <gtest/gtest.h>

struct ParamName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& instance) const {
    return std::string(instance.param.name);
  }
};

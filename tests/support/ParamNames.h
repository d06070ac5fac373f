#pragma once
// Names of parameterised cases. ctest lists each case by the name gtest
// gives it, so every parameterised suite names its cases by what they run
// on, never by their index.
#include <gtest/gtest.h>

#include <string>

namespace test_names {

// A case per console model ("XR18", "X32", …): the model is the name.
inline std::string model(const ::testing::TestParamInfo<const char*>& info)
{
    return info.param;
}

} // namespace test_names

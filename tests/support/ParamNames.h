#pragma once
// Names of parameterised cases. ctest lists each case by the name gtest
// gives it, so every parameterised suite names its cases by what they run
// on, never by their index; and gtest prints a case's parameter in its
// listing and in a failure line, so every parameter type prints by name
// too (a struct of cases with a hidden friend `PrintTo`, these for the
// program's own types; Qt's own in QtPrinters.h, which every test file
// sees), never as the bytes gtest falls back on.
#include "l10n/AppLanguage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

inline void PrintTo(AppLanguage language, std::ostream* os)
{
    *os << (language == AppLanguage::english ? "English" : "Korean");
}

namespace test_names {

// A case per console model ("XR18", "X32", …): the model is the name.
inline std::string model(const ::testing::TestParamInfo<const char*>& info)
{
    return info.param;
}

} // namespace test_names

#pragma once

// Names of parameterised cases. GoogleTest lists each case with what its parameter prints, and a struct without a
// PrintTo prints as the bytes it holds, heap addresses among them, which change every build and tell nothing; so each
// case struct has a PrintTo, and the case is named for what it prints.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace korvex::test {

/// `text` as a GoogleTest name: letters and digits kept, every run of anything else one '_'; "empty" for nothing.
inline std::string identifierOf(std::string_view text) {
    std::string name;
    bool gap = false;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            if (gap && !name.empty())
                name += '_';
            name += static_cast<char>(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "empty" : name;
}

/// Name generator for INSTANTIATE_TEST_SUITE_P: the case named for what its PrintTo prints.
struct PrintedName {
    template <class Param> std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return identifierOf(::testing::PrintToString(info.param));
    }
};

} // namespace korvex::test

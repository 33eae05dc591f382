#pragma once
// The system's fonts, opened once for a test program: opening them takes a
// fontconfig search.

#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/FontLibrary.h"

namespace testing_support {

inline engine::FontLibrary& suiteFonts() {
    static engine::FontLibrary library;
    static const bool opened = [] {
        std::string error;
        return library.open(error);
    }();
    EXPECT_TRUE(opened) << "no font could be opened";
    return library;
}

}  // namespace testing_support

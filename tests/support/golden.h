// Comparing canvases with small golden PNGs kept beside the tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/surface.h"

namespace testing_support {

// Passes when canvas equals the golden tests/<folder>/<name>.png pixel for pixel. With the environment
// variable HOROVANE_RECORD_GOLDEN=1 it (re)writes the golden and passes. On a mismatch it
// writes <name>_actual.png and <name>_diff.png into the build tree's test output folder
// and fails naming them.
::testing::AssertionResult matches_golden(const platform::gdi::Canvas& canvas, const std::string& name,
                                          const std::string& folder = "platform/data");

// The bounding box of the surface's pixels that differ from the background.
platform::Rect painted_bounds(const platform::gdi::Surface& surface, uint32_t background = 0xFFFFFF);

// Points HOME and XDG_CONFIG_HOME at a fresh temporary folder and pins TZ and the locale,
// so that a test never reads or writes the user's own settings.
void use_private_environment();

}  // namespace testing_support

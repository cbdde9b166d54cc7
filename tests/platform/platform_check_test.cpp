// A broken invariant of the layer stops the program with the file and line of the check, in
// every build type.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/raster.h"
#include "platform/win16.h"

namespace {

TEST(PlatformCheck, ASpanOutsideItsCanvasStopsWithTheRasterizersFileAndLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<uint32_t> pixels(8 * 4, 0);
    const platform::gdi::Canvas canvas{pixels.data(), 8, 4, 8};
    const platform::gdi::Paint paint = platform::gdi::Paint::solid(0xFFFFFF);
    const platform::gdi::SpanList inside{{3, 0, 8}};
    EXPECT_EQ(platform::gdi::paint_spans(canvas, inside, paint, R2_COPYPEN).bottom, 4);
    const platform::gdi::SpanList past_the_bottom{{4, 0, 8}};
    EXPECT_DEATH(platform::gdi::paint_spans(canvas, past_the_bottom, paint, R2_COPYPEN),
                 "raster\\.cpp:[0-9]+: platform check failed");
}

}  // namespace

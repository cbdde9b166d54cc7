/*
 * Compares pictures drawn by tests with stored PNG files, or stores them anew when recording is
 * switched on. A comparison first needs a readable golden of the same size and then looks at each
 * pixel; whatever fails ends in one place that writes the actual picture, adds a difference
 * picture if there is a golden, and explains the failure. The remaining helpers give tests a
 * private environment and find the painted part of a surface.
 */
#include "tests/support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/gdi/png.h"
#include "tests/support/private_environment.h"

namespace testing_support {

namespace fs = std::filesystem;
using platform::gdi::Canvas;
using platform::gdi::Surface;

namespace {

// Only the exact value "1" switches recording on; an unset variable or another text such as "0" or
// "yes" means comparing.
bool recording() {
    const char* value = std::getenv("HOROVANE_RECORD_GOLDEN");
    return value && std::string(value) == "1";
}

// Differences in red over a faded copy of the actual picture.
Surface diff_image(const Canvas& actual, const Surface& golden) {
    Surface diff;
    const int w = std::max(actual.width, golden.width);
    const int h = std::max(actual.height, golden.height);
    // The difference picture is as large as the larger width and height, and starts out magenta,
    // so an area that only one picture covers stands out.
    diff.resize(w, h, 0xFF00FF);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Must come before the reads below, since outside the smaller picture there is no
            // pixel to fetch.
            if (x >= actual.width || y >= actual.height || x >= golden.width || y >= golden.height) continue;
            const uint32_t a = actual.row(y)[x];
            const uint32_t g = golden.pixels[static_cast<size_t>(y * golden.width + x)];
            if (a != g) {
                diff.pixels[static_cast<size_t>(y * w + x)] = 0xFF0000;
            } else {
                const uint32_t luma = (((a >> 16) & 0xFF) + ((a >> 8) & 0xFF) + (a & 0xFF)) / 3;
                // Maps brightness 0 to 255 onto 192 to 255, so that red stands out: black becomes
                // 192, white 192 + 63 = 255.
                const uint32_t faded = 192 + luma / 4;
                diff.pixels[static_cast<size_t>(y * w + x)] = (faded << 16) | (faded << 8) | faded;
            }
        }
    }
    return diff;
}

}  // namespace

::testing::AssertionResult matches_golden(const Canvas& canvas, const std::string& name, const std::string& folder) {
    // HOROVANE_TEST_DATA is tests/data; goldens live beside the tests they belong to.
    const fs::path golden_path = fs::path(HOROVANE_TEST_DATA).parent_path() / folder / (name + ".png");
    // Recording returns before any golden is read, so such a run can fail only when the file
    // cannot be written.
    if (recording()) {
        if (!platform::gdi::write_png(golden_path.string(), canvas)) {
            return ::testing::AssertionFailure() << "cannot write golden " << golden_path;
        }
        return ::testing::AssertionSuccess() << "recorded " << golden_path;
    }
    const std::optional<Surface> golden = platform::gdi::read_png(golden_path.string());
    size_t differing = 0;
    int first_x = -1;
    int first_y = -1;
    // Without a golden, or with one of another size, the pixel loop is skipped and control falls
    // through to the failure part.
    if (golden && golden->width == canvas.width && golden->height == canvas.height) {
        for (int y = 0; y < canvas.height; ++y) {
            for (int x = 0; x < canvas.width; ++x) {
                if (canvas.row(y)[x] != golden->pixels[static_cast<size_t>(y * golden->width + x)]) {
                    // The old count is tested, so only the first difference in row order sets the
                    // reported position.
                    if (differing++ == 0) {
                        first_x = x;
                        first_y = y;
                    }
                }
            }
        }
        if (differing == 0) return ::testing::AssertionSuccess();
    }
    const fs::path out_dir = HOROVANE_TEST_OUTPUT;
    // An error here does not matter to the result: the comparison has failed already, and the
    // pictures only help to explain it.
    std::error_code ignored;
    fs::create_directories(out_dir, ignored);
    const fs::path actual_path = out_dir / (name + "_actual.png");
    const fs::path diff_path = out_dir / (name + "_diff.png");
    platform::gdi::write_png(actual_path.string(), canvas);
    std::ostringstream why;
    if (!golden) {
        why << "no golden " << golden_path << " (record it with HOROVANE_RECORD_GOLDEN=1)";
    } else if (golden->width != canvas.width || golden->height != canvas.height) {
        why << "golden " << golden_path << " is " << golden->width << "x" << golden->height << ", picture is "
            << canvas.width << "x" << canvas.height;
        Surface diff = diff_image(canvas, *golden);
        platform::gdi::write_png(diff_path.string(), diff.canvas());
    } else {
        why << differing << " pixels differ from " << golden_path << ", first at (" << first_x << ", " << first_y
            << ")";
        Surface diff = diff_image(canvas, *golden);
        platform::gdi::write_png(diff_path.string(), diff.canvas());
    }
    return ::testing::AssertionFailure() << why.str() << "; actual: " << actual_path << ", diff: " << diff_path;
}

void use_private_environment() {
    // Created at the first call and kept until the process ends, so later calls pin the same
    // environment again.
    static const testing_support::PrivateEnvironment environment;
    environment.pin();
}

platform::Rect painted_bounds(const platform::gdi::Surface& surface, uint32_t background) {
    platform::Rect r;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            // The whole 32-bit word is compared, so the background must match in its top byte too.
            // If no pixel differs, the result stays a default Rect.
            if (surface.pixels[static_cast<size_t>(y) * surface.width + x] != background) {
                r = r.unite(platform::Rect::from_size(x, y, 1, 1));
            }
        }
    }
    return r;
}

}  // namespace testing_support

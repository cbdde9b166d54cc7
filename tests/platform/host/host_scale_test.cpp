// Integer scaling at the screen host's edge: where the scale comes from, the conversions of
// coordinates, and the enlarged picture, which must be exactly the 1x picture enlarged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/gdi/png.h"
#include "platform/host/scale.h"
#include "platform/runtime.h"
#include "tests/support/client_pixels.h"
#include "tests/support/golden.h"
#include "tests/support/program_run.h"

namespace {

using platform::Rect;
using namespace platform::host;

// Checks choose_scale against a table of settings, the coordinate conversions in both directions,
// and enlarge_pixels on a whole client picture and on a part of one. A ScaleCase holds the inputs
// of one choose_scale call, where a null pointer means that the variable is not set, together with
// the expected scale and whether a warning is due. In the table, only bad HOROVANE_SCALE values
// warn; a broken GDK_SCALE or Xft.dpi is passed over silently.
struct ScaleCase {
    const char* situation;
    const char* horovane;
    const char* gdk;
    const char* qt;
    const char* resources;
    int scale;
    bool warns;
};

TEST(HostScale, ComesFromTheFirstSettingGiven) {
    // A valid setting ends the search even if it yields 1: QT_SCALE_FACTOR 1.5 rounds down to 1,
    // and the dpi of 288 is not consulted. For dpi, 287.9 / 96 is just under 3 and gives 2.
    const ScaleCase cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, "", 1, false},
        {"HOROVANE_SCALE wins", "3", "2", "2", "Xft.dpi:\t96\n", 3, false},
        {"HOROVANE_SCALE=0 is ignored", "0", "2", nullptr, "", 2, true},
        {"HOROVANE_SCALE=4 is ignored", "4", nullptr, nullptr, "", 1, true},
        {"HOROVANE_SCALE not a number", "2x", nullptr, nullptr, "Xft.dpi: 192", 2, true},
        {"empty HOROVANE_SCALE counts as unset", "", "2", nullptr, "", 2, false},
        {"GDK_SCALE before QT_SCALE_FACTOR", nullptr, "2", "3", "", 2, false},
        {"GDK_SCALE clamped to 3", nullptr, "5", nullptr, "", 3, false},
        {"QT_SCALE_FACTOR rounded down", nullptr, nullptr, "2.75", "", 2, false},
        {"QT_SCALE_FACTOR below 2", nullptr, nullptr, "1.5", "Xft.dpi: 288", 1, false},
        {"a broken GDK_SCALE falls through", nullptr, "two", nullptr, "Xft.dpi:\t192\n", 2, false},
        {"Xft.dpi 192", nullptr, nullptr, nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2, false},
        {"Xft.dpi rounded down to 96ths", nullptr, nullptr, nullptr, "Xft.dpi: 287.9\n", 2, false},
        {"Xft.dpi 120 is still 1", nullptr, nullptr, nullptr, "Xft.dpi: 120\n", 1, false},
        {"Xft.dpi 480 clamped to 3", nullptr, nullptr, nullptr, "Xft.dpi: 480\n", 3, false},
        {"another program's dpi is not Xft's", nullptr, nullptr, nullptr, "XTerm.dpi: 192\n*dpi: 192\n", 1, false},
        {"a broken Xft.dpi", nullptr, nullptr, nullptr, "Xft.dpi: lots\n", 1, false},
    };
    for (const ScaleCase& c : cases) {
        std::string warning;
        const int scale = choose_scale({c.horovane, c.gdk, c.qt, c.resources}, &warning);
        EXPECT_EQ(scale, c.scale) << c.situation;
        EXPECT_EQ(!warning.empty(), c.warns) << c.situation << ": " << warning;
        if (c.warns) {
            // A warning must fit on a single line.
            EXPECT_EQ(warning.find('\n'), std::string::npos) << c.situation;
        }
    }
}

TEST(HostScale, ConvertsCoordinatesBothWays) {
    EXPECT_EQ(to_device(Rect{30, 80, 330, 320}, 2), (Rect{60, 160, 660, 640}));
    // A device pixel belongs to the runtime pixel drawn on it, on both sides of 0.
    const int device[] = {-7, -6, -5, -1, 0, 1, 2, 5, 6};
    const int runtime[] = {-3, -2, -2, -1, 0, 0, 0, 1, 2};
    for (size_t i = 0; i < std::size(device); ++i) {
        // The division rounds towards minus infinity. C++ division would turn -7 / 3 into -2 and
        // -1 / 3 into 0, but the pixels expected are -3 and -1.
        EXPECT_EQ(to_runtime(device[i], 3), runtime[i]) << device[i];
        EXPECT_EQ(to_runtime(device[i], 1), device[i]);
    }
    // A 3840 x 2160 screen is 1920 x 1080 at 2, and a work area keeps inside its device area.
    EXPECT_EQ(to_runtime_inside(Rect{0, 0, 3840, 2160}, 2), (Rect{0, 0, 1920, 1080}));
    // Left and top round up, right and bottom round down, so the result cannot reach outside: 25 /
    // 2 becomes 13 and 2131 / 2 becomes 1065.
    EXPECT_EQ(to_runtime_inside(Rect{1, 25, 3839, 2131}, 2), (Rect{1, 13, 1919, 1065}));
}

// The runtime's picture of a window, enlarged, equals the 1x golden enlarged pixel for pixel,
// and is kept as goldens of its own at 2 and 3.
TEST(HostScale, EnlargedFaceIsTheOneTimesGoldenEnlarged) {
    testing_support::IsolatedEnvironment environment;
    const int32_t start = 1781690917;  // 2026-06-17 10:08:37 UTC, as the 1x golden
    std::filesystem::create_directories(environment.settings_directory());
    // The stream is a temporary, closed at the end of this statement, so the settings are complete
    // on disk before the program starts.
    std::ofstream(environment.settings_directory() + "/RURUDORO.INI")
        << "[RurUdoro]\nNeji=100000\nEndTime=" << start << "\nGomi=300\nClsTime=4242\n";
    testing_support::ProgramRun run([] { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); },
                                    static_cast<int64_t>(start) * 1000000 + 500000);
    testing_support::ClientPixels face =
        testing_support::client_pixels(run, platform::top_level_windows().front());
    // Stops here if the 1x picture is already wrong, so that a later mismatch points to the
    // enlargement.
    ASSERT_TRUE(testing_support::matches_golden(face.canvas(), "first_paint_300x240", "face/data"));
    const auto one = platform::gdi::read_png(
        (std::filesystem::path(HOROVANE_TEST_DATA).parent_path() / "face/data/first_paint_300x240.png").string());
    ASSERT_TRUE(one.has_value());

    for (const int scale : {2, 3}) {
        const int width = face.width * scale;
        const int height = face.height * scale;
        // Filled with a marker colour, so that a pixel enlarge_pixels failed to write is counted
        // as wrong wherever the golden has another colour.
        std::vector<uint32_t> big(static_cast<size_t>(width) * static_cast<size_t>(height), 0x123456);
        enlarge_pixels(face.pixels.data(), face.width, face.width, face.height, scale, big.data(), width);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Integer division leads each device pixel back to its source: at scale 3, device
                // pixel (7, 4) comes from (2, 1).
                const uint32_t want = one->pixels[static_cast<size_t>(y / scale) * one->width + x / scale];
                // The top byte is masked off, so just the colour is compared. Counting the errors
                // gives one message instead of thousands.
                wrong += (big[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != want;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels that are not the 1x golden's at scale " << scale;
        const platform::gdi::Canvas canvas{big.data(), width, height, width};
        EXPECT_TRUE(testing_support::matches_golden(canvas, "first_paint_300x240_x" + std::to_string(scale)));
    }
}

// A part of a framebuffer lands at its own place in the device image, touching nothing else.
TEST(HostScale, EnlargesOnlyThePartAsked) {
    constexpr int w = 5, h = 4, scale = 3;
    std::vector<uint32_t> src(w * h);
    // Values start at 1, so a 0 in dst can only mean an untouched pixel.
    for (int i = 0; i < w * h; ++i) src[static_cast<size_t>(i)] = static_cast<uint32_t>(i + 1);
    const Rect part{1, 2, 4, 3};
    std::vector<uint32_t> dst(w * scale * h * scale, 0);
    const int stride = w * scale;
    // Both pointers are moved to the part's corner, while the strides remain those of the full
    // images. Here the source starts at 2 * 5 + 1 = 11 and the destination at 6 * 15 + 3 = 93.
    enlarge_pixels(src.data() + part.top * w + part.left, w, part.width(), part.height(), scale,
                   dst.data() + part.top * scale * stride + part.left * scale, stride);
    for (int y = 0; y < h * scale; ++y) {
        for (int x = 0; x < stride; ++x) {
            // At scale 3 the part becomes columns 3 to 11 and rows 6 to 8; everything else must
            // still be 0.
            const bool inside = to_device(part, scale).left <= x && x < to_device(part, scale).right &&
                                to_device(part, scale).top <= y && y < to_device(part, scale).bottom;
            const uint32_t want = inside ? src[static_cast<size_t>((y / scale) * w + x / scale)] : 0;
            ASSERT_EQ(dst[static_cast<size_t>(y * stride + x)], want) << x << ", " << y;
        }
    }
}

}  // namespace

// Presents of a window that fills a 3840 x 2160 screen, at each scale, on a private Xvfb:
// a minute of second hands drawn by inversion with only their strips presented must leave
// the screen showing exactly a fresh picture of the last second.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/raster.h"
#include "platform/host/scale.h"
#include "platform/host/x11_host.h"
#include "platform/win16.h"
#include "tests/platform/host/x11_suite.h"

// Xlib's macros must come after GoogleTest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using platform::Point;
using platform::Rect;
using namespace platform::host;
using testing_support::ScopedEnv;

// A picture where every pixel differs from its neighbours, so that a part put at the wrong
// place or from the wrong offset shows.
uint32_t base_pixel(int x, int y) {
    return (static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) & 0xFFFFFF;
}

// The bytes of this process's mappings of the named file.
size_t mapped_bytes(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    size_t total = 0;
    for (std::string line; std::getline(maps, line);) {
        if (line.find(name) == std::string::npos) continue;
        const size_t dash = line.find('-');
        const size_t space = line.find(' ');
        total += std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16) -
                 std::stoull(line.substr(0, dash), nullptr, 16);
    }
    return total;
}

// The second hand of second s, inverted as the face inverts it; returns its damage.
platform::gdi::LineDamage invert_hand(const platform::gdi::Canvas& canvas, int s) {
    const Point centre{canvas.width / 2, canvas.height / 2};
    const double angle = s * 6 * M_PI / 180;
    const double length = canvas.height * 0.45;
    const Point tip{centre.x + static_cast<int>(std::lround(length * std::sin(angle))),
                    centre.y - static_cast<int>(std::lround(length * std::cos(angle)))};
    return platform::gdi::draw_thin_line(canvas, canvas.bounds(), centre, tip, 0, R2_NOTXORPEN);
}

class X11PresentTest : public testing_support::X11Suite<3840, 2160> {
protected:
    // The top-level window that shows the given size, once the host's requests have been
    // carried out (its helper window is 1 x 1).
    Window window_of_size(Host& host, int width, int height) {
        Point pointer;
        host.pointer_position(&pointer);  // a round trip on the host's connection
        Window root = 0, parent = 0, found = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count);
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(x_, children[i], &attributes) && attributes.width == width &&
                attributes.height == height && attributes.map_state == IsViewable) {
                found = children[i];
            }
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    std::vector<uint32_t> read_window(Window window) { return read_pixels(window, screen_width, screen_height); }

};

TEST_F(X11PresentTest, AMinuteOfSecondHandStripsShowsAsAFreshPicture) {
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        ScopedEnv scale_env("HOROVANE_SCALE", std::to_string(scale).c_str());
        std::string error;
        std::unique_ptr<Host> host = create_x11_host(&error);
        ASSERT_NE(host, nullptr) << error;
        const int width = screen_width / scale;
        const int height = screen_height / scale;
        const WindowId window = host->create_window({Rect::from_size(0, 0, width, height), "Present", false});
        ASSERT_NE(window, 0u);
        host->set_show_state(window, ShowState::normal);
        Event event;
        while (host->wait_event(&event, 3'000'000) && event.kind != EventKind::exposed) {
        }
        ASSERT_EQ(event.kind, EventKind::exposed);

        // The screen's own storage where it lends one (at scale 1), as the platform draws into it.
        std::vector<uint32_t> own;
        uint32_t* pixels = host->framebuffer(window, width, height);
        EXPECT_EQ(pixels != nullptr, scale == 1);
        if (pixels == nullptr) {
            own.resize(static_cast<size_t>(width) * height);
            pixels = own.data();
        }
        const platform::gdi::Canvas canvas{pixels, width, height, width};
        host->before_draw(window);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) canvas.row(y)[x] = base_pixel(x, y);
        }
        invert_hand(canvas, 0);
        // More than one staging segment's worth at once.
        const Rect all{0, 0, width, height};
        host->present(window, pixels, width, height, width, &all, 1);

        constexpr int seconds = 59;
        for (int s = 1; s <= seconds; ++s) {
            // Two seconds after quiet spells, as the idle clock's come: they go from the
            // segment with no completion to wait for, and the second after each follows at once.
            const bool quiet = s == 20 || s == 40;
            if (quiet) std::this_thread::sleep_for(std::chrono::milliseconds(300));
            while (host->poll_event(&event)) {
            }
            host->before_draw(window);
            std::vector<Rect> damage;
            for (const int hand : {s - 1, s}) {
                const platform::gdi::LineDamage strips = invert_hand(canvas, hand);
                damage.insert(damage.end(), strips.strips.begin(), strips.strips.begin() + strips.count);
            }
            host->present(window, pixels, width, height, width, damage.data(), static_cast<int>(damage.size()));
        }
        // The staging that the whole picture filled has given way to one the size of a second's.
        if (scale > 1) {
            EXPECT_LT(mapped_bytes("/memfd:horovane-present"), size_t{1} << 20);
        }
        // Drawn after the last present: must not show.
        host->before_draw(window);
        invert_hand(canvas, 0);

        std::vector<uint32_t> fresh(static_cast<size_t>(width) * height);
        const platform::gdi::Canvas fresh_canvas{fresh.data(), width, height, width};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) fresh_canvas.row(y)[x] = base_pixel(x, y);
        }
        invert_hand(fresh_canvas, seconds);
        invert_hand(fresh_canvas, 0);
        EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), pixels)) << "the framebuffer after a minute";
        invert_hand(fresh_canvas, 0);

        const Window x_window = window_of_size(*host, screen_width, screen_height);
        ASSERT_NE(x_window, 0u);
        const std::vector<uint32_t> shown = read_window(x_window);
        ASSERT_EQ(shown.size(), static_cast<size_t>(screen_width) * screen_height);
        std::vector<uint32_t> expected(shown.size());
        enlarge_pixels(fresh.data(), width, width, height, scale, expected.data(), screen_width);
        int wrong = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] != expected[i] && wrong++ < 5) {
                ADD_FAILURE() << "device pixel " << i % screen_width << "," << i / screen_width << " is " << std::hex
                              << shown[i] << ", want " << expected[i];
            }
        }
        EXPECT_EQ(wrong, 0);
        host->destroy_window(window);
    }
}

}  // namespace

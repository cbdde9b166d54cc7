// The screen host's presents on a private Xvfb, read back from outside: exactly the
// rectangles asked for through either buffer, a lent framebuffer, a scaled window, a 16-bit
// screen's own pixels; and on a 3840 x 2160 screen at each scale, a minute of second hands
// drawn by inversion with only their strips presented must leave the screen showing exactly
// a fresh picture of the last second.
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
#include "tests/platform/host/x11_host_fixture.h"

// Xlib's macros must come after GoogleTest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using platform::Point;
using platform::Rect;
using namespace platform::host;
using testing_support::ScopedEnv;
using testing_support::X11HostTest;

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

// Small presents go through the socket, large ones through shared memory where the server
// has it; both must show exactly the rectangles asked for, also twice in a row into the
// same segment.
TEST_F(X11HostTest, PresentWritesOnlyTheGivenRectanglesInsideBothBuffers) {
    // A framebuffer wider than the window (stride 320) whose padding must never show.
    constexpr int stride = 320;
    constexpr uint32_t frame_colour = 0xAABBCC;
    constexpr uint32_t screen_colour = 0x123456;
    std::vector<uint32_t> frame(stride * 260, 0xFF0000);
    auto paint_frame = [&](int width, int height, uint32_t colour) {
        for (int y = 0; y < height; ++y) std::fill_n(frame.begin() + y * stride, width, colour);
    };

    struct Case {
        const char* situation;
        Rect window_rect;       // the window's size at present time
        int frame_width, frame_height;
        std::vector<Rect> rects;
        std::vector<Rect> expected;  // where frame_colour must appear; screen_colour elsewhere
    };
    const Case cases[] = {
        {"two rectangles, one partly outside the framebuffer",
         Rect::from_size(0, 0, 64, 48), 64, 48,
         {{10, 5, 30, 20}, {-5, 40, 5, 60}},
         {{10, 5, 30, 20}, {0, 40, 5, 48}}},
        {"framebuffer larger than the window after a shrink",
         Rect::from_size(0, 0, 32, 24), 64, 48, {{0, 0, 64, 48}}, {{0, 0, 32, 24}}},
        {"framebuffer smaller than the window after a grow",
         Rect::from_size(0, 0, 90, 70), 64, 48, {{-10, -10, 200, 200}}, {{0, 0, 64, 48}}},
        {"a large window whole", Rect::from_size(0, 0, 300, 240), 300, 240, {{0, 0, 300, 240}},
         {{0, 0, 300, 240}}},
        {"at once again, in two large parts", Rect::from_size(0, 0, 300, 240), 300, 240,
         {{0, 0, 300, 100}, {20, 120, 300, 240}}, {{0, 0, 300, 100}, {20, 120, 300, 240}}},
        {"an empty rectangle first, the rest still sent", Rect::from_size(0, 0, 64, 48), 64, 48,
         {{20, 10, 20, 30}, {10, 5, 30, 20}}, {{10, 5, 30, 20}}},
        {"one wholly outside between two, both still sent", Rect::from_size(0, 0, 64, 48), 64, 48,
         {{2, 2, 12, 12}, {70, 0, 90, 10}, {40, 30, 60, 40}}, {{2, 2, 12, 12}, {40, 30, 60, 40}}},
    };
    for (const bool shared_memory : {true, false}) {
        SCOPED_TRACE(shared_memory ? "shared memory" : "through the socket");
        std::string error;
        host_ = create_x11_host(&error, {shared_memory});
        ASSERT_NE(host_, nullptr) << error;
        const WindowId window = show_window(Rect::from_size(0, 0, 64, 48), "Present");
        ASSERT_NE(window, 0u);
        const Window x_window = find_x_window("Present");
        ASSERT_NE(x_window, 0u);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.situation);
            host_->set_window_rect(window, c.window_rect);
            events_for(100'000);
            fill_x_window(x_window, screen_colour);
            paint_frame(c.frame_width, c.frame_height, frame_colour);
            host_->present(window, frame.data(), c.frame_width, c.frame_height, stride,
                           c.rects.data(), static_cast<int>(c.rects.size()));
            sync_host();
            // What the program draws next must not reach the screen through a segment
            // the server is still reading.
            paint_frame(c.frame_width, c.frame_height, 0x00FF00);
            const int width = c.window_rect.width();
            const int height = c.window_rect.height();
            const std::vector<uint32_t> shown = read_pixels(x_window, width, height);
            ASSERT_EQ(shown.size(), static_cast<size_t>(width * height));
            int wrong = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    bool inside = false;
                    for (const Rect& r : c.expected) inside = inside || r.contains({x, y});
                    const uint32_t want = inside ? frame_colour : screen_colour;
                    if (shown[y * width + x] != want && wrong++ < 5) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                                      << shown[y * width + x] << ", want " << want;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
        host_->destroy_window(window);
    }
}

// At scale 1 a large window's framebuffer is lent from the shared segment: what is drawn in
// it shows after a present, and a draw after before_draw() never reaches the screen early.
TEST_F(X11HostTest, LentFramebufferShowsWhatIsDrawnInIt) {
    const WindowId window = show_window(Rect::from_size(0, 0, 300, 240), "Lent");
    const Window x_window = find_x_window("Lent");
    ASSERT_NE(x_window, 0u);
    EXPECT_EQ(host_->framebuffer(window, 20, 20), nullptr) << "a small window keeps its own pixels";
    uint32_t* pixels = host_->framebuffer(window, 300, 240);
    ASSERT_NE(pixels, nullptr);
    const Rect all{0, 0, 300, 240};
    const Rect part{40, 30, 200, 220};
    for (const uint32_t colour : {0x336699u, 0xCC9933u}) {
        host_->before_draw(window);
        std::fill_n(pixels, 300 * 240, colour);
        host_->present(window, pixels, 300, 240, 300, colour == 0x336699u ? &all : &part, 1);
    }
    host_->before_draw(window);
    std::fill_n(pixels, 300 * 240, 0x00FF00u);  // drawn, never presented
    const std::vector<uint32_t> shown = read_pixels(x_window, 300, 240);
    ASSERT_EQ(shown.size(), 300u * 240u);
    int wrong = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 300; ++x) wrong += shown[y * 300 + x] != (part.contains({x, y}) ? 0xCC9933u : 0x336699u);
    }
    EXPECT_EQ(wrong, 0);
}

// At HOROVANE_SCALE=2 the screen shows the runtime's pixels doubled, the screen is half its
// size in runtime pixels, and input arrives in runtime pixels.
TEST_F(X11HostTest, ScaledWindowShowsTheRuntimePictureEnlarged) {
    ScopedEnv scale("HOROVANE_SCALE", "2");
    std::string error;
    host_ = create_x11_host(&error);
    ASSERT_NE(host_, nullptr) << error;
    EXPECT_EQ(host_->screen_rect(), (Rect{0, 0, screen_width / 2, screen_height / 2}));
    const WindowId window = show_window(Rect::from_size(10, 20, 150, 120), "Doubled");
    const Window x_window = find_x_window("Doubled");
    ASSERT_NE(x_window, 0u);
    EXPECT_EQ(x_geometry(x_window), Rect::from_size(20, 40, 300, 240));
    EXPECT_EQ(host_->framebuffer(window, 150, 120), nullptr) << "a scaled window keeps its own pixels";
    std::vector<uint32_t> frame(150 * 120);
    for (int i = 0; i < 150 * 120; ++i) frame[static_cast<size_t>(i)] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const Rect all{0, 0, 150, 120};
    host_->present(window, frame.data(), 150, 120, 150, &all, 1);
    sync_host();
    const std::vector<uint32_t> shown = read_pixels(x_window, 300, 240);
    ASSERT_EQ(shown.size(), 300u * 240u);
    int wrong = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 300; ++x) wrong += shown[y * 300 + x] != frame[static_cast<size_t>(y / 2 * 150 + x / 2)];
    }
    EXPECT_EQ(wrong, 0);
    XTestFakeMotionEvent(x_, 0, 20 + 101, 40 + 57, CurrentTime);
    XSync(x_, False);
    const Event moved = next_event_of(EventKind::mouse_move);
    EXPECT_EQ(moved.x, 50);
    EXPECT_EQ(moved.y, 28);
    platform::Point pointer;
    ASSERT_TRUE(host_->pointer_position(&pointer));
    EXPECT_EQ(pointer.x, 60);
    EXPECT_EQ(pointer.y, 48);
}

// On a 16-bit screen the pixels go in its own format, each the nearest colour it has, by every
// way a present goes: through the socket and through shared memory, at scales 1 and 2, with
// rows of an odd width, which the format pads.
class X11HostOnA16BitScreen : public X11HostTest {
public:
    static void SetUpTestSuite() {
        server_ = testing_support::Xvfb::start(screen_width, screen_height, &skip_reason_, 16);
    }
};

TEST_F(X11HostOnA16BitScreen, PresentsShowTheScreensNearestColours) {
    auto nearest = [](uint32_t c) {
        const uint32_t r = (((c >> 16) & 0xFF) * 31 + 127) / 255;
        const uint32_t g = (((c >> 8) & 0xFF) * 63 + 127) / 255;
        const uint32_t b = ((c & 0xFF) * 31 + 127) / 255;
        return r << 11 | g << 5 | b;
    };
    constexpr int stride = 300;
    std::vector<uint32_t> frame(stride * 240);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    frame[0] = 0xFFFFFF;  // the extremes
    frame[1] = 0;
    struct Case {
        const char* situation;
        bool shared_memory;
        const char* scale;
        Rect part;  // presented, of a window of 300 x 240 device pixels
    };
    const Case cases[] = {
        {"small, through the socket", true, "1", {3, 5, 40, 30}},
        {"large, through shared memory", true, "1", {0, 0, 300, 240}},
        {"large, without shared memory", false, "1", {1, 0, 300, 240}},
        {"doubled, through shared memory", true, "2", {0, 0, 150, 120}},
        {"doubled, small", true, "2", {1, 2, 20, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScopedEnv scale("HOROVANE_SCALE", c.scale);
        const int factor = c.scale[0] - '0';
        std::string error;
        host_ = create_x11_host(&error, {c.shared_memory});
        ASSERT_NE(host_, nullptr) << error;
        const WindowId window = show_window(Rect::from_size(0, 0, 300 / factor, 240 / factor), c.situation);
        const Window x_window = find_x_window(c.situation);
        ASSERT_NE(x_window, 0u);
        fill_x_window(x_window, 0x1234);
        host_->present(window, frame.data(), 300 / factor, 240 / factor, stride, &c.part, 1);
        sync_host();
        const std::vector<uint32_t> shown = read_pixels(x_window, 300, 240);
        ASSERT_EQ(shown.size(), 300u * 240u);
        int wrong = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 300; ++x) {
                const bool inside = c.part.contains({x / factor, y / factor});
                const uint32_t want = inside ? nearest(frame[static_cast<size_t>(y / factor * stride + x / factor)]) : 0x1234;
                if (shown[static_cast<size_t>(y * 300 + x)] != want && wrong++ < 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << shown[y * 300 + x] << ", want "
                                  << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        host_->destroy_window(window);
    }
}

}  // namespace

// A test suite on a private Xvfb of its own size, started once for the suite: each test runs in
// a private environment whose DISPLAY is that server (and no Wayland display), and has a second
// connection of its own to look at what the server shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/private_environment.h"
#include "tests/support/xvfb.h"

// Xlib's macros (None, Bool, Status ...) must come after GoogleTest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

template <int ScreenWidth, int ScreenHeight, int Depth = 24>
class X11Suite : public ::testing::Test {
protected:
    static constexpr int screen_width = ScreenWidth;
    static constexpr int screen_height = ScreenHeight;

    static void SetUpTestSuite() {
        server_ = testing_support::Xvfb::start(screen_width, screen_height, &skip_reason_, Depth);
    }
    static void TearDownTestSuite() { server_.reset(); }

    // A suite's own SetUp calls this first and returns when the test was skipped.
    void SetUp() override {
        if (!server_) GTEST_SKIP() << skip_reason_;
        environment_ = std::make_unique<PrivateEnvironment>();
        display_ = std::make_unique<testing_support::ScopedEnv>("DISPLAY", server_->display().c_str());
        wayland_ = std::make_unique<testing_support::ScopedEnv>("WAYLAND_DISPLAY", nullptr);
        x_ = XOpenDisplay(server_->display().c_str());
        ASSERT_NE(x_, nullptr);
    }

    void TearDown() override {
        if (x_ != nullptr) XCloseDisplay(x_);
        x_ = nullptr;
        wayland_.reset();
        display_.reset();
        environment_.reset();
    }

    // The window's pixels as 0xRRGGBB (on a screen of another depth, as its pixels are), row by row.
    std::vector<uint32_t> read_pixels(Window window, int width, int height) {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(x_, window, 0, 0, width, height, AllPlanes, ZPixmap);
        if (image == nullptr) return pixels;
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    static inline std::unique_ptr<testing_support::Xvfb> server_;
    static inline std::string skip_reason_;
    std::unique_ptr<PrivateEnvironment> environment_;
    std::unique_ptr<testing_support::ScopedEnv> display_;
    std::unique_ptr<testing_support::ScopedEnv> wayland_;
    Display* x_ = nullptr;
};

}  // namespace testing_support

// The screen host on a private Xvfb (800 x 600, from X11Suite), seen from outside through a
// second X connection: a host made for each test, and what the tests look at it with.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/x11_host.h"
#include "tests/platform/host/x11_suite.h"

// Xlib's macros (None, Bool, Status ...) must come after GoogleTest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace testing_support {

class X11HostTest : public X11Suite<800, 600> {
protected:
    void SetUp() override {
        X11Suite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        host_ = platform::host::create_x11_host(&error);
        ASSERT_NE(host_, nullptr) << error;
    }

    void TearDown() override {
        host_.reset();
        X11Suite::TearDown();
    }

    int64_t now_us() { return host_->monotonic_us(); }

    // The host sends without waiting for answers: one round trip on its connection has the
    // server done with everything it sent before.
    void sync_host() {
        platform::Point pointer;
        host_->pointer_position(&pointer);
    }

    // Events until one satisfies done, or until limit_us passes.
    std::vector<platform::host::Event> events_until(const std::function<bool(const platform::host::Event&)>& done,
                                    int64_t limit_us = 3'000'000) {
        std::vector<platform::host::Event> seen;
        const int64_t deadline = now_us() + limit_us;
        for (int64_t left = limit_us; left > 0; left = deadline - now_us()) {
            platform::host::Event event;
            if (!host_->wait_event(&event, left)) continue;
            seen.push_back(event);
            if (done(event)) break;
        }
        return seen;
    }

    std::vector<platform::host::Event> events_for(int64_t duration_us) {
        return events_until([](const platform::host::Event&) { return false; }, duration_us);
    }

    platform::host::Event next_event_of(platform::host::EventKind kind) {
        const auto seen = events_until([kind](const platform::host::Event& e) { return e.kind == kind; });
        return !seen.empty() && seen.back().kind == kind ? seen.back() : platform::host::Event{};
    }

    platform::host::WindowId show_window(const platform::Rect& rect, const std::string& title) {
        const platform::host::WindowId window = host_->create_window({rect, title, false});
        if (window == 0) return 0;
        host_->set_show_state(window, platform::host::ShowState::normal);
        EXPECT_EQ(next_event_of(platform::host::EventKind::exposed).window, window);
        return window;
    }

    std::string window_name(Window window) {
        const Atom name_atom = XInternAtom(x_, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(x_, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(x_, window, name_atom, 0, 256, False, utf8, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr) {
            name.assign(reinterpret_cast<char*>(data), count);
        }
        if (data != nullptr) XFree(data);
        return name;
    }

    // The top-level X window with this title (there is no window manager to reparent it),
    // once the server has carried out what the host asked on its own connection.
    Window find_x_window(const std::string& title) {
        sync_host();
        XSync(x_, False);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count);
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            if (window_name(children[i]) == title) found = children[i];
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    platform::Rect x_geometry(Window window) {
        Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(x_, window, &root, &x, &y, &width, &height, &border, &depth);
        return platform::Rect::from_size(x, y, static_cast<int>(width), static_cast<int>(height));
    }

    void fill_x_window(Window window, unsigned long pixel) {
        GC gc = XCreateGC(x_, window, 0, nullptr);
        XSetForeground(x_, gc, pixel);
        XFillRectangle(x_, window, gc, 0, 0, 4096, 4096);
        XFreeGC(x_, gc);
        XSync(x_, False);
    }

    void fake_key(KeySym keysym, bool down) {
        const KeyCode code = XKeysymToKeycode(x_, keysym);
        ASSERT_NE(code, 0) << XKeysymToString(keysym);
        XTestFakeKeyEvent(x_, code, down ? True : False, CurrentTime);
        XSync(x_, False);
    }

    // A key given other symbols on the server until this goes; read back after a moment.
    class RemappedKey {
    public:
        RemappedKey(Display* x, KeyCode code, KeySym lower, KeySym upper) : x_(x), code_(code) {
            saved_ = XGetKeyboardMapping(x_, code_, 1, &per_code_);
            KeySym symbols[2] = {lower, upper};
            XChangeKeyboardMapping(x_, code_, 2, symbols, 1);
            XSync(x_, False);
        }
        ~RemappedKey() {
            XChangeKeyboardMapping(x_, code_, per_code_, saved_, 1);
            XFree(saved_);
            XSync(x_, False);
        }
        RemappedKey(const RemappedKey&) = delete;
        RemappedKey& operator=(const RemappedKey&) = delete;

    private:
        Display* x_;
        KeyCode code_;
        int per_code_ = 0;
        KeySym* saved_ = nullptr;
    };

    std::unique_ptr<platform::host::Host> host_;
};


}  // namespace testing_support

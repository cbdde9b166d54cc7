// The screen host's wait on a private Xvfb: timeouts, wakes, watched descriptors, a display
// that ends, and no display at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/platform/host/x11_host_fixture.h"

namespace {

using platform::Rect;
using namespace platform::host;
using testing_support::ScopedEnv;
using testing_support::X11HostTest;

Host* host_to_wake = nullptr;  // for the signal handler

void wake_host_from_signal(int) { host_to_wake->wake(); }

TEST_F(X11HostTest, WaitEventReturnsOnTimeoutAndOnWake) {
    host_to_wake = host_.get();
    struct sigaction action = {};
    action.sa_handler = wake_host_from_signal;
    struct sigaction previous = {};
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);

    // Before any window exists, and with one.
    for (const bool with_window : {false, true}) {
        SCOPED_TRACE(with_window ? "with a window" : "before any window");
        if (with_window) {
            ASSERT_NE(show_window(Rect::from_size(0, 0, 50, 50), "Wait"), 0u);
            events_for(200'000);
        }
        Event event;
        int64_t start = now_us();
        EXPECT_FALSE(host_->wait_event(&event, 80'000));
        EXPECT_GE(now_us() - start, 80'000) << "returned before its timeout";

        start = now_us();
        std::thread waker([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            host_->wake();
        });
        EXPECT_FALSE(host_->wait_event(&event, 5'000'000));
        waker.join();
        EXPECT_GE(now_us() - start, 40'000);
        EXPECT_LT(now_us() - start, 4'000'000) << "wake() did not end the wait";

        itimerval timer = {};
        timer.it_value.tv_usec = 30'000;
        ASSERT_EQ(setitimer(ITIMER_REAL, &timer, nullptr), 0);
        EXPECT_FALSE(host_->wait_event(&event, -1)) << "a signal handler's wake()";

        // A wake before the wait is not lost; once taken, it does not cut the next wait.
        host_->wake();
        start = now_us();
        EXPECT_FALSE(host_->wait_event(&event, 5'000'000));
        EXPECT_LT(now_us() - start, 4'000'000);
        start = now_us();
        EXPECT_FALSE(host_->wait_event(&event, 50'000));
        EXPECT_GE(now_us() - start, 50'000);
    }
    sigaction(SIGALRM, &previous, nullptr);
    host_to_wake = nullptr;
}

// The settings and zone watches are read only when the poll saw them stir: the idle clock's
// wake-ups must not read them, and no stir may be missed.
TEST_F(X11HostTest, AWatchedDescriptorEndsTheWaitAndIsReportedOnce) {
    int watched[2];
    ASSERT_EQ(pipe(watched), 0);
    host_->watch_fd(watched[0]);
    EXPECT_TRUE(host_->take_watched_ready()) << "not polled yet: the platform must look once";
    EXPECT_FALSE(host_->take_watched_ready());

    Event event;
    EXPECT_FALSE(host_->wait_event(&event, 50'000));
    EXPECT_FALSE(host_->take_watched_ready()) << "a wait that timed out saw nothing stir";

    int64_t start = now_us();
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_EQ(write(watched[1], "x", 1), 1);
    });
    EXPECT_FALSE(host_->wait_event(&event, 5'000'000));
    writer.join();
    EXPECT_LT(now_us() - start, 4'000'000) << "the watched descriptor did not end the wait";
    EXPECT_TRUE(host_->take_watched_ready());
    EXPECT_FALSE(host_->take_watched_ready());

    // Still readable while the window's events come: they are taken first, the stir is kept.
    ASSERT_NE(show_window(Rect::from_size(0, 0, 40, 40), "Watched"), 0u);
    EXPECT_TRUE(host_->take_watched_ready());
    char byte;
    ASSERT_EQ(read(watched[0], &byte, 1), 1);
    events_for(100'000);
    EXPECT_FALSE(host_->take_watched_ready()) << "read: nothing stirs any more";
    close(watched[0]);
    close(watched[1]);
}

// The X server ends (often the end of the session): the program hears "quit" and may
// still save, rather than being ended inside Xlib.
TEST(X11HostDisplayLost, WaitEventReportsQuitAndTheHostStaysUsable) {
    std::string reason;
    auto server = testing_support::Xvfb::start(320, 240, &reason);
    if (!server) GTEST_SKIP() << reason;
    ScopedEnv display("DISPLAY", server->display().c_str());
    std::string error;
    auto host = create_x11_host(&error);
    ASSERT_NE(host, nullptr) << error;
    const WindowId window = host->create_window({Rect::from_size(0, 0, 40, 40), "Lost"});
    ASSERT_NE(window, 0u);
    host->set_show_state(window, ShowState::normal);

    server.reset();
    Event event;
    bool quit = false;
    for (int i = 0; i < 100 && !quit; ++i) {
        quit = host->wait_event(&event, 1'000'000) && event.kind == EventKind::quit;
    }
    EXPECT_TRUE(quit);
    EXPECT_FALSE(host->poll_event(&event));
    const uint32_t pixel = 0;
    const Rect all{0, 0, 1, 1};
    host->present(window, &pixel, 1, 1, 1, &all, 1);
    host->set_window_rect(window, Rect::from_size(5, 5, 30, 30));
    EXPECT_FALSE(host->key_down_now(0x10));
    host->beep();
    EXPECT_FALSE(host->wait_event(&event, 10'000));
    host->destroy_window(window);
    host.reset();
}

TEST(X11HostWithoutDisplay, FailsWithTheCause) {
    struct Case {
        const char* display;
        const char* wayland_display;
        const char* cause;  // the error must name it
    };
    const Case cases[] = {
        {nullptr, nullptr, "DISPLAY"},
        {nullptr, "wayland-0", "X display"},
        {":65000", nullptr, ":65000"},  // nothing listens there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland_display);
            std::string error;
        EXPECT_EQ(create_x11_host(&error), nullptr);
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    }
}

}  // namespace

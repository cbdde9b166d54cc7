// Which input method XMODIFIERS names, and when the screen host closes the one it opened:
// the host on a private Xvfb, typed into through XTest, with the tests' own XIM server
// (tests/e2e/xim_server.cpp: q commits a word, w is swallowed, other keys come back).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/x11_host.h"
#include "platform/host/x11_input_method.h"
#include "tests/platform/host/x11_suite.h"

// Xlib's macros (None, Bool, Status ...) must come after GoogleTest.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using platform::Rect;
using namespace platform::host;
using platform::host::x11::input_method_name;

TEST(InputMethodName, OnlyARealNameOpensOne) {
    const struct {
        const char* modifiers;
        const char* name;
    } cases[] = {
        {nullptr, ""},           {"", ""},
        {"@im=none", ""},        {"@im=None", ""},
        {"@im=", ""},            {"im=fcitx", ""},
        {"@im=fcitx", "fcitx"},  {"@im=ibus@other=x", "ibus"},
        {"@other=x@im=kinput2", "kinput2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modifiers == nullptr ? "(unset)" : c.modifiers);
        EXPECT_EQ(input_method_name(c.modifiers), c.name);
    }
}

constexpr const char* committed_word = "\xE6\x99\x82";  // what q commits

class InputMethodHostTest : public testing_support::X11Suite<640, 480> {
protected:
    void SetUp() override {
        X11Suite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        log_ = environment_->directory() + "/im.log";
        server_pid_ = fork();
        if (server_pid_ == 0) {
            const int output = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (output >= 0) dup2(output, 1);
            execl(HOROVANE_TEST_XIM, HOROVANE_TEST_XIM, "horovane-test", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(server_pid_, 0);
        ASSERT_TRUE(await_said("ready", 1)) << "the input method server did not start";
        modifiers_ = std::make_unique<testing_support::ScopedEnv>("XMODIFIERS", "@im=horovane-test");
    }

    void TearDown() override {
        host_.reset();
        if (server_pid_ > 0) {
            kill(server_pid_, SIGTERM);
            waitpid(server_pid_, nullptr, 0);
        }
        modifiers_.reset();
        X11Suite::TearDown();
    }

    // How many times the server has said word, on a line of its own.
    int said(const std::string& word) {
        std::ifstream in(log_);
        int count = 0;
        for (std::string line; std::getline(in, line);) count += line == word;
        return count;
    }

    // Up to five seconds for the server to have said word n times, the host's loop turning
    // meanwhile (it reads the server's answers there).
    bool await_said(const std::string& word, int n) {
        for (int i = 0; i < 100 && said(word) < n; ++i) {
            if (host_) {
                events_for(50'000);
            } else {
                usleep(50'000);
            }
        }
        return said(word) >= n;
    }

    // A host whose input method closes after idle_us without a focused field; a window of it
    // shown, with the keyboard focus, and a text field of it focused.
    WindowId open_field(int64_t idle_us) {
        X11Options options;
        options.input_method_idle_us = idle_us;
        std::string error;
        host_ = create_x11_host(&error, options);
        EXPECT_NE(host_, nullptr) << error;
        if (host_ == nullptr) return 0;
        const WindowId window = host_->create_window({Rect::from_size(50, 50, 200, 100), "Field", false});
        host_->set_show_state(window, ShowState::normal);
        events_until([](const Event& e) { return e.kind == EventKind::exposed; });
        XSetInputFocus(x_, static_cast<Window>(window), RevertToParent, CurrentTime);
        XSync(x_, False);
        host_->set_text_input(window, true, Rect{10, 10, 11, 30});
        return window;
    }

    // The host's events, waking at least every 50 ms as the clock's loop does, until one
    // satisfies done or duration_us has passed.
    std::vector<Event> events_until(const std::function<bool(const Event&)>& done,
                                    int64_t duration_us = 3'000'000) {
        std::vector<Event> seen;
        const int64_t deadline = host_->monotonic_us() + duration_us;
        while (host_->monotonic_us() < deadline) {
            Event event;
            if (!host_->wait_event(&event, 50'000)) continue;
            seen.push_back(event);
            if (done(event)) break;
        }
        return seen;
    }

    std::vector<Event> events_for(int64_t duration_us) {
        return events_until([](const Event&) { return false; }, duration_us);
    }

    void type(KeySym keysym) {
        const KeyCode code = XKeysymToKeycode(x_, keysym);
        XTestFakeKeyEvent(x_, code, True, CurrentTime);
        XTestFakeKeyEvent(x_, code, False, CurrentTime);
        XSync(x_, False);
    }

    // Types q until the server's word arrives: the field's context is then made and focused
    // (a q typed before that is typed as it is).
    bool commits_a_word() {
        for (int attempt = 0; attempt < 25; ++attempt) {
            type(XK_q);
            for (const Event& e : events_for(200'000)) {
                if (e.kind == EventKind::text && e.text == committed_word) return true;
            }
        }
        return false;
    }

    std::string log_;
    pid_t server_pid_ = -1;
    std::unique_ptr<testing_support::ScopedEnv> modifiers_;
    std::unique_ptr<Host> host_;
};

// Once the focus has left every field for the interval, the connection closes, unless the
// server may be holding the start of a word; where it stays open, the same connection still
// commits.
TEST_F(InputMethodHostTest, ClosesWhenNoFieldHasHadTheFocusForAWhileAndNoWordIsBegun) {
    constexpr int64_t idle_us = 300'000;
    const struct {
        const char* situation;
        std::vector<KeySym> typed;  // after the first committed word
        bool focus_leaves;
        bool closes;
    } cases[] = {
        {"the focus left the field", {}, true, true},
        {"the field has the focus", {}, false, false},
        {"the focus left with a word begun", {XK_w}, true, false},
        {"the word begun was committed", {XK_w, XK_q}, true, true},
        {"a key was handed back after the word begun", {XK_w, XK_b}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        const int connects = said("connect");
        const int disconnects = said("disconnect");
        const WindowId window = open_field(idle_us);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(commits_a_word()) << "typing never went through the input method";
        for (const KeySym key : c.typed) type(key);
        events_for(200'000);
        if (c.focus_leaves) host_->set_text_input(window, false, {});
        events_for(3 * idle_us);
        if (c.closes) {
            EXPECT_TRUE(await_said("disconnect", disconnects + 1)) << "the connection stayed open";
        } else {
            host_->set_text_input(window, true, Rect{10, 10, 11, 30});
            EXPECT_TRUE(commits_a_word());
            EXPECT_EQ(said("connect"), connects + 1) << "the connection was closed and made again";
            EXPECT_EQ(said("disconnect"), disconnects);
        }
        host_.reset();
        ASSERT_TRUE(await_said("disconnect", disconnects + 1));
    }
}

// The field's window ends with a key still at the server: the key is typed once the server
// hands it back, and then the connection closes, long before the idle interval.
TEST_F(InputMethodHostTest, AKeyInFlightWhenTheFieldsWindowEndsIsTypedAndTheConnectionCloses) {
    const WindowId window = open_field(3'600'000'000);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(commits_a_word());
    // A press alone: the host sends it on at its next read, and then sends nothing more that
    // could have it read the server's answer before the window goes.
    const KeyCode a = XKeysymToKeycode(x_, XK_a);
    XTestFakeKeyEvent(x_, a, True, CurrentTime);
    XSync(x_, False);
    usleep(20'000);  // past the host's pause between two reads of the connection
    for (Event e; host_->poll_event(&e);) {
        ASSERT_FALSE(e.kind == EventKind::key_down && e.virtual_key == 'A') << "the key did not go to the server";
    }
    const int disconnects = said("disconnect");
    host_->destroy_window(window);
    const auto seen = events_until([](const Event& e) { return e.kind == EventKind::key_down; });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().kind, EventKind::key_down);
    EXPECT_EQ(seen.back().virtual_key, 'A');
    EXPECT_EQ(seen.back().text, "a");
    XTestFakeKeyEvent(x_, a, False, CurrentTime);
    XSync(x_, False);
    EXPECT_TRUE(await_said("disconnect", disconnects + 1)) << "the connection stayed open";
}

}  // namespace

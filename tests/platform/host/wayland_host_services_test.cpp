// The Wayland host's clipboard, text input and activation, through the host itself, against
// the tests' compositor: what the host's input and windows hand those pieces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/wayland_host_impl.h"
#include "platform/runtime.h"
#include "platform/user/controls.h"
#include "platform/user/state.h"
#include "platform/win16.h"
#include "tests/support/mock_compositor.h"
#include "tests/support/private_environment.h"

namespace {

using platform::Rect;
using platform::host::Event;
using platform::host::EventKind;
using platform::host::ShowState;
using platform::host::WindowDesc;
using platform::host::WindowId;
using platform::host::wayland::WaylandHost;
using testing_support::MockCompositor;

// Drives a WaylandHost over a connection to an in-process mock compositor. A test makes the mock
// send input, lets the host handle it through settle(), then checks what the mock recorded
// (selections, text input commits, activation requests) and the events the host returned. The
// mock's records build up over a test, so counts and last entries depend on the order of steps.
// The last test hands the host to the runtime and pumps window messages instead of calling
// settle().
class WaylandHostServices : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = mock_.connect();
        ASSERT_NE(display_, nullptr);
        // pipe2 gives the read end first: the host gets wake[0] to read and wake[1] to write. Both
        // are non-blocking, so neither end can stall the test's thread.
        int wake[2];
        ASSERT_EQ(pipe2(wake, O_NONBLOCK | O_CLOEXEC), 0);
        host_ = std::make_unique<WaylandHost>(display_, wake[0], wake[1]);
        std::string error;
        ASSERT_TRUE(host_->start(&error)) << error;
    }
    void TearDown() override { host_.reset(); }  // disconnects before the compositor goes

    // Returns only after settle(), so the window's first exchange with the compositor is over. The
    // events heard on the way are dropped.
    WindowId show(const char* title) {
        WindowDesc desc;
        desc.rect = Rect::from_size(0, 0, 40, 30);
        desc.title = title;
        const WindowId id = host_->create_window(desc);
        host_->set_show_state(id, ShowState::normal);
        const std::vector<uint32_t> pixels(40 * 30, 0x208080);
        const Rect whole{0, 0, 40, 30};
        host_->present(id, pixels.data(), 40, 30, 40, &whole, 1);
        settle();
        return id;
    }

    // What the host hears until the compositor has nothing more to say.
    std::vector<Event> settle() {
        // Ends at the first wait that brings no event. Callers that ignore the result discard
        // those events, so a test that needs them must take them from this call.
        std::vector<Event> events;
        Event e;
        while (host_->wait_event(&e, 50'000)) events.push_back(e);
        return events;
    }

    // The protocol's number for the window's surface, to compare with the surface numbers the mock
    // records. The window must still exist, since the proxy is read.
    uint32_t id_of(WindowId window) { return wl_proxy_get_id(reinterpret_cast<wl_proxy*>(host_->surface_of(window))); }

    // The compositor's selection as another program reads it, the host answering meanwhile.
    std::string read_selection() {
        const int fd = mock_.receive_selection("text/plain;charset=utf-8");
        if (fd < 0) return "(no selection)";
        // The host writes its text while it handles events here, so this has to come before the
        // read loop; the texts used are short enough to wait in the descriptor.
        settle();
        std::string text;
        char buffer[256];
        // Stops at end of file (0) or on an error (-1). The text may come in several pieces.
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
        close(fd);
        return text;
    }

    MockCompositor mock_;
    wl_display* display_ = nullptr;
    std::unique_ptr<WaylandHost> host_;
};

TEST_F(WaylandHostServices, TheClipboardGoesBothWaysTakenWithTheLatestInputsSerial) {
    const WindowId clock = show("clock");
    wl_surface* surface = host_->surface_of(clock);
    // Each kind of input leaves the serial the selection is taken with; a release counts too.
    const struct {
        const char* input;
        std::function<void()> give;
    } inputs[] = {
        {"the keyboard's arrival", [&] { mock_.keyboard_enter(display_, surface); }},
        {"a key pressed and released", [&] { mock_.key_press(); }},
        {"a button", [&] { mock_.button_press(); }},
    };
    // The cases share one host and run in order: the keyboard enters the surface first, and the
    // key press relies on that.
    for (const auto& input : inputs) {
        input.give();
        settle();
        // The text differs in each round, so a selection left from the round before cannot pass.
        // The literal is split before the last letter because a hex escape would otherwise take in
        // the "e" as another digit.
        const std::string ours = std::string("Ours after ") + input.input + ": Gr\xC3\xBC\xC3\x9F" "e";
        host_->set_clipboard_text(ours);
        settle();
        EXPECT_EQ(mock_.refused_selections(), 0) << input.input;
        EXPECT_TRUE(mock_.selection_owned_by(display_)) << input.input;
        EXPECT_EQ(host_->clipboard_text(), ours) << input.input;
        EXPECT_EQ(read_selection(), ours) << input.input;
    }

    const std::string theirs = "Theirs: \xD1\x87\xD0\xB0\xD1\x81\xD1\x8B";
    mock_.offer_selection({"text/plain;charset=utf-8"}, theirs, MockCompositor::Owner::writes);
    settle();
    // The host owned the selection until now; it must return the other side's text and not its own
    // last one.
    EXPECT_EQ(host_->clipboard_text(), theirs);
}

TEST_F(WaylandHostServices, AFocusedTextFieldStartsTheInputMethodAndItsCommitIsTextForItsWindow) {
    // A second window without the keyboard, so that text sent to the wrong window would show.
    const WindowId clock = show("clock");
    const WindowId dialog = show("dialog");
    mock_.keyboard_enter(display_, host_->surface_of(dialog));
    settle();
    EXPECT_TRUE(mock_.text_input_commits(display_).empty()) << "started with no text field focused";

    const Rect caret = Rect::from_size(12, 9, 1, 14);  // window coordinates, which are the surface's
    host_->set_text_input(dialog, true, caret);
    settle();
    auto commits = mock_.text_input_commits(display_);
    ASSERT_FALSE(commits.empty());
    // Only the last commit counts, as the host may send several on the way to its final state.
    EXPECT_TRUE(commits.back().enabled);
    EXPECT_EQ(commits.back().cursor, caret);

    mock_.commit_string(display_, "\xC3\xA9\xE6\x99\x82");
    // Without this flag, a loop that met no text event would pass unnoticed.
    bool typed = false;
    for (const Event& e : settle()) {
        if (e.kind != EventKind::text) continue;
        EXPECT_EQ(e.window, dialog) << "the text went to another window";
        EXPECT_EQ(e.text, "\xC3\xA9\xE6\x99\x82");
        typed = true;
    }
    EXPECT_TRUE(typed) << "the input method's commit never came as text";
    (void)clock;

    // The window going with its field focused stops the input method.
    host_->destroy_window(dialog);
    settle();
    // Fetched again, because the earlier list is a copy taken before the window went.
    commits = mock_.text_input_commits(display_);
    ASSERT_FALSE(commits.empty());
    EXPECT_FALSE(commits.back().enabled);
}

TEST_F(WaylandHostServices, AWindowShownWhileNoneOfOursIsActiveAsksToComeForward) {
    const WindowId clock = show("clock");
    auto asked = mock_.activations();
    ASSERT_EQ(asked.size(), 1u) << "the first window, with nothing of ours active";
    EXPECT_EQ(asked[0].surface, id_of(clock));
    EXPECT_TRUE(asked[0].known_token);
    EXPECT_FALSE(asked[0].token_serial) << "no input yet, so no serial";
    // 0 is the protocol's null object: the token names no surface.
    EXPECT_EQ(asked[0].token_surface, 0u);

    mock_.keyboard_enter(display_, host_->surface_of(clock));
    mock_.key_press();
    settle();
    // The clock has the keyboard, but no configure has marked it activated, so this window still
    // has to ask.
    const WindowId alarm_box = show("alarm");
    asked = mock_.activations();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].surface, id_of(alarm_box));
    EXPECT_TRUE(asked[1].serial_current) << "the token carries the latest input's serial";
    EXPECT_EQ(asked[1].token_surface, id_of(clock)) << "... and the surface with the keyboard";

    // One of ours active: a new window comes forward by itself.
    mock_.configure_activated(display_, host_->surface_of(clock));
    settle();
    show("dialog");
    // Still the two earlier requests: the dialog added none.
    EXPECT_EQ(mock_.activations().size(), 2u);
}

TEST_F(WaylandHostServices, AWindowGoneBeforeItsTokenCameIsNotAskedFor) {
    // With tokens held back, the request made in show() is still unanswered when the window is
    // destroyed.
    mock_.hold_tokens(true);
    const WindowId alarm_box = show("alarm");
    host_->destroy_window(alarm_box);
    settle();
    mock_.hold_tokens(false);
    // The token arrives now, for a surface that no longer exists. Naming that surface in a request
    // would be a protocol error, which ends the connection.
    for (const Event& e : settle()) EXPECT_NE(e.kind, EventKind::quit) << "the compositor ended the connection";
    EXPECT_TRUE(mock_.activations().empty());
    // And the host goes on as before.
    const WindowId clock = show("clock");
    const auto asked = mock_.activations();
    // Exactly one: the alarm's request did not slip in late either.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].surface, id_of(clock));
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The runtime's own edit control on the host: its focus is what starts the input method, and
// the commit reaches it as characters.
TEST_F(WaylandHostServices, AnEditFieldsFocusStartsTheInputMethodAndTheCommitTypesIntoIt) {
    testing_support::PrivateEnvironment environment;
    // Kept because host_ is empty once the runtime has taken the host.
    WaylandHost* host = host_.get();
    platform::start_runtime(std::move(host_));
    platform::user::ensure_control_classes();
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "Plain";
    RegisterClass(&wc);
    const HWND owner =
        CreateWindow("Plain", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 120, nullptr, nullptr, nullptr, nullptr);
    const HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 8, 8, 150, 20,
                                   owner, HMENU(uint16_t(1)), nullptr, nullptr);
    ShowWindow(owner, SW_SHOWNORMAL);
    UpdateWindow(owner);
    // The mock needs the host's surface, so the owner's HWND is traced to its host window. The
    // edit control is a child inside it.
    const WindowId window = platform::user::find_window(owner)->host_window;
    mock_.keyboard_enter(display_, host->surface_of(window));
    // Dispatches messages and sleeps 5 ms in turn until done() holds or the time is up. The last
    // done() call counts a condition met in the final round.
    auto pump = [&](const std::function<bool()>& done, int ms = 2000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        MSG msg;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            usleep(5000);
        }
        return done();
    };
    auto enabled = [&] {
        const auto commits = mock_.text_input_commits(display_);
        return !commits.empty() && commits.back().enabled;
    };
    // A condition that never holds makes this pump for the full 200 ms, giving a wrong start time
    // to appear.
    pump([] { return false; }, 200);
    EXPECT_FALSE(enabled()) << "started with no text field focused";
    SetFocus(edit);
    EXPECT_TRUE(pump(enabled)) << "the field's focus did not start the input method";

    mock_.commit_string(display_, "Tea at 4:15");
    // Compares the whole text, so a partly typed field keeps the pump going.
    auto typed = [&] {
        char text[64] = {};
        GetWindowText(edit, text, sizeof text);
        return std::string(text) == "Tea at 4:15";
    };
    EXPECT_TRUE(pump(typed)) << "the commit never reached the field as characters";
    // TearDown has no host left to reset, so the runtime is stopped here, while the mock
    // compositor still exists.
    platform::stop_runtime();
}

}  // namespace

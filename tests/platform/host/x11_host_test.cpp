// The X11 host on a private Xvfb, checked from outside through a second X connection:
// what the window system shows, and what input injected through XTest turns into.
#include <gtest/gtest.h>


#include <signal.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/x11_host.h"
#include "tests/platform/host/selection_owner.h"
#include "tests/platform/host/x11_suite.h"

// Xlib's macros (None, Bool, Status ...) must come after GoogleTest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace {

using platform::Rect;
using namespace platform::host;
using testing_support::ScopedEnv;

Host* host_to_wake = nullptr;  // for the signal handler

void wake_host_from_signal(int) { host_to_wake->wake(); }

class X11HostTest : public testing_support::X11Suite<800, 600> {
protected:
    void SetUp() override {
        X11Suite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        host_ = create_x11_host(&error);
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
    std::vector<Event> events_until(const std::function<bool(const Event&)>& done,
                                    int64_t limit_us = 3'000'000) {
        std::vector<Event> seen;
        const int64_t deadline = now_us() + limit_us;
        for (int64_t left = limit_us; left > 0; left = deadline - now_us()) {
            Event event;
            if (!host_->wait_event(&event, left)) continue;
            seen.push_back(event);
            if (done(event)) break;
        }
        return seen;
    }

    std::vector<Event> events_for(int64_t duration_us) {
        return events_until([](const Event&) { return false; }, duration_us);
    }

    Event next_event_of(EventKind kind) {
        const auto seen = events_until([kind](const Event& e) { return e.kind == kind; });
        return !seen.empty() && seen.back().kind == kind ? seen.back() : Event{};
    }

    WindowId show_window(const Rect& rect, const std::string& title) {
        const WindowId window = host_->create_window({rect, title, false});
        if (window == 0) return 0;
        host_->set_show_state(window, ShowState::normal);
        EXPECT_EQ(next_event_of(EventKind::exposed).window, window);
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

    Rect x_geometry(Window window) {
        Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(x_, window, &root, &x, &y, &width, &height, &border, &depth);
        return Rect::from_size(x, y, static_cast<int>(width), static_cast<int>(height));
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

    std::unique_ptr<Host> host_;
};

TEST_F(X11HostTest, WindowFollowsThePlatformAndReportsOnlyOutsideChanges) {
    EXPECT_EQ(host_->screen_rect(), Rect::from_size(0, 0, screen_width, screen_height));
    EXPECT_EQ(host_->work_area(), Rect::from_size(0, 0, screen_width, screen_height));

    const WindowId window = host_->create_window({Rect::from_size(40, 30, 200, 120), "Clock one"});
    ASSERT_NE(window, 0u);
    const Window x_window = find_x_window("Clock one");
    ASSERT_NE(x_window, 0u);
    EXPECT_EQ(x_geometry(x_window), Rect::from_size(40, 30, 200, 120));
    XWindowAttributes attributes;
    XGetWindowAttributes(x_, x_window, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped) << "created hidden";

    host_->set_show_state(window, ShowState::normal);
    EXPECT_EQ(next_event_of(EventKind::exposed).window, window);
    XGetWindowAttributes(x_, x_window, &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable);

    host_->set_title(window, "Clock renamed");
    host_->set_window_rect(window, Rect::from_size(100, 80, 320, 220));
    host_->set_window_rect(window, Rect::from_size(120, 90, 300, 200));
    for (const Event& event : events_for(300'000)) {
        EXPECT_NE(event.kind, EventKind::moved) << "echo of the platform's own move";
        EXPECT_NE(event.kind, EventKind::resized) << "echo of the platform's own resize";
    }
    EXPECT_EQ(window_name(x_window), "Clock renamed");
    EXPECT_EQ(x_geometry(x_window), Rect::from_size(120, 90, 300, 200));

    // Someone else moves and sizes the window: that is news.
    XMoveResizeWindow(x_, x_window, 10, 20, 250, 150);
    XSync(x_, False);
    bool moved = false;
    bool resized = false;
    events_until([&](const Event& event) {
        if (event.kind == EventKind::moved) {
            EXPECT_EQ(event.window, window);
            EXPECT_EQ(event.x, 10);
            EXPECT_EQ(event.y, 20);
            moved = true;
        }
        if (event.kind == EventKind::resized) {
            EXPECT_EQ(event.width, 250);
            EXPECT_EQ(event.height, 150);
            resized = true;
        }
        return moved && resized;
    });
    EXPECT_TRUE(moved);
    EXPECT_TRUE(resized);

    // Moved back by someone else to where the platform had asked for it earlier: still news.
    XMoveWindow(x_, x_window, 120, 90);
    XSync(x_, False);
    const Event back = next_event_of(EventKind::moved);
    EXPECT_EQ(back.x, 120);
    EXPECT_EQ(back.y, 90);

    host_->destroy_window(window);
    sync_host();
    EXPECT_EQ(find_x_window("Clock renamed"), 0u);
}

// A window manager taking a window into its frame unmaps it too: only a window truly
// iconified is minimised.
TEST_F(X11HostTest, MinimizedOnlyWhenTheWindowIsIconified) {
    const WindowId window = show_window(Rect::from_size(10, 10, 80, 60), "Iconic");
    ASSERT_NE(window, 0u);
    const Window x_window = find_x_window("Iconic");
    ASSERT_NE(x_window, 0u);
    auto saw_minimized = [&] {
        bool seen = false;
        for (const Event& event : events_for(300'000)) seen = seen || event.kind == EventKind::minimized;
        return seen;
    };

    // As a window manager starting up does: unmapped, into a frame not shown yet, mapped;
    // the host hears of it while the window is still unmapped.
    const Window frame = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 10, 10, 80, 60, 0, 0, 0);
    XUnmapWindow(x_, x_window);
    XReparentWindow(x_, x_window, frame, 0, 0);
    XSync(x_, False);
    EXPECT_FALSE(saw_minimized()) << "unmapped to be taken into a frame";
    XMapWindow(x_, x_window);
    XSync(x_, False);
    EXPECT_FALSE(saw_minimized()) << "taken into a frame";
    XMapWindow(x_, frame);
    XSync(x_, False);
    EXPECT_FALSE(saw_minimized());

    // As a window manager iconifying it does: unmapped, WM_STATE Iconic.
    const Atom wm_state = XInternAtom(x_, "WM_STATE", False);
    long state[2] = {IconicState, 0};
    XChangeProperty(x_, x_window, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(state), 2);
    XUnmapWindow(x_, x_window);
    XSync(x_, False);
    EXPECT_TRUE(saw_minimized()) << "iconified";
    XMapWindow(x_, x_window);
    XSync(x_, False);
    EXPECT_EQ(next_event_of(EventKind::restored).window, window);

    host_->destroy_window(window);
    XDestroyWindow(x_, frame);
    XSync(x_, False);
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

TEST_F(X11HostTest, InjectedInputArrivesAsWindowsEvents) {
    const WindowId window = show_window(Rect::from_size(100, 100, 160, 120), "Input");
    ASSERT_NE(window, 0u);
    const Window x_window = find_x_window("Input");
    ASSERT_NE(x_window, 0u);
    XSetInputFocus(x_, x_window, RevertToParent, CurrentTime);
    XSync(x_, False);
    EXPECT_EQ(next_event_of(EventKind::focus_gained).window, window);

    XTestFakeMotionEvent(x_, DefaultScreen(x_), 125, 117, CurrentTime);
    XSync(x_, False);
    const Event motion = next_event_of(EventKind::mouse_move);
    EXPECT_EQ(motion.window, window);
    EXPECT_EQ(motion.x, 25);
    EXPECT_EQ(motion.y, 17);

    const std::pair<unsigned int, MouseButton> buttons[] = {
        {1, MouseButton::left}, {2, MouseButton::middle}, {3, MouseButton::right}};
    for (const auto& [x_button, button] : buttons) {
        SCOPED_TRACE(x_button);
        for (const EventKind kind : {EventKind::button_down, EventKind::button_up}) {
            XTestFakeButtonEvent(x_, x_button, kind == EventKind::button_down, CurrentTime);
            XSync(x_, False);
            const Event event = next_event_of(kind);
            EXPECT_EQ(event.window, window);
            EXPECT_EQ(event.button, button);
            EXPECT_EQ(event.x, 25);
            EXPECT_EQ(event.y, 17);
        }
    }

    const std::pair<KeySym, int> keys[] = {
        {XK_a, 'A'},       {XK_z, 'Z'},         {XK_0, '0'},         {XK_7, '7'},
        {XK_F1, 0x70},     {XK_F12, 0x7B},      {XK_Escape, 27},     {XK_Insert, 45},
        {XK_Delete, 0x2E}, {XK_Home, 0x24},     {XK_End, 0x23},      {XK_Prior, 0x21},
        {XK_Next, 0x22},   {XK_Left, 0x25},     {XK_Up, 0x26},       {XK_Right, 0x27},
        {XK_Down, 0x28},   {XK_Tab, 0x09},      {XK_Return, 0x0D},   {XK_space, 0x20},
        {XK_BackSpace, 8}, {XK_Shift_L, 0x10},  {XK_Control_L, 0x11}, {XK_Alt_L, 0x12},
    };
    for (const auto& [keysym, virtual_key] : keys) {
        SCOPED_TRACE(XKeysymToString(keysym));
        for (const EventKind kind : {EventKind::key_down, EventKind::key_up}) {
            fake_key(keysym, kind == EventKind::key_down);
            const Event event = next_event_of(kind);
            EXPECT_EQ(event.window, window);
            EXPECT_EQ(event.virtual_key, virtual_key);
            EXPECT_FALSE(event.repeat);
        }
    }

    // Shift held: the state at this moment, the modifier on the key, and a repeat.
    fake_key(XK_Shift_L, true);
    EXPECT_EQ(next_event_of(EventKind::key_down).virtual_key, 0x10);
    EXPECT_TRUE(host_->key_down_now(0x10));
    EXPECT_FALSE(host_->key_down_now(0x11));
    fake_key(XK_a, true);
    const Event first = next_event_of(EventKind::key_down);
    EXPECT_EQ(first.virtual_key, 'A');
    EXPECT_EQ(first.scan_code, 0x1E);
    EXPECT_TRUE(first.shift);
    EXPECT_FALSE(first.control);
    EXPECT_FALSE(first.repeat);
    fake_key(XK_a, true);
    const Event again = next_event_of(EventKind::key_down);
    EXPECT_EQ(again.virtual_key, 'A');
    EXPECT_TRUE(again.repeat);
    fake_key(XK_a, false);
    fake_key(XK_Shift_L, false);
    events_for(100'000);
    EXPECT_FALSE(host_->key_down_now(0x10));

    // The state comes from what was read, not from asking the server: a modifier held while
    // the focus is elsewhere still counts, and a key whose release went elsewhere is up.
    fake_key(XK_b, true);
    EXPECT_EQ(next_event_of(EventKind::key_down).virtual_key, 'B');
    EXPECT_TRUE(host_->key_down_now('B'));
    XSetInputFocus(x_, None, RevertToNone, CurrentTime);
    XSync(x_, False);
    EXPECT_EQ(next_event_of(EventKind::focus_lost).window, window);
    fake_key(XK_b, false);
    fake_key(XK_Control_L, true);
    events_for(100'000);
    EXPECT_FALSE(host_->key_down_now('B'));
    EXPECT_TRUE(host_->key_down_now(0x11));
    EXPECT_FALSE(host_->key_down_now(0x10));
    fake_key(XK_Control_L, false);
    events_for(100'000);
    EXPECT_FALSE(host_->key_down_now(0x11));
}

// What a press types, after the layout, dead keys and compose; punctuation has the codes
// of a US keyboard's keys.
TEST_F(X11HostTest, KeysTypeTheirTextAndPunctuationHasItsCodes) {
    // The compose sequences of a UTF-8 locale; read at the first key.
    ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    std::string error;
    host_ = create_x11_host(&error);
    ASSERT_NE(host_, nullptr) << error;
    const WindowId window = show_window(Rect::from_size(100, 100, 160, 120), "Typing");
    ASSERT_NE(window, 0u);
    XSetInputFocus(x_, find_x_window("Typing"), RevertToParent, CurrentTime);
    XSync(x_, False);
    next_event_of(EventKind::focus_gained);

    // The grave key becomes a dead acute, as on many European layouts.
    const KeyCode grave = XKeysymToKeycode(x_, XK_grave);
    ASSERT_NE(grave, 0);
    const RemappedKey dead(x_, grave, XK_dead_acute, XK_dead_acute);
    events_for(200'000);

    struct Case {
        std::vector<KeySym> presses;  // in order, each pressed and released; Shift_L held
        int virtual_key;              // of the last press
        const char* text;             // what the last press types
    };
    const Case cases[] = {
        {{XK_a}, 'A', "a"},
        {{XK_Shift_L, XK_a}, 'A', "A"},
        {{XK_Shift_L, XK_1}, '1', "!"},
        {{XK_comma}, 0xBC, ","},
        {{XK_semicolon}, 0xBA, ";"},
        {{XK_Shift_L, XK_slash}, 0xBF, "?"},
        {{XK_bracketleft}, 0xDB, "["},
        {{XK_apostrophe}, 0xDE, "'"},
        {{XK_minus}, 0xBD, "-"},
        {{XK_Return}, 0x0D, ""},
        {{XK_BackSpace}, 0x08, ""},
        {{XK_dead_acute, XK_e}, 'E', "\xC3\xA9"},
        {{XK_Shift_L, XK_dead_acute, XK_e}, 'E', "\xC3\x89"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Event last;
        const bool shifted = c.presses.front() == XK_Shift_L;
        if (shifted) {
            fake_key(XK_Shift_L, true);
            EXPECT_EQ(next_event_of(EventKind::key_down).text, "");
        }
        for (size_t i = shifted ? 1 : 0; i < c.presses.size(); ++i) {
            const KeyCode code = c.presses[i] == XK_dead_acute ? grave : XKeysymToKeycode(x_, c.presses[i]);
            XTestFakeKeyEvent(x_, code, True, CurrentTime);
            XSync(x_, False);
            if (c.presses[i] != XK_dead_acute) last = next_event_of(EventKind::key_down);
            XTestFakeKeyEvent(x_, code, False, CurrentTime);
            XSync(x_, False);
        }
        if (shifted) fake_key(XK_Shift_L, false);
        for (const Event& e : events_for(100'000)) {
            EXPECT_FALSE(e.kind == EventKind::key_down && !e.text.empty()) << "a dead key typed " << e.text;
        }
        EXPECT_EQ(last.virtual_key, c.virtual_key);
        EXPECT_EQ(last.text, c.text);
    }
}

// The keyboard is loaded at the first key, and that key goes by the modifiers and the layout
// the server had when it was pressed: held since before anything reached the window, locked,
// or let go again before the host read the burst. Before it, the modifiers are those of the
// mouse's events; after it, the keymap follows the server's changes.
TEST_F(X11HostTest, TheFirstKeyGoesByTheModifiersOfItsMoment) {
    // Two layouts, the second one Russian; put back whatever happens.
    struct Layouts {
        std::string display;
        // Best effort: the server ends with the test anyway.
        ~Layouts() { [[maybe_unused]] const int restored = std::system(("setxkbmap -display " + display + " -layout us").c_str()); }
    } layouts{server_->display()};
    ASSERT_EQ(std::system(("setxkbmap -display " + layouts.display + " -layout us,ru").c_str()), 0);
    using Keys = std::vector<std::pair<KeySym, bool>>;  // pressed (true) or released, in order
    struct Case {
        const char* situation;
        Keys unseen;          // while no window has the focus
        bool second_layout;   // locked while no window has the focus
        Keys burst;           // with the focus, all done before the host reads any of it
        const char* text;     // what the A key types
        bool shifted;         // the key's event says Shift
    };
    const Case cases[] = {
        {"Shift held since before", {{XK_Shift_L, true}}, false,
         {{XK_a, true}, {XK_a, false}, {XK_Shift_L, false}}, "A", true},
        {"Shift let go before the host read the burst", {}, false,
         {{XK_Shift_L, true}, {XK_a, true}, {XK_a, false}, {XK_Shift_L, false}}, "A", true},
        {"Caps Lock locked before", {{XK_Caps_Lock, true}, {XK_Caps_Lock, false}}, false,
         {{XK_a, true}, {XK_a, false}, {XK_Caps_Lock, true}, {XK_Caps_Lock, false}}, "A", false},
        {"the second layout locked before", {}, true, {{XK_a, true}, {XK_a, false}}, "\xD1\x84", false},
        {"nothing held", {}, false, {{XK_a, true}, {XK_a, false}}, "a", false},
    };
    const Rect rect = Rect::from_size(100, 100, 160, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        std::string error;
        host_ = create_x11_host(&error);
        ASSERT_NE(host_, nullptr) << error;
        const WindowId window = show_window(rect, "First key");
        const Window x_window = find_x_window("First key");
        ASSERT_NE(x_window, 0u);
        XSetInputFocus(x_, None, RevertToNone, CurrentTime);
        for (const auto& [keysym, down] : c.unseen) fake_key(keysym, down);
        if (c.second_layout) XkbLockGroup(x_, XkbUseCoreKbd, 1);
        const bool shift_held = !c.unseen.empty() && c.unseen.front().first == XK_Shift_L;
        XTestFakeMotionEvent(x_, DefaultScreen(x_), rect.left + 20, rect.top + 30, CurrentTime);
        XSync(x_, False);
        EXPECT_EQ(next_event_of(EventKind::mouse_move).shift, shift_held);
        EXPECT_EQ(host_->key_down_now(0x10), shift_held) << "from the mouse's event";
        XSetInputFocus(x_, x_window, RevertToParent, CurrentTime);
        XSync(x_, False);
        EXPECT_EQ(next_event_of(EventKind::focus_gained).window, window);
        for (const auto& [keysym, down] : c.burst) {
            XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, keysym), down ? True : False, CurrentTime);
        }
        XSync(x_, False);
        Event typed;
        for (const Event& e : events_for(300'000)) {
            if (e.kind == EventKind::key_down && e.virtual_key == 'A') typed = e;
        }
        EXPECT_EQ(typed.text, c.text);
        EXPECT_EQ(typed.shift, c.shifted);
        EXPECT_FALSE(host_->key_down_now(0x10)) << "Shift is up now";
        if (c.second_layout) XkbLockGroup(x_, XkbUseCoreKbd, 0);
        XSync(x_, False);
        host_->destroy_window(window);
    }

    // The keyboard loaded, a key changes its symbols: the next press types the new one.
    ASSERT_NE(show_window(rect, "Remapped"), 0u);
    const Window x_window = find_x_window("Remapped");
    ASSERT_NE(x_window, 0u);
    XSetInputFocus(x_, x_window, RevertToParent, CurrentTime);
    XSync(x_, False);
    next_event_of(EventKind::focus_gained);
    const KeyCode q = XKeysymToKeycode(x_, XK_q);
    const RemappedKey x_key(x_, q, XK_x, XK_X);
    events_for(200'000);
    XTestFakeKeyEvent(x_, q, True, CurrentTime);
    XTestFakeKeyEvent(x_, q, False, CurrentTime);
    XSync(x_, False);
    const Event remapped = next_event_of(EventKind::key_down);
    EXPECT_EQ(remapped.virtual_key, 'X');
    EXPECT_EQ(remapped.text, "x");
}

// The windows show the cursor theme's arrow rather than the root's cursor, though the
// theme's library has been let go once the arrow was made.
TEST_F(X11HostTest, WindowsShowTheThemesArrow) {
    int event_base = 0, error_base = 0, major = 5, minor = 0;
    if (!XFixesQueryExtension(x_, &event_base, &error_base)) GTEST_SKIP() << "no XFIXES";
    XFixesQueryVersion(x_, &major, &minor);
    const WindowId window = show_window(Rect::from_size(100, 100, 160, 120), "Arrow");
    ASSERT_NE(window, 0u);
    auto cursor_at = [this](int x, int y) {
        XTestFakeMotionEvent(x_, DefaultScreen(x_), x, y, CurrentTime);
        XSync(x_, False);
        std::vector<unsigned long> picture;
        if (XFixesCursorImage* image = XFixesGetCursorImage(x_)) {
            picture.assign(image->pixels, image->pixels + image->width * image->height);
            picture.push_back(image->width);
            XFree(image);
        }
        return picture;
    };
    const auto over_window = cursor_at(150, 150);
    const auto over_root = cursor_at(500, 400);
    EXPECT_FALSE(over_window.empty());
    EXPECT_TRUE(over_window != over_root) << "the window shows the root's cursor";
    std::string maps;
    if (FILE* f = std::fopen("/proc/self/maps", "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f) != nullptr) maps += line;
        std::fclose(f);
    }
    EXPECT_EQ(maps.find("libxcb-cursor"), std::string::npos);
}

// Another program on the display: it reads what the host put on the clipboard, and the host
// reads what it put there, in time or not at all.
TEST_F(X11HostTest, ClipboardGoesBothWays) {
    const Atom clipboard = XInternAtom(x_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(x_, "UTF8_STRING", False);
    const Atom targets = XInternAtom(x_, "TARGETS", False);
    const Atom into = XInternAtom(x_, "TEST_INTO", False);
    const Window reader = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 1, 1, 0, 0, 0);
    const std::string text = "Zeit \xE2\x80\x93 12:00 \xC3\xA4";

    EXPECT_EQ(host_->clipboard_text(), "") << "nobody owns it";
    host_->set_clipboard_text(text);
    EXPECT_EQ(XGetSelectionOwner(x_, clipboard) != None, true);
    EXPECT_EQ(host_->clipboard_text(), text);

    auto convert = [&](Atom target) {
        XConvertSelection(x_, clipboard, target, into, reader, CurrentTime);
        XSync(x_, False);
        std::string got = "(no answer)";
        XEvent event;
        const int64_t deadline = now_us() + 2'000'000;
        while (now_us() < deadline) {
            events_for(20'000);  // the host answers from its loop
            if (!XCheckTypedWindowEvent(x_, reader, SelectionNotify, &event)) continue;
            if (event.xselection.property == None) return std::string("(refused)");
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(x_, reader, into, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after,
                               &data);
            got = type == XA_ATOM ? std::to_string(count) + " targets"
                                  : std::string(reinterpret_cast<char*>(data), count);
            if (data != nullptr) XFree(data);
            break;
        }
        return got;
    };
    EXPECT_EQ(convert(utf8), text);
    EXPECT_EQ(convert(XA_STRING), "Zeit ? 12:00 \xE4") << "Latin-1 where it can be";
    EXPECT_EQ(convert(targets), "6 targets");
    EXPECT_EQ(convert(XInternAtom(x_, "image/png", False)), "(refused)");

    // Another owner answers from its own thread, and one never answers.
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "an owner that answers" : "an owner that never answers");
        testing_support::SelectionOwner owner(server_->display());
        ASSERT_TRUE(owner.open());
        if (answers) {
            owner.serve([&owner] {
                XSelectionRequestEvent request;
                if (!owner.next_request(&request)) return;
                Display* other = owner.display();
                const char reply[] = "from elsewhere";
                XChangeProperty(other, request.requestor, request.property, XInternAtom(other, "UTF8_STRING", False),
                                8, PropModeReplace, reinterpret_cast<const unsigned char*>(reply),
                                sizeof reply - 1);
                owner.notify(request);
            });
        }
        const int64_t start = now_us();
        EXPECT_EQ(host_->clipboard_text(), answers ? "from elsewhere" : "");
        EXPECT_LT(now_us() - start, 1'500'000) << "the wait is bounded";
    }
    XDestroyWindow(x_, reader);
}

// A requestor that asks for several forms in one request (MULTIPLE) gets each it names that
// the host has, None for the others, and no conversion that would write over its own list.
TEST_F(X11HostTest, ClipboardAnswersSeveralFormsInOneRequest) {
    auto intern = [&](const char* name) { return XInternAtom(x_, name, False); };
    const Atom clipboard = intern("CLIPBOARD"), multiple = intern("MULTIPLE"), utf8 = intern("UTF8_STRING");
    const Atom list = intern("TEST_LIST"), first = intern("TEST_FIRST"), second = intern("TEST_SECOND"),
               third = intern("TEST_THIRD"), fourth = intern("TEST_FOURTH"), time = intern("TEST_TIME");
    const Window reader = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 1, 1, 0, 0, 0);
    host_->set_clipboard_text("Zeit \xC3\xA4");

    // The property's type, its 32-bit items or its bytes; "(none)" when it is not there.
    auto read = [&](Atom property) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(x_, reader, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        std::string got = "(none)";
        if (type != None) {
            char* name = XGetAtomName(x_, type);
            got = std::string(name) + ":";
            XFree(name);
            for (unsigned long i = 0; i < count; ++i) {
                if (format == 8) got += static_cast<char>(data[i]);
                else got += " " + std::to_string(reinterpret_cast<long*>(data)[i]);
            }
        }
        if (data != nullptr) XFree(data);
        return got;
    };
    // The property the answer names, or None.
    auto ask = [&](Atom target, Atom property) -> Atom {
        XConvertSelection(x_, clipboard, target, property, reader, CurrentTime);
        XSync(x_, False);
        XEvent event;
        const int64_t deadline = now_us() + 2'000'000;
        while (now_us() < deadline) {
            events_for(20'000);
            if (XCheckTypedWindowEvent(x_, reader, SelectionNotify, &event)) return event.xselection.property;
        }
        ADD_FAILURE() << "no answer";
        return None;
    };

    // (target, property) pairs as asked, and as the host leaves them.
    const Atom png = intern("image/png");
    const std::vector<Atom> asked = {utf8, first, png, second, XA_STRING, third,
                                     multiple, fourth,  // no lists within lists
                                     utf8, None,        // nowhere to put it
                                     utf8, list};       // over the list itself
    const std::vector<Atom> answered = {utf8, first, png, None, XA_STRING, third, multiple, None, utf8, None, utf8, None};
    XChangeProperty(x_, reader, list, intern("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(asked.data()), static_cast<int>(asked.size()));
    EXPECT_EQ(ask(multiple, list), list);
    std::string expected = "ATOM_PAIR:";
    for (const Atom item : answered) expected += " " + std::to_string(item);
    EXPECT_EQ(read(list), expected);
    EXPECT_EQ(read(first), "UTF8_STRING:Zeit \xC3\xA4");
    EXPECT_EQ(read(second), "(none)");
    EXPECT_EQ(read(third), "STRING:Zeit \xE4");
    EXPECT_EQ(read(fourth), "(none)");
    EXPECT_EQ(ask(multiple, None), static_cast<Atom>(None)) << "a list must be named";

    EXPECT_EQ(ask(intern("TIMESTAMP"), time), time);
    EXPECT_EQ(read(time).rfind("INTEGER: ", 0), 0u) << read(time);
    XDestroyWindow(x_, reader);
}

// What a window manager reads: the class, the process, no decorations, the live icon,
// keep-above; a popup is placed by the program alone.
TEST_F(X11HostTest, WindowsCarryTheHintsAWindowManagerReads) {
    const WindowId window = host_->create_window({Rect::from_size(10, 10, 100, 80), "Hinted", true});
    const WindowId popup = host_->create_window({Rect::from_size(30, 30, 50, 40), "Menu", false, true});
    ASSERT_NE(window, 0u);
    ASSERT_NE(popup, 0u);
    std::vector<uint32_t> icon(32 * 32, 0x00336699);
    host_->set_icon(window, icon.data(), 32, 32);
    sync_host();
    const Window x_window = find_x_window("Hinted");
    ASSERT_NE(x_window, 0u);

    auto property = [&](Window on, const char* name) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        XGetWindowProperty(x_, on, XInternAtom(x_, name, False), 0, 4096, False, AnyPropertyType, &type, &format,
                           &count, &after, &data);
        for (unsigned long i = 0; data != nullptr && i < count; ++i) {
            values.push_back(format == 32 ? reinterpret_cast<unsigned long*>(data)[i] : data[i]);
        }
        if (data != nullptr) XFree(data);
        return values;
    };
    const std::vector<unsigned long> wm_class = property(x_window, "WM_CLASS");
    EXPECT_EQ(std::string(wm_class.begin(), wm_class.end()), std::string("horovane\0Horovane\0", 18));
    EXPECT_EQ(property(x_window, "_NET_WM_PID"), std::vector<unsigned long>{static_cast<unsigned long>(getpid())});
    const std::vector<unsigned long> motif = property(x_window, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[0] & 2, 2u) << "decorations given";
    EXPECT_EQ(motif[2], 0u) << "and none";
    const std::vector<unsigned long> state = property(x_window, "_NET_WM_STATE");
    EXPECT_NE(std::find(state.begin(), state.end(), XInternAtom(x_, "_NET_WM_STATE_ABOVE", False)), state.end());
    const std::vector<unsigned long> shown = property(x_window, "_NET_WM_ICON");
    ASSERT_EQ(shown.size(), 2u + 32 * 32);
    EXPECT_EQ(shown[0], 32u);
    EXPECT_EQ(shown[1], 32u);
    EXPECT_EQ(shown[2] & 0xFFFFFFFFu, 0xFF336699u) << "opaque";

    XWindowAttributes attributes;
    XGetWindowAttributes(x_, find_x_window("Menu"), &attributes);
    EXPECT_TRUE(attributes.override_redirect);
    XGetWindowAttributes(x_, x_window, &attributes);
    EXPECT_FALSE(attributes.override_redirect);
    host_->destroy_window(popup);
    host_->destroy_window(window);
}

// A window that appears while none of the program's windows has the focus (an alarm's box
// while the user types elsewhere) asks for attention until it is focused; the first window,
// at start, and one shown while the program is in use do not.
TEST_F(X11HostTest, AWindowShownInTheBackgroundAsksForAttentionUntilFocused) {
    auto urgent = [&](const std::string& title) {
        sync_host();
        XWMHints* hints = XGetWMHints(x_, find_x_window(title));
        const bool set = hints != nullptr && (hints->flags & XUrgencyHint) != 0;
        if (hints != nullptr) XFree(hints);
        return set;
    };
    auto focus = [&](const std::string& title) {
        XSetInputFocus(x_, find_x_window(title), RevertToParent, CurrentTime);
        XSync(x_, False);
        return next_event_of(EventKind::focus_gained).window;
    };
    const WindowId first = show_window(Rect::from_size(10, 10, 100, 80), "First");
    EXPECT_FALSE(urgent("First"));
    const WindowId alarm = show_window(Rect::from_size(150, 10, 100, 80), "Alarm");
    EXPECT_TRUE(urgent("Alarm"));
    EXPECT_EQ(focus("Alarm"), alarm);
    EXPECT_FALSE(urgent("Alarm")) << "focused, it asks no more";
    const WindowId dialog = show_window(Rect::from_size(300, 10, 100, 80), "Dialog");
    EXPECT_FALSE(urgent("Dialog")) << "shown while the program has the focus";
    for (const WindowId window : {dialog, alarm, first}) host_->destroy_window(window);
}

// A maximised window says so in _NET_WM_STATE, before it is first shown and after; restored,
// it says so no more; its keep-above stays throughout.
TEST_F(X11HostTest, AMaximisedWindowCarriesTheMaximisedState) {
    const WindowId window = host_->create_window({Rect::from_size(10, 10, 100, 80), "Zoomed", true});
    ASSERT_NE(window, 0u);
    sync_host();
    const Window x_window = find_x_window("Zoomed");
    ASSERT_NE(x_window, 0u);
    const Atom above = XInternAtom(x_, "_NET_WM_STATE_ABOVE", False);
    const Atom vert = XInternAtom(x_, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horz = XInternAtom(x_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    auto states = [&] {
        sync_host();
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::set<Atom> found;
        XGetWindowProperty(x_, x_window, XInternAtom(x_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data);
        for (unsigned long i = 0; data != nullptr && i < count; ++i) found.insert(reinterpret_cast<Atom*>(data)[i]);
        if (data != nullptr) XFree(data);
        return found;
    };
    const struct {
        ShowState show;
        std::set<Atom> expected;
    } steps[] = {
        {ShowState::maximized, {above, vert, horz}},  // shown maximised at once
        {ShowState::normal, {above}},
        {ShowState::maximized, {above, vert, horz}},  // maximised while shown
        {ShowState::minimized, {above, vert, horz}},  // an icon remembers it was maximised
        {ShowState::normal, {above}},
    };
    for (const auto& step : steps) {
        host_->set_show_state(window, step.show);
        events_for(100'000);
        EXPECT_EQ(states(), step.expected) << "after show state " << static_cast<int>(step.show);
    }
    host_->destroy_window(window);
}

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

// The answer may lag a change by a moment (the host keeps it that long), never longer.
TEST_F(X11HostTest, WindowManagerIsDetectedOnlyWhenItsCheckWindowLives) {
    EXPECT_FALSE(host_->manages_windows()) << "nothing runs on a bare Xvfb";
    auto after_a_moment = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };

    const Window root = DefaultRootWindow(x_);
    const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
    auto name_window = [&](Window on, Window named) {
        XChangeProperty(x_, on, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&named), 1);
        XSync(x_, False);
    };
    const Window wm_window = XCreateSimpleWindow(x_, root, 0, 0, 1, 1, 0, 0, 0);
    name_window(wm_window, wm_window);
    name_window(root, wm_window);
    after_a_moment();
    EXPECT_TRUE(host_->manages_windows());

    // The window manager died and left the root's property naming a window that is gone.
    XDestroyWindow(x_, wm_window);
    XSync(x_, False);
    after_a_moment();
    EXPECT_FALSE(host_->manages_windows());

    XDeleteProperty(x_, root, check);
    XSync(x_, False);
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

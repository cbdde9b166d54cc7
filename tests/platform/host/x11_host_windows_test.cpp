// The screen host's windows on a private Xvfb, checked from outside through a second X
// connection: what the window system shows of them, and what a window manager reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/host/x11_host_fixture.h"

namespace {

using platform::Rect;
using namespace platform::host;
using testing_support::X11HostTest;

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

}  // namespace

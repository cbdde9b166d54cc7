// Input injected through XTest into the screen host's windows on a private Xvfb: what it
// turns into, and what keys type after the layout, dead keys and compose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/host/x11_host_fixture.h"

namespace {

using platform::Rect;
using namespace platform::host;
using testing_support::ScopedEnv;
using testing_support::X11HostTest;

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

}  // namespace

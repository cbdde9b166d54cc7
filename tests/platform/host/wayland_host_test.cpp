// The Wayland host against weston on its headless back end (a private one for each scale),
// looked at through weston's screenshots; and the two choices it rests on as plain functions.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>

#include "platform/host/host_choice.h"
#include "platform/host/wayland_host.h"
#include "platform/host/wayland_host_impl.h"
#include "platform/host/wayland_scale.h"
#include "tests/support/private_environment.h"
#include "tests/support/weston.h"
#include "tests/support/xvfb.h"

namespace platform::host {
namespace {

TEST(HostChoice, FollowsTheEnvironment) {
    struct Case {
        const char* situation;
        HostEnvironment environment;
        HostKind expected;
    };
    const Case cases[] = {
        {"asked for Wayland, with X there too", {"wayland", ":0", "wayland-0"}, HostKind::wayland},
        {"asked for X, with only Wayland there", {"x11", nullptr, "wayland-0"}, HostKind::x11},
        {"asked for no display", {"headless", ":0", "wayland-0"}, HostKind::headless},
        {"both there: X, as before Wayland", {nullptr, ":0", "wayland-0"}, HostKind::x11},
        {"only X", {nullptr, ":0", nullptr}, HostKind::x11},
        {"only Wayland", {nullptr, nullptr, "wayland-0"}, HostKind::wayland},
        {"only Wayland, DISPLAY empty", {nullptr, "", "wayland-0"}, HostKind::wayland},
        {"an empty choice is no choice", {"", nullptr, "wayland-0"}, HostKind::wayland},
        {"neither", {nullptr, nullptr, nullptr}, HostKind::none},
        {"neither, both empty", {nullptr, "", ""}, HostKind::none},
        {"a host that does not exist", {"sdl", ":0", "wayland-0"}, HostKind::none},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(choose_host(c.environment, &error), c.expected) << c.situation;
        EXPECT_EQ(error.empty(), c.expected != HostKind::none) << c.situation << ": " << error;
    }
    std::string error;
    choose_host({nullptr, nullptr, nullptr}, &error);
    EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;
    EXPECT_NE(error.find("WAYLAND_DISPLAY"), std::string::npos) << error;
    choose_host({"sdl", nullptr, nullptr}, &error);
    EXPECT_NE(error.find("sdl"), std::string::npos) << error;
}

TEST(WaylandScaleChoice, DrawsAtTheNextWholeScaleAndNeverLetsTheCompositorEnlarge) {
    struct Case {
        double preferred;
        bool viewporter;
        int draw;
        int buffer_scale;
        bool viewport;
    };
    const Case cases[] = {
        {1.0, true, 1, 1, false},   {1.25, true, 2, 1, true},  {1.5, true, 2, 1, true},
        {2.0, true, 2, 2, false},   {2.5, true, 3, 1, true},   {3.0, true, 3, 3, false},
        // Without a viewport the buffer scale reduces the same buffer.
        {1.5, false, 2, 2, false},  {2.5, false, 3, 3, false},
        // Past the largest scale the runtime draws at it; below 1x at 1x.
        {4.0, true, 3, 3, false},   {0.5, true, 1, 1, false},
    };
    for (const Case& c : cases) {
        const WaylandScale s = choose_wayland_scale(static_cast<int>(c.preferred * 120), c.viewporter);
        EXPECT_EQ(s.draw, c.draw) << c.preferred << (c.viewporter ? " with" : " without") << " a viewport";
        EXPECT_EQ(s.buffer_scale, c.buffer_scale) << c.preferred;
        EXPECT_EQ(s.viewport, c.viewport) << c.preferred;
        // Never smaller than the compositor wants: at most it reduces.
        if (c.preferred <= 3) {
            EXPECT_GE(s.draw * 120, static_cast<int>(c.preferred * 120)) << c.preferred;
        }
    }
}

constexpr int output_width = 640;
constexpr int output_height = 480;

// One weston for each scale, started once for its suite; each test has a host of its own.
template <int Scale>
class WestonSuite : public ::testing::Test {
protected:
    static constexpr int scale = Scale;

    static void SetUpTestSuite() {
        testing_support::WestonOptions options;
        options.width = output_width;
        options.height = output_height;
        options.scale = Scale;
        weston_ = testing_support::Weston::start(options, &reason_);
    }
    static void TearDownTestSuite() { weston_.reset(); }

    void SetUp() override {
        ASSERT_NE(weston_, nullptr) << reason_;
        environment_ = std::make_unique<testing_support::PrivateEnvironment>();
        env_.push_back(std::make_unique<testing_support::ScopedEnv>("XDG_RUNTIME_DIR", weston_->runtime_dir().c_str()));
        env_.push_back(std::make_unique<testing_support::ScopedEnv>("WAYLAND_DISPLAY", weston_->socket().c_str()));
        env_.push_back(std::make_unique<testing_support::ScopedEnv>("DISPLAY", nullptr));
        env_.push_back(std::make_unique<testing_support::ScopedEnv>("HOROVANE_SCALE", nullptr));
        std::string error;
        host_ = create_wayland_host(&error);
        ASSERT_NE(host_, nullptr) << error;
    }

    void TearDown() override {
        host_.reset();
        env_.clear();
        environment_.reset();
    }

    // The host's events until one satisfies want (returned) or two seconds pass.
    std::optional<Event> wait_for(const std::function<bool(const Event&)>& want, std::vector<Event>* seen = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            Event e;
            if (!host_->wait_event(&e, 50'000)) continue;
            if (seen != nullptr) seen->push_back(e);
            if (want(e)) return e;
        }
        return std::nullopt;
    }

    // Lets the compositor take in what was sent (a round of events), then looks.
    testing_support::Screenshot look() {
        Event e;
        while (host_->wait_event(&e, 100'000)) {
        }
        return weston_->screenshot();
    }

    // A window of the given size filled with one colour, shown and presented whole.
    WindowId show_filled(Rect rect, uint32_t colour, std::vector<uint32_t>* pixels, bool popup = false) {
        WindowDesc desc;
        desc.rect = rect;
        desc.title = "test";
        desc.popup = popup;
        const WindowId id = host_->create_window(desc);
        pixels->assign(static_cast<size_t>(rect.width()) * rect.height(), colour);
        host_->set_show_state(id, ShowState::normal);
        const Rect whole{0, 0, rect.width(), rect.height()};
        host_->present(id, pixels->data(), rect.width(), rect.height(), rect.width(), &whole, 1);
        return id;
    }

    static std::unique_ptr<testing_support::Weston> weston_;
    static std::string reason_;
    std::unique_ptr<testing_support::PrivateEnvironment> environment_;
    std::vector<std::unique_ptr<testing_support::ScopedEnv>> env_;
    std::unique_ptr<Host> host_;
};

template <int Scale>
std::unique_ptr<testing_support::Weston> WestonSuite<Scale>::weston_;
template <int Scale>
std::string WestonSuite<Scale>::reason_;

// The rectangle of the screenshot in one colour, empty when it is nowhere.
Rect find_colour(const testing_support::Screenshot& shot, uint32_t colour) {
    Rect found;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.at(x, y) == colour) found = found.unite(Rect{x, y, x + 1, y + 1});
        }
    }
    return found;
}

constexpr uint32_t teal = 0x208080;
constexpr uint32_t plum = 0x802060;
constexpr uint32_t amber = 0xE0A020;
constexpr uint32_t slate = 0x405070;

using WaylandHostTest = WestonSuite<1>;

TEST_F(WaylandHostTest, AWindowMapsAndEachPresentReachesTheCompositor) {
    std::vector<uint32_t> pixels;
    const WindowId id = show_filled(Rect::from_size(50, 50, 120, 80), teal, &pixels);
    ASSERT_NE(id, 0u);
    // At once again, before the compositor lets the first buffer go: a second one.
    const Rect whole{0, 0, 120, 80};
    host_->present(id, pixels.data(), 120, 80, 120, &whole, 1);
    const Rect window = find_colour(look(), teal);
    ASSERT_EQ(window.width(), 120);
    ASSERT_EQ(window.height(), 80);

    // Changes in presents of their own rectangles only, going into whichever buffer the
    // compositor has let go: each buffer must catch up with what it missed.
    const Rect first = Rect::from_size(10, 10, 20, 10);
    const Rect second = Rect::from_size(60, 40, 30, 20);
    for (const auto& [part, colour] : {std::pair{first, plum}, std::pair{second, amber}}) {
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = part.left; x < part.right; ++x) pixels[static_cast<size_t>(y) * 120 + x] = colour;
        }
        host_->present(id, pixels.data(), 120, 80, 120, &part, 1);
    }
    const testing_support::Screenshot shot = look();
    EXPECT_EQ(find_colour(shot, plum), first.offset(window.left, window.top));
    EXPECT_EQ(find_colour(shot, amber), second.offset(window.left, window.top));
    // One more, into a buffer let go meanwhile, which has missed the second change.
    const Rect third = Rect::from_size(90, 5, 10, 10);
    for (int y = third.top; y < third.bottom; ++y) {
        for (int x = third.left; x < third.right; ++x) pixels[static_cast<size_t>(y) * 120 + x] = slate;
    }
    host_->present(id, pixels.data(), 120, 80, 120, &third, 1);
    // The compositor repaints only what was damaged: a menu over the whole window, gone
    // again, makes it show the buffer whole.
    std::vector<uint32_t> cover;
    const WindowId menu = show_filled(Rect::from_size(50, 50, 120, 80), 0x000000, &cover, true);
    look();
    host_->destroy_window(menu);
    const testing_support::Screenshot later = look();
    EXPECT_EQ(find_colour(later, plum), first.offset(window.left, window.top));
    EXPECT_EQ(find_colour(later, amber), second.offset(window.left, window.top));
    EXPECT_EQ(find_colour(later, slate), third.offset(window.left, window.top));

    // Hidden, it is gone from the screen; shown again, whole again.
    host_->set_show_state(id, ShowState::hidden);
    EXPECT_TRUE(find_colour(look(), teal).empty());
    host_->set_show_state(id, ShowState::normal);
    const Rect nothing{0, 0, 0, 0};
    host_->present(id, pixels.data(), 120, 80, 120, &nothing, 0);
    EXPECT_EQ(find_colour(look(), amber).width(), second.width());
}

TEST_F(WaylandHostTest, TheCompositorsConfigureIsFollowed) {
    std::vector<uint32_t> pixels;
    const WindowId id = show_filled(Rect::from_size(10, 10, 100, 60), teal, &pixels);

    // Maximised at the platform's request: the size the compositor gives comes back as
    // resized, and no maximized event echoes the platform's own change.
    host_->set_show_state(id, ShowState::maximized);
    std::vector<Event> seen;
    const auto resized = wait_for([id](const Event& e) { return e.kind == EventKind::resized && e.window == id; }, &seen);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->width, output_width);
    EXPECT_GT(resized->height, output_height / 2);
    EXPECT_LE(resized->height, output_height);
    for (const Event& e : seen) EXPECT_NE(e.kind, EventKind::maximized);

    // The platform follows; restored, it presents its own size again at once, which the
    // compositor must not take as a maximised window of the wrong size (a protocol error
    // that ends the connection).
    std::vector<uint32_t> big(static_cast<size_t>(resized->width) * resized->height, amber);
    const Rect all{0, 0, resized->width, resized->height};
    host_->set_window_rect(id, Rect::from_size(10, 10, resized->width, resized->height));
    host_->present(id, big.data(), resized->width, resized->height, resized->width, &all, 1);
    EXPECT_EQ(find_colour(look(), amber).width(), output_width);
    host_->set_show_state(id, ShowState::normal);
    host_->set_window_rect(id, Rect::from_size(10, 10, 100, 60));
    const Rect small{0, 0, 100, 60};
    host_->present(id, pixels.data(), 100, 60, 100, &small, 1);
    seen.clear();
    wait_for([](const Event&) { return false; }, &seen);
    // The platform's place for the window is its own: nothing the compositor does moves it.
    for (const Event& e : seen) {
        EXPECT_NE(e.kind, EventKind::moved);
        EXPECT_NE(e.kind, EventKind::quit);
    }
    const Rect shown = find_colour(look(), teal);
    EXPECT_EQ(shown.width(), 100);
    EXPECT_EQ(shown.height(), 60);
}

TEST_F(WaylandHostTest, APopupGoesAtItsPointInTheWindowItOpensFrom) {
    std::vector<uint32_t> window_pixels;
    const Rect parent = Rect::from_size(200, 150, 160, 120);
    show_filled(parent, teal, &window_pixels);
    const Rect parent_on_screen = find_colour(look(), teal);
    ASSERT_EQ(parent_on_screen.width(), parent.width());

    // 30 right and 20 down of the parent's top-left, in the platform's screen coordinates.
    std::vector<uint32_t> menu_pixels;
    show_filled(Rect::from_size(parent.left + 30, parent.top + 20, 50, 40), plum, &menu_pixels, true);
    const Rect menu = find_colour(look(), plum);
    EXPECT_EQ(menu, Rect::from_size(parent_on_screen.left + 30, parent_on_screen.top + 20, 50, 40));
}

TEST_F(WaylandHostTest, KeepsNoWindowAboveAndSaysSo) { EXPECT_FALSE(host_->can_keep_above()); }

// The seat as the compositor reports it (weston's headless back end has no seat:
// its events are handed to the host as its listeners would): a US keymap in a descriptor.
class WaylandSeat : public WestonSuite<1> {
protected:
    void SetUp() override {
        WestonSuite<1>::SetUp();
        if (HasFatalFailure()) return;
        host = dynamic_cast<wayland::WaylandHost*>(host_.get());
        ASSERT_NE(host, nullptr);
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ASSERT_NE(keymap, nullptr);
        char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        ASSERT_EQ(write(fd, text, size), static_cast<ssize_t>(size));
        shift_mask = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
        std::free(text);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        host->keyboard_keymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
        wl_array none;
        wl_array_init(&none);
        host->keyboard_enter(1, nullptr, &none);
    }

    // The events the host has now, without waiting.
    std::vector<Event> take() {
        std::vector<Event> events;
        Event e;
        while (host_->poll_event(&e)) events.push_back(e);
        return events;
    }

    wayland::WaylandHost* host = nullptr;
    uint32_t shift_mask = 0;
};

constexpr uint32_t evdev_a = 30;
constexpr uint32_t evdev_enter = 28;
constexpr uint32_t evdev_f1 = 59;

TEST_F(WaylandSeat, KeysGoThroughTheCompositorsKeymap) {
    struct Case {
        const char* situation;
        uint32_t key;
        bool shift;
        int virtual_key;
        const char* text;
    };
    const Case cases[] = {
        {"a letter", evdev_a, false, 'A', "a"},
        {"a letter with Shift", evdev_a, true, 'A', "A"},
        {"Return types nothing", evdev_enter, false, 0x0D, ""},
        {"F1", evdev_f1, false, 0x70, ""},
    };
    for (const Case& c : cases) {
        host->keyboard_modifiers(c.shift ? shift_mask : 0, 0, 0, 0);
        host->keyboard_key(2, c.key, WL_KEYBOARD_KEY_STATE_PRESSED);
        EXPECT_EQ(host->key_down_now(c.virtual_key), true) << c.situation;
        EXPECT_EQ(host->key_down_now(0x10), c.shift) << c.situation;
        host->keyboard_key(3, c.key, WL_KEYBOARD_KEY_STATE_RELEASED);
        const std::vector<Event> events = take();
        ASSERT_EQ(events.size(), 2u) << c.situation;
        EXPECT_EQ(events[0].kind, EventKind::key_down) << c.situation;
        EXPECT_EQ(events[0].virtual_key, c.virtual_key) << c.situation;
        EXPECT_EQ(events[0].text, c.text) << c.situation;
        EXPECT_EQ(events[0].shift, c.shift) << c.situation;
        EXPECT_FALSE(events[0].repeat) << c.situation;
        EXPECT_EQ(events[1].kind, EventKind::key_up) << c.situation;
        EXPECT_FALSE(host->key_down_now(c.virtual_key)) << c.situation;
    }
}

// A Wayland client repeats a held key itself, at the compositor's delay and rate, and stops
// at its release.
TEST_F(WaylandSeat, AHeldKeyRepeatsAtTheCompositorsRateUntilReleased) {
    host->keyboard_repeat_info(50, 100);  // 50 a second after 100 ms
    host->keyboard_key(2, evdev_a, WL_KEYBOARD_KEY_STATE_PRESSED);
    ASSERT_EQ(take().size(), 1u);
    const auto pressed = std::chrono::steady_clock::now();
    int repeats = 0;
    Event e;
    while (std::chrono::steady_clock::now() - pressed < std::chrono::milliseconds(300)) {
        if (!host_->wait_event(&e, 10'000)) continue;
        ASSERT_EQ(e.kind, EventKind::key_down);
        EXPECT_TRUE(e.repeat);
        EXPECT_EQ(e.text, "a");
        if (repeats++ == 0) {
            EXPECT_GE(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(95));
        }
    }
    // About 200 ms of repeats at 20 ms each (fewer on a loaded machine): never a burst.
    EXPECT_GE(repeats, 2);
    EXPECT_LE(repeats, 15);
    host->keyboard_key(3, evdev_a, WL_KEYBOARD_KEY_STATE_RELEASED);
    ASSERT_EQ(take().size(), 1u);
    EXPECT_FALSE(host_->wait_event(&e, 150'000)) << "a repeat after the release";
}

// The pointer as the seat reports it, in the surface's logical pixels: the runtime's own.
TEST_F(WaylandSeat, ThePointerIsInWindowCoordinatesAndItsButtonsAreTold) {
    std::vector<uint32_t> pixels;
    const WindowId id = show_filled(Rect::from_size(40, 40, 100, 60), teal, &pixels);
    wl_surface* surface = host->surface_of(id);
    ASSERT_NE(surface, nullptr);
    take();
    host->pointer_enter(5, surface, wl_fixed_from_double(10.75), wl_fixed_from_double(20.25));
    std::vector<Event> events = take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::mouse_move);
    EXPECT_EQ(events[0].window, id);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, 20);
    // Held and dragged past the window's edge: the coordinates go below 0, rounded down.
    host->pointer_button(6, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    EXPECT_TRUE(host->key_down_now(0x01));
    host->pointer_motion(wl_fixed_from_double(-0.5), wl_fixed_from_double(3));
    host->pointer_button(7, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    EXPECT_FALSE(host->key_down_now(0x01));
    events = take();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, EventKind::button_down);
    EXPECT_EQ(events[0].button, MouseButton::left);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[1].kind, EventKind::mouse_move);
    EXPECT_EQ(events[1].x, -1);
    EXPECT_EQ(events[1].y, 3);
    EXPECT_EQ(events[2].kind, EventKind::button_up);

    struct Case {
        uint32_t button;
        std::optional<MouseButton> expected;
        int virtual_key;
    };
    const Case cases[] = {{BTN_LEFT, MouseButton::left, 0x01},
                          {BTN_RIGHT, MouseButton::right, 0x02},
                          {BTN_MIDDLE, MouseButton::middle, 0x04},
                          {BTN_SIDE, std::nullopt, 0}};
    for (const Case& c : cases) {
        host->pointer_button(8, c.button, WL_POINTER_BUTTON_STATE_PRESSED);
        if (c.virtual_key != 0) {
            EXPECT_TRUE(host->key_down_now(c.virtual_key)) << c.button;
        }
        host->pointer_button(9, c.button, WL_POINTER_BUTTON_STATE_RELEASED);
        events = take();
        if (!c.expected) {
            EXPECT_TRUE(events.empty()) << c.button;
            continue;
        }
        ASSERT_EQ(events.size(), 2u) << c.button;
        EXPECT_EQ(events[0].button, *c.expected) << c.button;
        EXPECT_EQ(events[1].button, *c.expected) << c.button;
    }
    // Gone from the window, the pointer tells it nothing.
    host->pointer_leave(surface);
    host->pointer_motion(wl_fixed_from_double(5), wl_fixed_from_double(5));
    EXPECT_TRUE(take().empty());
}

using WaylandHostAtScale2 = WestonSuite<2>;

// On a 2x output each runtime pixel is a 2 x 2 square, drawn by the host: the compositor
// shows the buffer as it is.
TEST_F(WaylandHostAtScale2, TheWindowIsEnlargedByTheHostAndShownCrisp) {
    std::vector<uint32_t> pixels;
    const WindowId id = show_filled(Rect::from_size(20, 20, 60, 40), teal, &pixels);
    pixels[0] = amber;  // the top-left runtime pixel
    const Rect whole{0, 0, 60, 40};
    host_->present(id, pixels.data(), 60, 40, 60, &whole, 1);
    const testing_support::Screenshot shot = look();
    const Rect window = find_colour(shot, teal).unite(find_colour(shot, amber));
    EXPECT_EQ(window.width(), 120);
    EXPECT_EQ(window.height(), 80);
    EXPECT_EQ(find_colour(shot, amber), Rect::from_size(window.left, window.top, 2, 2));
}

}  // namespace
}  // namespace platform::host

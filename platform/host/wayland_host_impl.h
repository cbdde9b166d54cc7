// What the Wayland host's files share: the host class and its per-window records. Only the
// wayland_*.cpp files include it.
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/host/host.h"
#include "platform/host/host_clock.h"
#include "platform/host/scale.h"
#include "platform/host/system_audio.h"
#include "platform/host/wayland_activation.h"
#include "platform/host/wayland_clipboard.h"
#include "platform/host/wayland_host.h"
#include "platform/host/wayland_scale.h"
#include "platform/host/wayland_text_input.h"
#include "platform/host/xkb_keys.h"
#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::host::wayland {

// A buffer the compositor has not released yet is never drawn into: a present takes another,
// and only past this many does it wait for one.
inline constexpr int max_buffers = 3;

class WaylandHost;

// One wl_shm buffer of a window, device pixels (the window's size times its draw scale).
struct Buffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int width = 0;
    int height = 0;
    bool busy = false;  // attached and not yet released
    // What changed in the window (runtime pixels) since this buffer last took the changes:
    // a present copies them too, so each buffer shows the whole window when attached.
    std::vector<Rect> stale;
    bool all_stale = true;
};

struct HostWindow {
    WaylandHost* host = nullptr;
    WindowId id = 0;
    wl_surface* surface = nullptr;
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    xdg_popup* popup = nullptr;
    wp_viewport* viewport = nullptr;
    wp_fractional_scale_v1* fractional = nullptr;
    // Where the platform believes the window is (runtime pixels, screen coordinates): a
    // Wayland client is never told where its windows are, so this stays as asked.
    Rect rect;
    std::string title;
    ShowState state = ShowState::hidden;
    bool is_popup = false;
    WindowId owner = 0;         // a dialog's owner: set_parent
    WindowId popup_parent = 0;  // a popup's parent surface, the window that had the last press
    bool modal = false;
    bool configured = false;  // its role's first configure came: it may show a buffer
    // A configure is acknowledged with the first present that fits it (a maximised window
    // must show the size it was given), so that no buffer contradicts the state acknowledged.
    uint32_t configure_serial = 0;
    bool ack_pending = false;
    bool acked_maximized = false;
    int configures = 0;  // how many have come, for a wait on the next
    // The last configure's states, as the compositor sent them.
    bool maximized = false;
    bool activated = false;
    // A configure on its way: applied at the xdg_surface configure that ends it.
    int pending_width = 0;
    int pending_height = 0;
    bool pending_maximized = false;
    bool pending_activated = false;
    // The scale: the outputs the surface is on, or the compositor's fractional preference.
    std::vector<wl_output*> outputs;
    int preferred_120ths = 0;  // 0 until the compositor says
    WaylandScale scale;
    int buffer_count = 0;
    Buffer buffers[max_buffers];
};

struct Output {
    WaylandHost* host = nullptr;
    wl_output* output = nullptr;
    uint32_t name = 0;
    int scale = 1;
    int width = 0;  // the current mode, device pixels
    int height = 0;
};

class WaylandHost final : public Host {
public:
    WaylandHost(wl_display* display, int wake_read, int wake_write);
    ~WaylandHost() override;

    bool start(std::string* error);

    const char* name() const override { return "wayland"; }
    int64_t wall_clock_us() override { return read_clock_us(CLOCK_REALTIME); }
    int64_t monotonic_us() override { return monotonic_now_us(); }

    WindowId create_window(const WindowDesc& desc) override;
    void destroy_window(WindowId window) override;
    void set_window_rect(WindowId window, const Rect& rect) override;
    void set_show_state(WindowId window, ShowState state) override;
    void set_title(WindowId window, const std::string& title) override;
    void set_topmost(WindowId window, bool topmost) override { (void)window, (void)topmost; }
    void raise_window(WindowId window) override { (void)window; }
    void set_modal(WindowId window, bool modal) override;
    bool begin_move_resize(WindowId window, MoveResize how, Point press) override;
    void present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                 const Rect* rects, int count) override;

    bool poll_event(Event* event) override;
    bool wait_event(Event* event, int64_t timeout_us) override;
    void wake() override;

    Rect screen_rect() override;
    Rect work_area() override { return screen_rect(); }
    bool key_down_now(int virtual_key) override;
    void beep() override {}
    bool manages_windows() override { return true; }
    bool can_keep_above() override { return false; }
    void watch_fd(int fd) override {
        if (fd >= 0 && watched_fds_.size() < max_watched) watched_fds_.push_back(fd);
        watched_ready_ = true;  // not polled yet
    }
    bool take_watched_ready() override { return std::exchange(watched_ready_, false); }
    std::string clipboard_text() override { return clipboard_ != nullptr ? clipboard_->text() : std::string(); }
    void set_clipboard_text(const std::string& text) override {
        if (clipboard_ != nullptr) clipboard_->set_text(text, input_serial_);
    }
    // The caret goes as it comes: a surface's logical pixels are the window's.
    void set_text_input(WindowId window, bool active, const Rect& caret) override {
        if (text_input_ != nullptr) text_input_->set_active(surface_of(window), active, caret);
    }
    AudioOutput* audio() override { return audio_.get(); }

    // The listeners' entry points (wayland_host.cpp, wayland_window.cpp, wayland_input.cpp).
    void add_global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void remove_global(uint32_t name);
    void output_changed(Output& output);
    void toplevel_configure(HostWindow& window, int width, int height, wl_array* states);
    void toplevel_close(HostWindow& window) { push(EventKind::close, window.id); }
    void surface_configure(HostWindow& window, uint32_t serial);
    void popup_done(HostWindow& window);
    void surface_outputs_changed(HostWindow& window);
    void preferred_scale(HostWindow& window, uint32_t scale_120ths);
    void seat_capabilities(uint32_t capabilities);
    void pointer_enter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    void pointer_leave(wl_surface* surface);
    void pointer_motion(wl_fixed_t x, wl_fixed_t y);
    void pointer_button(uint32_t serial, uint32_t button, uint32_t state);
    void keyboard_keymap(uint32_t format, int fd, uint32_t size);
    void keyboard_enter(uint32_t serial, wl_surface* surface, wl_array* keys);
    void keyboard_leave();
    void keyboard_key(uint32_t serial, uint32_t key, uint32_t state);
    void keyboard_modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void keyboard_repeat_info(int32_t rate, int32_t delay);

    // The surface the compositor's events name for a window, null for none.
    wl_surface* surface_of(WindowId window) {
        HostWindow* w = find(window);
        return w != nullptr ? w->surface : nullptr;
    }

private:
    Event& push(EventKind kind, WindowId window) {
        Event& e = pending_.emplace_back();
        e.kind = kind;
        e.window = window;
        return e;
    }
    HostWindow* find(WindowId window);
    HostWindow* find(wl_surface* surface);
    bool lost();
    bool dispatch_pending();
    void flush();
    void drain_wake_pipe();
    int64_t next_deadline(int64_t deadline) const;

    void show_role(HostWindow& window);
    void hide_role(HostWindow& window);
    void show_popup(HostWindow& window);
    void ask_attention(HostWindow& window);
    void text_committed(wl_surface* surface, const std::string& text);
    void await_first_configure(HostWindow& window);
    void await_configure(HostWindow& window, int seen);
    bool ack_for_present(HostWindow& window, int width, int height);
    void apply_scale(HostWindow& window);
    WindowId grab_window() const;

    Buffer* take_buffer(HostWindow& window, int width, int height);
    bool make_buffer(Buffer& buffer, int width, int height);
    static void release_buffer(Buffer& buffer);
    void copy_to_buffer(const HostWindow& window, Buffer& buffer, const uint32_t* pixels, int stride,
                        const Rect& part);

    void load_cursor();
    void show_cursor(uint32_t serial);
    void release_cursor();
    void release_idle_cursor();

    void release_keyboard();
    bool ensure_keymap();
    void ensure_compose();
    void key_event(uint32_t code, bool press, bool repeat);
    void take_modifiers(Event& e);
    void repeat_due();

    wl_display* display_;
    int wake_read_;
    int wake_write_;
    int deadline_timer_ = -1;
    static constexpr size_t max_watched = 4;
    std::vector<int> watched_fds_;
    bool watched_ready_ = true;
    bool lost_reported_ = false;
    bool quit_pending_ = false;

    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wm_base_ = nullptr;
    wl_seat* seat_ = nullptr;
    uint32_t seat_name_ = 0;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractional_manager_ = nullptr;
    wl_data_device_manager* data_device_manager_ = nullptr;
    zwp_text_input_manager_v3* text_input_manager_ = nullptr;
    xdg_activation_v1* activation_manager_ = nullptr;
    // Made once the seat is known (after start()'s round trips); each does nothing when its
    // global is not offered.
    std::unique_ptr<WaylandClipboard> clipboard_;
    std::unique_ptr<WaylandTextInput> text_input_;
    std::unique_ptr<WaylandActivation> activation_;
    std::vector<std::unique_ptr<Output>> outputs_;
    int forced_scale_ = 0;  // HOROVANE_SCALE, 0 when not given

    wl_pointer* pointer_ = nullptr;
    wl_surface* pointer_surface_ = nullptr;
    Point pointer_at_{};  // surface coordinates
    uint32_t buttons_down_ = 0;  // left 1, right 2, middle 4
    wl_cursor_theme* cursor_theme_ = nullptr;
    wl_cursor* arrow_ = nullptr;
    wl_surface* cursor_surface_ = nullptr;
    int cursor_scale_ = 0;
    int64_t pointer_left_us_ = 0;

    // The latest press (of a button or a key) and its serial, which a popup's grab names,
    // and the latest button's, which a move or a resize names.
    uint32_t press_serial_ = 0;
    uint32_t button_serial_ = 0;
    WindowId press_window_ = 0;
    // The latest input event's serial (a key, a button, the keyboard's arrival), which the
    // clipboard and activation name to show the user asked.
    uint32_t input_serial_ = 0;

    wl_keyboard* keyboard_ = nullptr;
    wl_surface* keyboard_surface_ = nullptr;
    int keymap_fd_ = -1;  // the compositor's keymap, not compiled yet
    uint32_t keymap_size_ = 0;
    uint32_t modifiers_[4] = {};  // depressed, latched, locked, group, as last told
    XkbFunctions kb_{};
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* key_state_ = nullptr;
    bool compose_tried_ = false;
    xkb_compose_table* compose_table_ = nullptr;
    xkb_compose_state* compose_state_ = nullptr;
    std::bitset<256> keys_down_;  // xkb key codes
    int32_t repeat_rate_ = 25;    // per second; 0 turns repeat off
    int32_t repeat_delay_ms_ = 600;
    uint32_t repeat_code_ = 0;    // 0: no key repeats
    int64_t repeat_due_us_ = -1;

    WindowId next_id_ = 1;
    std::map<WindowId, HostWindow> windows_;
    std::deque<Event> pending_;
    std::unique_ptr<AudioOutput> audio_ = create_system_audio();
};

}  // namespace platform::host::wayland

// What the screen host's files share: the host class, its per-window records and the small
// X helpers. Only the x11_*.cpp files include it.
#pragma once

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_clock.h"
#include "platform/host/pixel_format.h"
#include "platform/host/scale.h"
#include "platform/host/system_audio.h"
#include "platform/host/x11_host.h"
#include "platform/host/x11_input_method.h"
#include "platform/host/x11_keyboard_library.h"

namespace platform::host::x11 {

// Below this many bytes a present goes through the socket: nothing comes back for it, where
// a shared-memory put would need its completion reported (a wake-up of its own).
inline constexpr size_t shm_threshold_bytes = 64 * 1024;
// A window's segment goes when no large present has used it for this long.
inline constexpr int64_t shm_idle_us = 2'000'000;
// A change this long after the window's last present goes from its segment with no
// completion asked (see present()).
inline constexpr int64_t quiet_present_us = 250'000;
// Busy loops that never wait still hear the server this often.
inline constexpr int64_t busy_read_interval_us = 8'000;
// How long the answer to whether a window manager runs holds.
inline constexpr int64_t wm_check_lifetime_us = 50'000;
// How long another program may take over one step of a clipboard transfer (an answer, a
// piece), either way.
inline constexpr int64_t clipboard_wait_us = 500'000;
// A named input method whose server is not there is looked for again after this long.
inline constexpr int64_t input_method_retry_interval_us = 30'000'000;
// Larger texts go in pieces of this size (INCR), so that no request comes near the server's
// limit and the other program is not handed one huge property.
inline constexpr size_t clipboard_piece_bytes = 256 * 1024;
// Beyond this the clipboard is taken as holding no text: no paste is that large.
inline constexpr size_t clipboard_max_bytes = 64 * 1024 * 1024;

// Our clipboard on its way to another program in pieces: the next goes when it has
// deleted the last one.
struct OutgoingTransfer {
    xcb_window_t requestor = 0;
    xcb_atom_t property = 0;
    xcb_atom_t type = 0;
    std::string data;
    size_t sent = 0;
    int64_t deadline_us = 0;
};

// Positions (or sizes) the platform asked for that the window system has yet to report
// back. A report that matches one is the echo of the platform's own request, not news;
// an echo that never comes (the request changed nothing) expires.
class EchoList {
public:
    void expect(int a, int b, int64_t now_us) {
        prune(now_us);
        if (entries_.size() == max_entries) entries_.pop_front();
        entries_.push_back({a, b, now_us + lifetime_us});
    }

    // A change from outside supersedes every request still on its way.
    void clear() { entries_.clear(); }

    // True if (a, b) was asked for: forgets it and every request made before it.
    bool take(int a, int b, int64_t now_us) {
        prune(now_us);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->a == a && it->b == b) {
                entries_.erase(entries_.begin(), it + 1);
                return true;
            }
        }
        return false;
    }

private:
    struct Entry {
        int a;
        int b;
        int64_t expires_us;
    };
    static constexpr size_t max_entries = 16;
    static constexpr int64_t lifetime_us = 2'000'000;

    void prune(int64_t now_us) {
        while (!entries_.empty() && entries_.front().expires_us < now_us) entries_.pop_front();
    }

    std::deque<Entry> entries_;
};

enum Atom {
    WM_PROTOCOLS,
    WM_DELETE_WINDOW,
    WM_STATE,
    WM_CHANGE_STATE,
    WM_CLIENT_MACHINE,
    _NET_WM_PING,
    _NET_WM_STATE,
    _NET_WM_STATE_ABOVE,
    _NET_WM_STATE_HIDDEN,
    _NET_WM_STATE_SKIP_TASKBAR,
    _NET_WM_STATE_MODAL,
    _NET_WM_STATE_MAXIMIZED_VERT,
    _NET_WM_STATE_MAXIMIZED_HORZ,
    _NET_WM_ICON,
    _NET_WM_NAME,
    _NET_WM_PID,
    _NET_WM_WINDOW_TYPE,
    _NET_WM_WINDOW_TYPE_NORMAL,
    _NET_WM_WINDOW_TYPE_POPUP_MENU,
    _NET_WM_WINDOW_TYPE_DIALOG,
    _NET_WM_MOVERESIZE,
    _NET_SUPPORTING_WM_CHECK,
    _NET_SUPPORTED,
    _NET_WORKAREA,
    _NET_ACTIVE_WINDOW,
    _MOTIF_WM_HINTS,
    UTF8_STRING,
    CLIPBOARD,
    TARGETS,
    MULTIPLE,
    TIMESTAMP,
    ATOM_PAIR,
    TEXT,
    INCR,
    _HOROVANE_SELECTION,
    atom_count
};

inline constexpr const char* atom_names[atom_count] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_STATE",
    "WM_CHANGE_STATE",
    "WM_CLIENT_MACHINE",
    "_NET_WM_PING",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_MODAL",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_ICON",
    "_NET_WM_NAME",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_MOVERESIZE",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_SUPPORTED",
    "_NET_WORKAREA",
    "_NET_ACTIVE_WINDOW",
    "_MOTIF_WM_HINTS",
    "UTF8_STRING",
    "CLIPBOARD",
    "TARGETS",
    "MULTIPLE",
    "TIMESTAMP",
    "ATOM_PAIR",
    "TEXT",
    "INCR",
    "_HOROVANE_SELECTION",
};

inline constexpr uint32_t iconic_state = 3;
inline constexpr uint32_t normal_state = 1;

// A shared-memory segment of a window: at scale 1 the runtime's framebuffer itself, which
// the platform then draws into directly (framebuffer), or else a staging area that a present
// packs the changed parts into, enlarged, each as an image of its own.
struct SharedImage {
    xcb_shm_seg_t segment = 0;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int width = 0;   // of the framebuffer
    int height = 0;
    bool busy = false;         // the server may still be reading it
    bool unconfirmed = false;  // its last put asked no completion (see confirm_read())
    bool framebuffer = false;  // the platform's framebuffer lives here: kept while the window is
    int64_t used_us = 0;
    int64_t presented_us = 0;  // the last present of the window, by any way
};

struct HostWindow {
    xcb_window_t parent = 0;  // the root until a window manager takes the window in
    Rect rect;                // the outer frame where the platform believes it is
    ShowState state = ShowState::hidden;
    bool popup = false;
    bool topmost = false;
    bool maximized = false;  // what _NET_WM_STATE says: an iconified window stays maximised
    // Maximised by the window manager, which then places it: the platform's own rectangle
    // for it is not asked of the server.
    bool placed_by_manager = false;
    xcb_window_t owner = 0;  // a dialog's owner (WM_TRANSIENT_FOR), 0 for none
    bool modal = false;
    bool mapped = false;
    bool urgent = false;     // shown while the user was busy elsewhere, not yet focused
    EchoList positions;
    EchoList sizes;
    SharedImage image;
};

template <typename Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

template <typename Reply>
Freed<Reply> take(Reply* reply) {
    return {reply};
}

inline void free_event(xcb_generic_event_t* event) { std::free(event); }

// The keyboard extension, for its one request made before its library is loaded.
extern xcb_extension_t keyboard_extension;

// The theme's arrow, or XCB_NONE (the root's cursor shows) without the theme's library.
xcb_cursor_t load_theme_arrow(xcb_connection_t* c, xcb_screen_t* screen);

inline bool all_ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

class X11Host final : public Host {
public:
    X11Host(xcb_connection_t* connection, const X11Options& options, int wake_read, int wake_write);
    ~X11Host() override;

    bool start(std::string* error);

    const char* name() const override { return "x11"; }
    int64_t wall_clock_us() override { return read_clock_us(CLOCK_REALTIME); }
    int64_t monotonic_us() override { return monotonic_now_us(); }

    WindowId create_window(const WindowDesc& desc) override;
    void destroy_window(WindowId window) override;
    void set_window_rect(WindowId window, const Rect& rect) override;
    void set_show_state(WindowId window, ShowState state) override;
    void set_title(WindowId window, const std::string& title) override;
    void set_topmost(WindowId window, bool topmost) override;
    void raise_window(WindowId window) override;
    void set_modal(WindowId window, bool modal) override;
    bool begin_move_resize(WindowId window, MoveResize how, Point press) override;
    void present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                 const Rect* rects, int count) override;
    uint32_t* framebuffer(WindowId window, int width, int height) override;
    void before_draw(WindowId window) override;

    bool poll_event(Event* event) override;
    bool wait_event(Event* event, int64_t timeout_us) override;
    void wake() override;

    Rect screen_rect() override;
    Rect work_area() override;
    bool key_down_now(int virtual_key) override;
    void beep() override;
    bool manages_windows() override;
    void set_icon(WindowId window, const uint32_t* pixels, int width, int height) override;
    void set_still_icon(WindowId window, const std::vector<IconImage>& images) override;
    bool pointer_position(Point* screen) override;
    void focus_window(WindowId window) override;
    void watch_fd(int fd) override {
        if (fd >= 0 && watched_fds_.size() < max_watched) watched_fds_.push_back(fd);
        watched_ready_ = true;  // not polled yet
    }
    bool take_watched_ready() override { return std::exchange(watched_ready_, false); }
    std::string clipboard_text() override;
    void set_clipboard_text(const std::string& text) override;
    void set_text_input(WindowId window, bool active, const Rect& caret) override;
    AudioOutput* audio() override { return audio_.get(); }

private:
    xcb_atom_t atom(Atom which) const { return atoms_[which]; }
    bool lost();
    HostWindow* find(WindowId window);
    void set_property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format,
                      uint32_t count, const void* data) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, property, type, static_cast<uint8_t>(format),
                            count, data);
    }
    void write_wm_hints(xcb_window_t window, bool iconic, bool urgent = false);
    void write_net_state(xcb_window_t window, const HostWindow& entry);
    void tell_maximized(xcb_window_t window, HostWindow& entry, bool maximized);
    void send_to_root(xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2 = 0,
                      uint32_t d3 = 1, uint32_t d4 = 0);
    bool manager_offers(Atom feature);
    bool window_maximized(xcb_window_t window);
    void check_maximized(WindowId window, HostWindow& entry);
    void follow_frame(WindowId window, HostWindow& entry, xcb_window_t frame);
    bool window_iconic(xcb_window_t window);
    xcb_window_t supporting_wm_check(xcb_window_t window);

    bool take_quit(Event* event);
    bool take_queued(Event* event);
    xcb_generic_event_t* next_queued_raw();
    bool read_connection();
    void translate(xcb_generic_event_t* raw);
    void translate_configure(const xcb_configure_notify_event_t& configure, bool synthetic);
    void translate_key(const xcb_key_press_event_t& key, bool press, bool from_input_method = false);
    InputMethod* input_method_for_text();
    void close_input_method();
    void close_idle_input_method();
    void translate_xkb(xcb_generic_event_t* raw);
    void check_iconic(WindowId window, HostWindow& entry);
    bool note_completion(const xcb_generic_event_t* raw);
    void answer_selection_request(const xcb_selection_request_event_t& request);
    bool convert_clipboard(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    bool convert_clipboard_pairs(xcb_window_t requestor, xcb_atom_t property);
    bool send_selection_piece(const xcb_property_notify_event_t& property);
    void end_transfer(std::vector<OutgoingTransfer>::iterator transfer);
    bool read_selection_property(std::string* data, xcb_atom_t* type);
    bool read_selection_pieces(std::string* data, xcb_atom_t* type, int64_t deadline_us);
    xcb_generic_event_t* wait_raw(int64_t deadline_us);

    // The modifier keys an input event's state says were held.
    void take_modifiers(Event& e, uint16_t state) {
        input_state_ = state;
        e.shift = (state & XCB_MOD_MASK_SHIFT) != 0;
        e.control = (state & XCB_MOD_MASK_CONTROL) != 0;
        e.alt = (state & XCB_MOD_MASK_1) != 0;
    }
    void use_keyboard_extension();
    bool load_keyboard();
    void release_keyboard();
    bool ensure_keymap();
    void ensure_compose();
    int virtual_key_of(xkb_state* state, xcb_keycode_t code);
    bool modifier_down(int virtual_key);

    void present_from_framebuffer(SharedImage& image, xcb_window_t window, const std::vector<Rect>& parts,
                                  bool completion);
    void present_staged(HostWindow& entry, xcb_window_t window, const uint32_t* pixels, int stride,
                        const std::vector<Rect>& parts, bool completion);
    void present_socket(xcb_window_t window, const uint32_t* pixels, int stride, const std::vector<Rect>& parts);
    void write_device_rows(const uint32_t* from, int stride, int width, int rows, uint8_t* dst);
    void wait_until_read(SharedImage& image);
    void confirm_read(SharedImage& image, bool soon);
    int choose_screen_scale(xcb_get_property_cookie_t resources);
    Rect device_work_area(const Rect& screen);
    // Runtime pixels to the screen's and back (see scale.h).
    Rect device(const Rect& r) const { return to_device(r, scale_); }
    int runtime(int device_coordinate) const { return to_runtime(device_coordinate, scale_); }
    bool attach_segment(SharedImage& image, size_t bytes);
    bool ensure_staging(SharedImage& image, size_t bytes);
    void release_image(SharedImage& image);
    void drain_wake_pipe();
    bool arm_deadline(int64_t deadline_us);

    xcb_connection_t* c_;
    X11Options options_;
    int wake_read_;
    int wake_write_;
    // A poll timeout near a second long is allowed a millisecond of slack by the kernel; a
    // timer descriptor wakes within the system's latency, so the second hand moves on time.
    int deadline_timer_ = -1;
    bool deadline_armed_ = false;
    static constexpr size_t max_watched = 4;
    std::vector<int> watched_fds_;
    bool watched_ready_ = true;
    int64_t wm_checked_us_ = -1;  // when manages_windows() last asked the server
    bool wm_running_ = false;
    int64_t supported_checked_us_ = -1;  // when the manager's _NET_SUPPORTED was last read
    std::vector<xcb_atom_t> supported_;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t helper_ = 0;  // owns the clipboard and receives its transfers
    xcb_gcontext_t gc_ = 0;
    xcb_cursor_t cursor_ = XCB_NONE;
    xcb_atom_t atoms_[atom_count] = {};
    int scale_ = 1;  // device pixels on a side of one runtime pixel
    PixelFormat format_;  // the screen's, when the framebuffer's pixels cannot go as they are
    int screen_width_ = 0;
    int screen_height_ = 0;
    uint8_t randr_event_ = 0;  // 0: no RandR
    uint8_t shm_event_ = 0;
    bool shm_usable_ = false;
    // The keyboard, loaded at the first key: until then the modifiers are those the last
    // input event carried.
    uint16_t input_state_ = 0;
    bool keyboard_tried_ = false;
    const KeyboardLibrary* kb_ = nullptr;  // null until loaded, or when it could not be
    uint8_t xkb_event_ = 0;
    int32_t keyboard_device_ = -1;
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* key_state_ = nullptr;  // the server's, as its reports tell it
    xkb_state* event_state_ = nullptr;  // what one key event's own state field says
    // Until the server first reports a change of state, each key goes by its own state
    // field: keys read before the reports were asked for may predate the state fetched.
    bool keys_by_event_state_ = false;
    bool keymap_stale_ = true;
    bool compose_tried_ = false;
    xkb_compose_table* compose_table_ = nullptr;
    xkb_compose_state* compose_state_ = nullptr;
    std::bitset<256> keys_down_;
    std::unique_ptr<InputMethod> input_method_;  // open while a text field needs it
    int64_t input_method_retry_us_ = 0;          // when a missing server may be looked for again
    InputMethodArrivals input_method_arrivals_;  // a late server ends that wait
    int64_t text_focus_left_us_ = 0;             // when the last text field let the focus go
    xcb_timestamp_t last_time_ = XCB_CURRENT_TIME;
    std::string clipboard_;
    xcb_timestamp_t clipboard_time_ = XCB_CURRENT_TIME;  // when it was taken, for TIMESTAMP
    bool owns_clipboard_ = false;
    static constexpr size_t max_transfers = 4;
    std::vector<OutgoingTransfer> transfers_;
    bool quit_pending_ = false;
    bool lost_reported_ = false;
    int64_t last_read_us_ = 0;
    std::map<WindowId, HostWindow> windows_;
    std::deque<Event> pending_;
    std::deque<xcb_generic_event_t*> deferred_;  // read while waiting for something else
    std::vector<Rect> present_parts_;  // a present's rectangles, kept so that a second allocates nothing
    WindowId focused_ = 0;
    bool shown_a_window_ = false;  // the first one, at start, is the user's own doing
    std::unique_ptr<AudioOutput> audio_ = create_system_audio();
};

}  // namespace platform::host::x11


// The host for a real screen on one xcb connection. Windows are undecorated X windows the
// platform paints whole, frame included. Waiting blocks in ppoll() on the connection, a
// self-pipe and the settings watch; the connection is read once per wake-up, and a present
// asks for nothing back unless it goes through shared memory.
#include "platform/host/x11_host.h"

#define explicit explicit_  // xkb.h names a member "explicit"
#include <xcb/xkb.h>
#undef explicit
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <vector>

#include "platform/host/system_audio.h"
#include "platform/host/x11_keys.h"

namespace platform::host {

namespace {

int64_t read_clock_us(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

int64_t monotonic_now_us() { return read_clock_us(CLOCK_MONOTONIC); }

// Below this many bytes a present goes through the socket: nothing comes back for it, where
// a shared-memory put would need its completion reported (a wake-up of its own).
constexpr size_t shm_threshold_bytes = 64 * 1024;
// A window's segment goes when no large present has used it for this long.
constexpr int64_t shm_idle_us = 2'000'000;
// Busy loops that never wait still hear the server this often.
constexpr int64_t busy_read_interval_us = 8'000;
// How long the answer to whether a window manager runs holds.
constexpr int64_t wm_check_lifetime_us = 50'000;
// How long a read of another program's clipboard may take.
constexpr int64_t clipboard_wait_us = 500'000;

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
    _NET_WM_STATE_MAXIMIZED_VERT,
    _NET_WM_STATE_MAXIMIZED_HORZ,
    _NET_WM_ICON,
    _NET_WM_NAME,
    _NET_WM_PID,
    _NET_WM_WINDOW_TYPE,
    _NET_WM_WINDOW_TYPE_NORMAL,
    _NET_WM_WINDOW_TYPE_POPUP_MENU,
    _NET_SUPPORTING_WM_CHECK,
    _NET_WORKAREA,
    _NET_ACTIVE_WINDOW,
    _MOTIF_WM_HINTS,
    UTF8_STRING,
    CLIPBOARD,
    TARGETS,
    TEXT,
    _HOROVANE_SELECTION,
    atom_count
};

constexpr const char* atom_names[atom_count] = {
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
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_ICON",
    "_NET_WM_NAME",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WORKAREA",
    "_NET_ACTIVE_WINDOW",
    "_MOTIF_WM_HINTS",
    "UTF8_STRING",
    "CLIPBOARD",
    "TARGETS",
    "TEXT",
    "_HOROVANE_SELECTION",
};

constexpr uint32_t iconic_state = 3;
constexpr uint32_t normal_state = 1;

// One shared-memory segment a window's presents are copied into.
struct SharedImage {
    xcb_shm_seg_t segment = 0;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int width = 0;
    int height = 0;
    bool busy = false;  // the server may still be reading it
    int64_t used_us = 0;
};

struct HostWindow {
    xcb_window_t parent = 0;  // the root until a window manager takes the window in
    Rect rect;                // the outer frame where the platform believes it is
    ShowState state = ShowState::hidden;
    bool popup = false;
    bool topmost = false;
    bool maximized = false;  // what _NET_WM_STATE says: an iconified window stays maximised
    bool mapped = false;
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

void free_event(xcb_generic_event_t* event) { std::free(event); }

std::string latin1_to_utf8(const char* data, size_t size) {
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8_to_latin1(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t code = c;
        size_t length = 1;
        if (c >= 0xF0) length = 4, code = c & 0x07;
        else if (c >= 0xE0) length = 3, code = c & 0x0F;
        else if (c >= 0xC0) length = 2, code = c & 0x1F;
        for (size_t k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out += code <= 0xFF ? static_cast<char>(code) : '?';
        i += length;
    }
    return out;
}

bool all_ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Typed characters only: the control characters a key makes (Return, Backspace, Ctrl+A)
// are key presses, not text.
std::string printable(const char* utf8) {
    std::string out;
    for (const char* p = utf8; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != 0x7F) out += *p;
    }
    return out;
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
    void present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                 const Rect* rects, int count) override;

    bool poll_event(Event* event) override;
    bool wait_event(Event* event, int64_t timeout_us) override;
    void wake() override;

    Rect screen_rect() override;
    Rect work_area() override;
    bool key_down_now(int virtual_key) override;
    void beep() override;
    bool manages_windows() override;
    void set_icon(WindowId window, const uint32_t* pixels, int width, int height) override;
    bool pointer_position(Point* screen) override;
    void focus_window(WindowId window) override;
    void watch_fd(int fd) override {
        if (fd >= 0 && watched_fds_.size() < max_watched) watched_fds_.push_back(fd);
    }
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
    void write_wm_hints(xcb_window_t window, bool iconic);
    void write_net_state(xcb_window_t window, const HostWindow& entry);
    void tell_maximized(xcb_window_t window, HostWindow& entry, bool maximized);
    void send_to_root(xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2 = 0);
    bool window_iconic(xcb_window_t window);
    xcb_window_t supporting_wm_check(xcb_window_t window);

    bool take_quit(Event* event);
    bool take_queued(Event* event);
    xcb_generic_event_t* next_queued_raw();
    bool read_connection();
    void translate(xcb_generic_event_t* raw);
    void translate_configure(const xcb_configure_notify_event_t& configure, bool synthetic);
    void translate_key(const xcb_key_press_event_t& key, bool press);
    void translate_xkb(xcb_generic_event_t* raw);
    void check_iconic(WindowId window, HostWindow& entry);
    bool note_completion(const xcb_generic_event_t* raw);
    void answer_selection_request(const xcb_selection_request_event_t& request);
    xcb_generic_event_t* wait_raw(int64_t deadline_us);

    bool ensure_keymap();
    void ensure_compose();
    int virtual_key_of(xcb_keycode_t code);

    void present_shared(HostWindow& entry, xcb_window_t window, const uint32_t* pixels, int width, int height,
                        int stride, const std::vector<Rect>& parts);
    void present_socket(xcb_window_t window, const uint32_t* pixels, int stride, const std::vector<Rect>& parts);
    bool ensure_image(SharedImage& image, int width, int height);
    void release_image(SharedImage& image);
    void drain_wake_pipe();

    xcb_connection_t* c_;
    X11Options options_;
    int wake_read_;
    int wake_write_;
    static constexpr size_t max_watched = 4;
    std::vector<int> watched_fds_;
    int64_t wm_checked_us_ = -1;  // when manages_windows() last asked the server
    bool wm_running_ = false;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t helper_ = 0;  // owns the clipboard and receives its transfers
    xcb_gcontext_t gc_ = 0;
    xcb_cursor_t cursor_ = XCB_NONE;
    xcb_atom_t atoms_[atom_count] = {};
    int screen_width_ = 0;
    int screen_height_ = 0;
    uint8_t randr_event_ = 0;  // 0: no RandR
    uint8_t shm_event_ = 0;
    bool shm_usable_ = false;
    uint8_t xkb_event_ = 0;
    int32_t keyboard_device_ = -1;
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* key_state_ = nullptr;
    bool keymap_stale_ = true;
    bool compose_tried_ = false;
    xkb_compose_table* compose_table_ = nullptr;
    xkb_compose_state* compose_state_ = nullptr;
    std::bitset<256> keys_down_;
    xcb_timestamp_t last_time_ = XCB_CURRENT_TIME;
    std::string clipboard_;
    bool owns_clipboard_ = false;
    bool quit_pending_ = false;
    bool lost_reported_ = false;
    int64_t last_read_us_ = 0;
    std::map<WindowId, HostWindow> windows_;
    std::deque<Event> pending_;
    std::deque<xcb_generic_event_t*> deferred_;  // read while waiting for something else
    WindowId focused_ = 0;
    std::unique_ptr<AudioOutput> audio_ = create_system_audio();
};

X11Host::X11Host(xcb_connection_t* connection, const X11Options& options, int wake_read, int wake_write)
    : c_(connection), options_(options), wake_read_(wake_read), wake_write_(wake_write) {}

X11Host::~X11Host() {
    audio_.reset();
    for (xcb_generic_event_t* event : deferred_) free_event(event);
    if (!lost()) {
        for (auto& [id, window] : windows_) {
            release_image(window.image);
            xcb_destroy_window(c_, id);
        }
        xcb_flush(c_);
    } else {
        for (auto& [id, window] : windows_) release_image(window.image);
    }
    if (compose_state_ != nullptr) xkb_compose_state_unref(compose_state_);
    if (compose_table_ != nullptr) xkb_compose_table_unref(compose_table_);
    if (key_state_ != nullptr) xkb_state_unref(key_state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    if (xkb_ != nullptr) xkb_context_unref(xkb_);
    xcb_disconnect(c_);
    close(wake_read_);
    close(wake_write_);
}

bool X11Host::start(std::string* error) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    screen_ = xcb_setup_roots_iterator(setup).data;
    if (screen_ == nullptr) {
        *error = "the X display has no screen";
        return false;
    }
    root_ = screen_->root;
    screen_width_ = screen_->width_in_pixels;
    screen_height_ = screen_->height_in_pixels;
    xcb_prefetch_extension_data(c_, &xcb_shm_id);
    xcb_prefetch_extension_data(c_, &xcb_randr_id);

    // Every name in one trip.
    xcb_intern_atom_cookie_t cookies[atom_count];
    for (int i = 0; i < atom_count; ++i) {
        cookies[i] = xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(atom_names[i])), atom_names[i]);
    }
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c_, &xcb_shm_id);
    xcb_shm_query_version_cookie_t shm_version{};
    if (options_.shared_memory && shm != nullptr && shm->present) {
        shm_event_ = shm->first_event;
        shm_version = xcb_shm_query_version(c_);
    }
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c_, &xcb_randr_id);
    if (randr != nullptr && randr->present) {
        randr_event_ = randr->first_event;
        xcb_randr_select_input(c_, root_, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
    }
    for (int i = 0; i < atom_count; ++i) {
        auto reply = take(xcb_intern_atom_reply(c_, cookies[i], nullptr));
        if (!reply) {
            *error = "the X server does not answer";
            return false;
        }
        atoms_[i] = reply->atom;
    }
    if (shm_event_ != 0) {
        // Segments are handed over as file descriptors (version 1.2), so none outlives us.
        auto version = take(xcb_shm_query_version_reply(c_, shm_version, nullptr));
        shm_usable_ = version && (version->major_version > 1 ||
                                  (version->major_version == 1 && version->minor_version >= 2));
    }

    uint16_t major = 0, minor = 0;
    uint8_t base_error = 0;
    if (xkb_x11_setup_xkb_extension(c_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &xkb_event_,
                                    &base_error) != 0) {
        keyboard_device_ = xkb_x11_get_core_keyboard_device_id(c_);
        xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    }
    if (keyboard_device_ >= 0 && xkb_ != nullptr) {
        constexpr uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                    XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
        constexpr uint16_t map_parts =
            XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
            XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
            XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
        constexpr uint16_t state_parts = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
                                         XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                                         XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
        xcb_xkb_select_events_details_t details{};
        details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
        details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
        details.affectState = state_parts;
        details.stateDetails = state_parts;
        xcb_xkb_select_events_aux(c_, static_cast<xcb_xkb_device_spec_t>(keyboard_device_), events, 0, 0,
                                  map_parts, map_parts, &details);
        // A held key repeats as presses alone, so a repeat is told from a new press.
        xcb_discard_reply(c_, xcb_xkb_per_client_flags(c_, static_cast<xcb_xkb_device_spec_t>(keyboard_device_),
                                                       XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                                       XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0)
                                  .sequence);
    }

    xcb_cursor_context_t* cursors = nullptr;
    if (xcb_cursor_context_new(c_, screen_, &cursors) >= 0) {
        cursor_ = xcb_cursor_load_cursor(cursors, "left_ptr");
        xcb_cursor_context_free(cursors);
    }

    gc_ = xcb_generate_id(c_);
    const uint32_t no_exposures = 0;
    xcb_create_gc(c_, gc_, root_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);

    helper_ = xcb_generate_id(c_);
    const uint32_t helper_values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c_, 0, helper_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, helper_values);
    xcb_flush(c_);
    if (xcb_connection_has_error(c_) != 0) {
        *error = "the X connection failed while starting";
        return false;
    }
    return true;
}

bool X11Host::lost() {
    if (xcb_connection_has_error(c_) == 0) return false;
    if (!lost_reported_) {
        // Often the end of the session: the program hears "quit" and may still save.
        lost_reported_ = true;
        quit_pending_ = true;
    }
    return true;
}

HostWindow* X11Host::find(WindowId window) {
    if (lost()) return nullptr;
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

void X11Host::write_wm_hints(xcb_window_t window, bool iconic) {
    // flags: InputHint | StateHint; input: the window takes the focus it is given.
    const uint32_t hints[9] = {1 | 2, 1, iconic ? iconic_state : normal_state, 0, 0, 0, 0, 0, 0};
    set_property(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
}

// The whole _NET_WM_STATE, as a window not yet mapped (or one with no window manager to
// change it) carries it.
void X11Host::write_net_state(xcb_window_t window, const HostWindow& entry) {
    std::vector<xcb_atom_t> states;
    if (entry.topmost) states.push_back(atom(_NET_WM_STATE_ABOVE));
    if (entry.popup) states.push_back(atom(_NET_WM_STATE_SKIP_TASKBAR));
    if (entry.maximized) {
        states.push_back(atom(_NET_WM_STATE_MAXIMIZED_VERT));
        states.push_back(atom(_NET_WM_STATE_MAXIMIZED_HORZ));
    }
    if (states.empty()) {
        xcb_delete_property(c_, window, atom(_NET_WM_STATE));
    } else {
        set_property(window, atom(_NET_WM_STATE), XCB_ATOM_ATOM, 32, static_cast<uint32_t>(states.size()),
                     states.data());
    }
}

// A mapped window's state is the window manager's to change: it is asked; without one, or
// before the window is mapped, the property is written.
void X11Host::tell_maximized(xcb_window_t window, HostWindow& entry, bool maximized) {
    if (entry.maximized == maximized) return;
    entry.maximized = maximized;
    if (entry.mapped && manages_windows()) {
        send_to_root(window, atom(_NET_WM_STATE), maximized ? 1 : 0, atom(_NET_WM_STATE_MAXIMIZED_VERT),
                     atom(_NET_WM_STATE_MAXIMIZED_HORZ));
    } else {
        write_net_state(window, entry);
    }
}

void X11Host::send_to_root(xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = 1;  // from an application
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

WindowId X11Host::create_window(const WindowDesc& desc) {
    if (lost()) return 0;
    const Rect& rect = desc.rect;
    const int width = std::clamp(rect.width(), 1, 32767);
    const int height = std::clamp(rect.height(), 1, 32767);
    const xcb_window_t window = xcb_generate_id(c_);
    // No background: the platform paints every pixel, and a cleared window would flash.
    uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    std::vector<uint32_t> values = {
        XCB_BACK_PIXMAP_NONE, 0, desc.popup ? 1u : 0u,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE |
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
            XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_PROPERTY_CHANGE};
    if (cursor_ != XCB_NONE) {
        mask |= XCB_CW_CURSOR;
        values.push_back(cursor_);
    }
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root_, static_cast<int16_t>(rect.left),
                      static_cast<int16_t>(rect.top), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, mask, values.data());

    static constexpr char window_class[] = "horovane\0Horovane";
    set_property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof window_class, window_class);
    const uint32_t pid = static_cast<uint32_t>(getpid());
    set_property(window, atom(_NET_WM_PID), XCB_ATOM_CARDINAL, 32, 1, &pid);
    char host_name[256] = {};
    if (gethostname(host_name, sizeof host_name - 1) == 0) {
        set_property(window, atom(WM_CLIENT_MACHINE), XCB_ATOM_STRING, 8,
                     static_cast<uint32_t>(std::strlen(host_name)), host_name);
    }
    const xcb_atom_t protocols[] = {atom(WM_DELETE_WINDOW), atom(_NET_WM_PING)};
    set_property(window, atom(WM_PROTOCOLS), XCB_ATOM_ATOM, 32, 2, protocols);
    write_wm_hints(window, false);
    // WM_NORMAL_HINTS: placed where the program asks (USPosition | PPosition | USSize | PSize).
    uint32_t size_hints[18] = {1 | 2 | 4 | 8,
                               static_cast<uint32_t>(rect.left),
                               static_cast<uint32_t>(rect.top),
                               static_cast<uint32_t>(width),
                               static_cast<uint32_t>(height)};
    set_property(window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, size_hints);
    // The frame is the platform's own: no decorations from a window manager.
    const uint32_t motif[5] = {2, 0, 0, 0, 0};
    set_property(window, atom(_MOTIF_WM_HINTS), atom(_MOTIF_WM_HINTS), 32, 5, motif);
    const xcb_atom_t type = atom(desc.popup ? _NET_WM_WINDOW_TYPE_POPUP_MENU : _NET_WM_WINDOW_TYPE_NORMAL);
    set_property(window, atom(_NET_WM_WINDOW_TYPE), XCB_ATOM_ATOM, 32, 1, &type);
    std::vector<xcb_atom_t> states;
    if (desc.topmost || desc.popup) states.push_back(atom(_NET_WM_STATE_ABOVE));
    if (desc.popup) states.push_back(atom(_NET_WM_STATE_SKIP_TASKBAR));
    if (!states.empty()) {
        set_property(window, atom(_NET_WM_STATE), XCB_ATOM_ATOM, 32, static_cast<uint32_t>(states.size()),
                     states.data());
    }

    HostWindow& entry = windows_[window];
    entry.parent = root_;
    entry.rect = Rect::from_size(rect.left, rect.top, width, height);
    entry.popup = desc.popup;
    entry.topmost = desc.topmost || desc.popup;
    set_title(window, desc.title);
    xcb_flush(c_);
    return window;
}

void X11Host::destroy_window(WindowId window) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    release_image(entry->image);
    xcb_destroy_window(c_, window);
    xcb_flush(c_);
    windows_.erase(window);
    if (focused_ == window) focused_ = 0;
    std::erase_if(pending_, [window](const Event& e) { return e.window == window; });
}

void X11Host::set_window_rect(WindowId window, const Rect& rect) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    const int width = std::clamp(rect.width(), 1, 32767);
    const int height = std::clamp(rect.height(), 1, 32767);
    const int64_t now = monotonic_now_us();
    uint16_t mask = 0;
    uint32_t values[4];
    int n = 0;
    if (rect.left != entry->rect.left || rect.top != entry->rect.top) {
        entry->positions.expect(rect.left, rect.top, now);
        mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        values[n++] = static_cast<uint32_t>(rect.left);
        values[n++] = static_cast<uint32_t>(rect.top);
    }
    if (width != entry->rect.width() || height != entry->rect.height()) {
        entry->sizes.expect(width, height, now);
        mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        values[n++] = static_cast<uint32_t>(width);
        values[n++] = static_cast<uint32_t>(height);
    }
    if (mask != 0) {
        xcb_configure_window(c_, window, mask, values);
        xcb_flush(c_);
    }
    entry->rect = Rect::from_size(rect.left, rect.top, width, height);
}

void X11Host::set_show_state(WindowId window, ShowState state) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    const ShowState was = entry->state;
    entry->state = state;
    switch (state) {
        case ShowState::hidden:
            xcb_unmap_window(c_, window);
            if (!entry->popup) {
                // Withdrawn, also from the icon a window manager may be showing for it.
                xcb_unmap_notify_event_t unmap{};
                unmap.response_type = XCB_UNMAP_NOTIFY;
                unmap.event = root_;
                unmap.window = window;
                xcb_send_event(c_, 0, root_,
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                               reinterpret_cast<const char*>(&unmap));
            }
            break;
        // The platform places a maximised window itself, its frame just off the work area's
        // edges; the window manager is told the state, for its taskbar and its menus.
        case ShowState::normal:
        case ShowState::maximized:
            if (was == ShowState::hidden && !entry->popup) write_wm_hints(window, false);
            if (!entry->popup) tell_maximized(window, *entry, state == ShowState::maximized);
            xcb_map_window(c_, window);
            break;
        case ShowState::minimized:
            if (was == ShowState::hidden) {
                write_wm_hints(window, true);
                xcb_map_window(c_, window);
            } else {
                send_to_root(window, atom(WM_CHANGE_STATE), iconic_state, 0);
            }
            break;
    }
    xcb_flush(c_);
}

void X11Host::set_title(WindowId window, const std::string& title) {
    if (find(window) == nullptr) return;
    const auto length = static_cast<uint32_t>(title.size());
    set_property(window, atom(_NET_WM_NAME), atom(UTF8_STRING), 8, length, title.data());
    if (all_ascii(title)) {
        set_property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, length, title.data());
    } else {
        set_property(window, XCB_ATOM_WM_NAME, atom(UTF8_STRING), 8, length, title.data());
    }
    xcb_flush(c_);
}

void X11Host::set_topmost(WindowId window, bool topmost) {
    HostWindow* entry = find(window);
    if (entry == nullptr || entry->topmost == topmost) return;
    entry->topmost = topmost;
    if (entry->mapped) {
        // A mapped window's state is the window manager's to change: ask it.
        send_to_root(window, atom(_NET_WM_STATE), topmost ? 1 : 0, atom(_NET_WM_STATE_ABOVE));
    } else {
        write_net_state(window, *entry);
    }
    if (topmost) {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(c_);
}

void X11Host::raise_window(WindowId window) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    if (entry->mapped && !entry->popup) send_to_root(window, atom(_NET_ACTIVE_WINDOW), 1, last_time_);
    xcb_flush(c_);
}

void X11Host::set_icon(WindowId window, const uint32_t* pixels, int width, int height) {
    if (find(window) == nullptr || pixels == nullptr || width <= 0 || height <= 0 || width > 256 ||
        height > 256) {
        return;
    }
    // Width, height, then ARGB rows; the framebuffer's pixels have no alpha: opaque.
    std::vector<uint32_t> data;
    data.reserve(2 + static_cast<size_t>(width) * static_cast<size_t>(height));
    data.push_back(static_cast<uint32_t>(width));
    data.push_back(static_cast<uint32_t>(height));
    for (int i = 0; i < width * height; ++i) data.push_back(pixels[i] | 0xFF000000u);
    set_property(window, atom(_NET_WM_ICON), XCB_ATOM_CARDINAL, 32, static_cast<uint32_t>(data.size()),
                 data.data());
    xcb_flush(c_);
}

bool X11Host::pointer_position(Point* screen) {
    if (lost() || screen == nullptr) return false;
    auto reply = take(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
    if (!reply || !reply->same_screen) return false;
    *screen = {reply->root_x, reply->root_y};
    return true;
}

void X11Host::focus_window(WindowId window) {
    HostWindow* entry = find(window);
    if (entry == nullptr || entry->state == ShowState::hidden) return;
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, window, last_time_);
    xcb_flush(c_);
}

// --- presenting ---

// FIXME: the pixels go to the server as they are, which is right for the 24-bit TrueColor
// visuals of today's servers only; a 16-bit or palette screen gets wrong colours.
void X11Host::present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                      const Rect* rects, int count) {
    HostWindow* entry = find(window);
    if (entry == nullptr || pixels == nullptr || rects == nullptr || width <= 0 || height <= 0 ||
        stride < width || count <= 0) {
        return;
    }
    const Rect bounds{0, 0, width, height};
    std::vector<Rect> parts;
    size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        const Rect part = rects[i].intersect(bounds);
        if (part.empty()) continue;
        parts.push_back(part);
        bytes += static_cast<size_t>(part.width()) * static_cast<size_t>(part.height()) * 4;
    }
    if (parts.empty()) return;
    const int64_t now = monotonic_now_us();
    if (shm_usable_ && bytes >= shm_threshold_bytes && ensure_image(entry->image, width, height)) {
        present_shared(*entry, window, pixels, width, height, stride, parts);
        entry->image.used_us = now;
    } else {
        present_socket(window, pixels, stride, parts);
        // A segment unused for a while is a second copy of the window for nothing.
        if (entry->image.pixels != nullptr && !entry->image.busy && now - entry->image.used_us > shm_idle_us) {
            release_image(entry->image);
        }
    }
    xcb_flush(c_);
}

void X11Host::present_shared(HostWindow& entry, xcb_window_t window, const uint32_t* pixels, int width,
                             int height, int stride, const std::vector<Rect>& parts) {
    SharedImage& image = entry.image;
    if (image.busy) {
        // The server may still be reading the last put: wait for its completion.
        xcb_flush(c_);
        for (auto it = deferred_.begin(); it != deferred_.end() && image.busy;) {
            if (note_completion(*it)) {
                free_event(*it);
                it = deferred_.erase(it);
            } else {
                ++it;
            }
        }
        while (image.busy) {
            xcb_generic_event_t* raw = wait_raw(monotonic_now_us() + 1'000'000);
            if (raw == nullptr) {
                if (lost()) return;
                image.busy = false;  // a server that never answers will not read it either
                break;
            }
            if (note_completion(raw)) {
                free_event(raw);
            } else {
                deferred_.push_back(raw);
            }
        }
    }
    for (const Rect& part : parts) {
        const size_t row_bytes = static_cast<size_t>(part.width()) * 4;
        for (int y = part.top; y < part.bottom; ++y) {
            std::memcpy(image.pixels + static_cast<size_t>(y) * image.width + part.left,
                        pixels + static_cast<size_t>(y) * stride + part.left, row_bytes);
        }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const Rect& part = parts[i];
        const bool last = i + 1 == parts.size();
        xcb_shm_put_image(c_, window, gc_, static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height),
                          static_cast<uint16_t>(part.left), static_cast<uint16_t>(part.top),
                          static_cast<uint16_t>(part.width()), static_cast<uint16_t>(part.height()),
                          static_cast<int16_t>(part.left), static_cast<int16_t>(part.top), screen_->root_depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, image.segment, 0);
    }
    (void)width, (void)height;
    image.busy = true;
}

void X11Host::present_socket(xcb_window_t window, const uint32_t* pixels, int stride,
                             const std::vector<Rect>& parts) {
    // The largest request the server takes, less the request's own header.
    const size_t limit = static_cast<size_t>(xcb_get_maximum_request_length(c_)) * 4 - 64;
    std::vector<uint32_t> band;
    for (const Rect& part : parts) {
        const size_t row_bytes = static_cast<size_t>(part.width()) * 4;
        const int rows_per_band = std::max(1, static_cast<int>(limit / row_bytes));
        for (int top = part.top; top < part.bottom; top += rows_per_band) {
            const int rows = std::min(rows_per_band, part.bottom - top);
            band.resize(static_cast<size_t>(part.width()) * static_cast<size_t>(rows));
            for (int y = 0; y < rows; ++y) {
                std::memcpy(band.data() + static_cast<size_t>(y) * part.width(),
                            pixels + static_cast<size_t>(top + y) * stride + part.left, row_bytes);
            }
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, static_cast<uint16_t>(part.width()),
                          static_cast<uint16_t>(rows), static_cast<int16_t>(part.left), static_cast<int16_t>(top), 0,
                          screen_->root_depth, static_cast<uint32_t>(band.size() * 4),
                          reinterpret_cast<const uint8_t*>(band.data()));
        }
    }
}

bool X11Host::ensure_image(SharedImage& image, int width, int height) {
    if (image.pixels != nullptr && image.width == width && image.height == height) return true;
    release_image(image);
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const int fd = memfd_create("horovane-present", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* map = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
        map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (map == MAP_FAILED) {
        close(fd);
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c_);
    // The request takes the descriptor and closes it once sent. Checked once: a server on
    // another machine cannot attach it, and every present then goes through the socket.
    xcb_generic_error_t* failure = xcb_request_check(c_, xcb_shm_attach_fd_checked(c_, segment, fd, 0));
    if (failure != nullptr) {
        std::free(failure);
        munmap(map, bytes);
        shm_usable_ = false;
        return false;
    }
    image.segment = segment;
    image.pixels = static_cast<uint32_t*>(map);
    image.bytes = bytes;
    image.width = width;
    image.height = height;
    image.busy = false;
    return true;
}

void X11Host::release_image(SharedImage& image) {
    if (image.pixels == nullptr) return;
    // The server detaches after any put still queued; our mapping is ours alone.
    if (xcb_connection_has_error(c_) == 0) xcb_shm_detach(c_, image.segment);
    munmap(image.pixels, image.bytes);
    image = SharedImage{};
}

// A put's completion frees its segment for the next draw.
bool X11Host::note_completion(const xcb_generic_event_t* raw) {
    if (shm_event_ == 0 || (raw->response_type & 0x7F) != shm_event_ + XCB_SHM_COMPLETION) return false;
    const auto* done = reinterpret_cast<const xcb_shm_completion_event_t*>(raw);
    for (auto& [id, window] : windows_) {
        if (window.image.segment == done->shmseg) window.image.busy = false;
    }
    return true;
}

// --- events ---

xcb_generic_event_t* X11Host::next_queued_raw() {
    if (!deferred_.empty()) {
        xcb_generic_event_t* raw = deferred_.front();
        deferred_.pop_front();
        return raw;
    }
    return xcb_poll_for_queued_event(c_);
}

bool X11Host::take_queued(Event* event) {
    for (;;) {
        if (!pending_.empty()) {
            *event = std::move(pending_.front());
            pending_.pop_front();
            return true;
        }
        xcb_generic_event_t* raw = next_queued_raw();
        if (raw == nullptr) return false;
        translate(raw);
        free_event(raw);
    }
}

// One read of the socket: what came is queued; false if nothing did.
bool X11Host::read_connection() {
    last_read_us_ = monotonic_now_us();
    xcb_generic_event_t* raw = xcb_poll_for_event(c_);
    if (raw == nullptr) {
        lost();
        return false;
    }
    deferred_.push_back(raw);
    return true;
}

bool X11Host::take_quit(Event* event) {
    if (!lost_reported_) lost();
    if (!quit_pending_) return false;
    quit_pending_ = false;
    *event = Event{};
    event->kind = EventKind::quit;
    return true;
}

bool X11Host::poll_event(Event* event) {
    if (take_quit(event)) return true;
    if (lost_reported_) return false;
    if (take_queued(event)) return true;
    // A loop that never waits still hears the server, though not at every call.
    if (monotonic_now_us() - last_read_us_ < busy_read_interval_us) return false;
    read_connection();
    return take_queued(event) || take_quit(event);
}

bool X11Host::wait_event(Event* event, int64_t timeout_us) {
    const int64_t deadline = timeout_us < 0 ? -1 : monotonic_now_us() + timeout_us;
    for (;;) {
        if (take_quit(event)) return true;
        if (!lost_reported_ && take_queued(event)) return true;
        pollfd fds[2 + max_watched] = {{wake_read_, POLLIN, 0}, {-1, POLLIN, 0}};
        nfds_t count = 1;
        const bool with_x = !lost_reported_;
        if (with_x) fds[count++] = {xcb_get_file_descriptor(c_), POLLIN, 0};
        const nfds_t watched_index = count;
        for (const int fd : watched_fds_) fds[count++] = {fd, POLLIN, 0};
        timespec left{};
        timespec* limit = nullptr;
        if (deadline >= 0) {
            const int64_t left_us = deadline - monotonic_now_us();
            if (left_us <= 0) return false;
            left = {static_cast<time_t>(left_us / 1'000'000), static_cast<long>(left_us % 1'000'000) * 1000};
            limit = &left;
        }
        const int ready = ppoll(fds, count, limit, nullptr);
        if (ready <= 0) {
            // A signal (whose handler may also have called wake()), or the timeout.
            if (ready < 0) drain_wake_pipe();
            return false;
        }
        if (fds[0].revents != 0) {
            drain_wake_pipe();
            return false;
        }
        if (with_x && fds[1].revents != 0) {
            read_connection();
            continue;
        }
        // The watched descriptors are the platform's to read: just let it look.
        for (nfds_t i = watched_index; i < count; ++i) {
            if (fds[i].revents != 0) return false;
        }
    }
}

// Waits for the next event for something that must be answered before going on (a
// transfer, a completion); null at the deadline or when the server has gone.
xcb_generic_event_t* X11Host::wait_raw(int64_t deadline_us) {
    xcb_flush(c_);
    for (;;) {
        if (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) return raw;
        if (lost()) return nullptr;
        const int64_t left_us = deadline_us - monotonic_now_us();
        if (left_us <= 0) return nullptr;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        const timespec left{static_cast<time_t>(left_us / 1'000'000), static_cast<long>(left_us % 1'000'000) * 1000};
        ppoll(&fd, 1, &left, nullptr);
    }
}

// Async-signal-safe: one write() to a non-blocking pipe; a full pipe already wakes.
void X11Host::wake() {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_write_, &byte, 1);
    errno = saved_errno;
}

void X11Host::drain_wake_pipe() {
    char buffer[64];
    while (read(wake_read_, buffer, sizeof buffer) > 0) {
    }
}

void X11Host::translate(xcb_generic_event_t* raw) {
    const uint8_t type = raw->response_type & 0x7F;
    const bool synthetic = (raw->response_type & 0x80) != 0;
    auto push = [this](EventKind kind, WindowId window) -> Event& {
        Event& e = pending_.emplace_back();
        e.kind = kind;
        e.window = window;
        return e;
    };
    switch (type) {
        case 0: return;  // an error for a request that may fail (a window already gone)
        case XCB_EXPOSE: {
            const auto& expose = *reinterpret_cast<xcb_expose_event_t*>(raw);
            if (expose.count == 0 && find(expose.window) != nullptr) push(EventKind::exposed, expose.window);
            return;
        }
        case XCB_CONFIGURE_NOTIFY:
            translate_configure(*reinterpret_cast<xcb_configure_notify_event_t*>(raw), synthetic);
            return;
        case XCB_REPARENT_NOTIFY: {
            const auto& reparent = *reinterpret_cast<xcb_reparent_notify_event_t*>(raw);
            if (HostWindow* entry = find(reparent.window)) entry->parent = reparent.parent;
            return;
        }
        case XCB_MAP_NOTIFY: {
            const auto& map = *reinterpret_cast<xcb_map_notify_event_t*>(raw);
            HostWindow* entry = find(map.window);
            if (entry == nullptr) return;
            entry->mapped = true;
            if (entry->state == ShowState::minimized) {
                entry->state = ShowState::normal;
                push(EventKind::restored, map.window);
            }
            return;
        }
        case XCB_UNMAP_NOTIFY: {
            if (synthetic) return;
            const auto& unmap = *reinterpret_cast<xcb_unmap_notify_event_t*>(raw);
            HostWindow* entry = find(unmap.window);
            if (entry == nullptr) return;
            entry->mapped = false;
            check_iconic(unmap.window, *entry);
            return;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& property = *reinterpret_cast<xcb_property_notify_event_t*>(raw);
            last_time_ = property.time;
            HostWindow* entry = find(property.window);
            // Compositing window managers keep an icon's window mapped and only mark it.
            if (entry != nullptr && (property.atom == atom(WM_STATE) || property.atom == atom(_NET_WM_STATE))) {
                check_iconic(property.window, *entry);
            }
            return;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            const auto& focus = *reinterpret_cast<xcb_focus_in_event_t*>(raw);
            // Grabs and focus moving inside the window, or following the pointer, change nothing.
            if (focus.mode == XCB_NOTIFY_MODE_GRAB || focus.mode == XCB_NOTIFY_MODE_UNGRAB ||
                focus.detail == XCB_NOTIFY_DETAIL_INFERIOR || focus.detail == XCB_NOTIFY_DETAIL_POINTER ||
                find(focus.event) == nullptr) {
                return;
            }
            if (type == XCB_FOCUS_IN) {
                if (focused_ == focus.event) return;
                focused_ = focus.event;
                push(EventKind::focus_gained, focus.event);
            } else {
                if (focused_ != focus.event) return;
                focused_ = 0;
                push(EventKind::focus_lost, focus.event);
            }
            return;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto& button = *reinterpret_cast<xcb_button_press_event_t*>(raw);
            last_time_ = button.time;
            if (find(button.event) == nullptr || button.detail < 1 || button.detail > 3) return;
            Event& e = push(type == XCB_BUTTON_PRESS ? EventKind::button_down : EventKind::button_up, button.event);
            e.button = button.detail == 1 ? MouseButton::left : button.detail == 2 ? MouseButton::middle
                                                                                    : MouseButton::right;
            e.x = button.event_x;
            e.y = button.event_y;
            e.shift = (button.state & XCB_MOD_MASK_SHIFT) != 0;
            e.control = (button.state & XCB_MOD_MASK_CONTROL) != 0;
            e.alt = (button.state & XCB_MOD_MASK_1) != 0;
            return;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& motion = *reinterpret_cast<xcb_motion_notify_event_t*>(raw);
            last_time_ = motion.time;
            if (find(motion.event) == nullptr) return;
            Event& e = push(EventKind::mouse_move, motion.event);
            e.x = motion.event_x;
            e.y = motion.event_y;
            e.shift = (motion.state & XCB_MOD_MASK_SHIFT) != 0;
            e.control = (motion.state & XCB_MOD_MASK_CONTROL) != 0;
            e.alt = (motion.state & XCB_MOD_MASK_1) != 0;
            return;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            translate_key(*reinterpret_cast<xcb_key_press_event_t*>(raw), type == XCB_KEY_PRESS);
            return;
        case XCB_CLIENT_MESSAGE: {
            const auto& message = *reinterpret_cast<xcb_client_message_event_t*>(raw);
            if (message.type != atom(WM_PROTOCOLS) || message.format != 32) return;
            if (message.data.data32[0] == atom(WM_DELETE_WINDOW) && find(message.window) != nullptr) {
                push(EventKind::close, message.window);
            } else if (message.data.data32[0] == atom(_NET_WM_PING)) {
                xcb_client_message_event_t pong = message;
                pong.response_type = XCB_CLIENT_MESSAGE;
                pong.window = root_;
                xcb_send_event(c_, 0, root_,
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                               reinterpret_cast<const char*>(&pong));
                xcb_flush(c_);
            }
            return;
        }
        case XCB_SELECTION_REQUEST:
            answer_selection_request(*reinterpret_cast<xcb_selection_request_event_t*>(raw));
            return;
        case XCB_SELECTION_CLEAR: {
            const auto& clear = *reinterpret_cast<xcb_selection_clear_event_t*>(raw);
            if (clear.selection == atom(CLIPBOARD)) {
                owns_clipboard_ = false;
                clipboard_.clear();
            }
            return;
        }
        default: break;
    }
    if (randr_event_ != 0 && type == randr_event_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
        const auto& change = *reinterpret_cast<xcb_randr_screen_change_notify_event_t*>(raw);
        const bool turned = (change.rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270)) != 0;
        screen_width_ = turned ? change.height : change.width;
        screen_height_ = turned ? change.width : change.height;
        return;
    }
    if (xkb_event_ != 0 && type == xkb_event_) {
        translate_xkb(raw);
        return;
    }
    note_completion(raw);
}

void X11Host::translate_configure(const xcb_configure_notify_event_t& configure, bool synthetic) {
    const WindowId window = configure.window;
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    int x = configure.x;
    int y = configure.y;
    if (!synthetic && entry->parent != root_) {
        // In a window manager's frame the position is the frame's business: ask the root.
        auto reply = take(xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr));
        if (!reply) return;
        x = reply->dst_x;
        y = reply->dst_y;
    }
    const int64_t now = monotonic_now_us();
    if ((x != entry->rect.left || y != entry->rect.top) && !entry->positions.take(x, y, now)) {
        entry->positions.clear();
        entry->rect = entry->rect.offset(x - entry->rect.left, y - entry->rect.top);
        Event& e = pending_.emplace_back();
        e.kind = EventKind::moved;
        e.window = window;
        e.x = x;
        e.y = y;
    }
    const int width = configure.width;
    const int height = configure.height;
    if ((width != entry->rect.width() || height != entry->rect.height()) &&
        !entry->sizes.take(width, height, now)) {
        entry->sizes.clear();
        entry->rect = Rect::from_size(entry->rect.left, entry->rect.top, width, height);
        Event& e = pending_.emplace_back();
        e.kind = EventKind::resized;
        e.window = window;
        e.width = width;
        e.height = height;
    }
}

// An unmapping is a minimise only when the window is truly iconified; a window manager
// unmaps a window for a moment to take it into a frame.
void X11Host::check_iconic(WindowId window, HostWindow& entry) {
    if (entry.state != ShowState::normal && entry.state != ShowState::maximized) return;
    if (!window_iconic(window)) return;
    entry.state = ShowState::minimized;
    Event& e = pending_.emplace_back();
    e.kind = EventKind::minimized;
    e.window = window;
}

// Only the window manager's marks count: it unmaps a window for a moment also to take it
// into its frame, and a state read then would call that a minimise.
bool X11Host::window_iconic(xcb_window_t window) {
    auto wm_state_cookie = xcb_get_property(c_, 0, window, atom(WM_STATE), atom(WM_STATE), 0, 2);
    auto net_state_cookie = xcb_get_property(c_, 0, window, atom(_NET_WM_STATE), XCB_ATOM_ATOM, 0, 64);
    auto wm_state = take(xcb_get_property_reply(c_, wm_state_cookie, nullptr));
    auto net_state = take(xcb_get_property_reply(c_, net_state_cookie, nullptr));
    bool iconic = false;
    if (wm_state && wm_state->format == 32 && xcb_get_property_value_length(wm_state.reply) >= 4) {
        iconic = static_cast<const uint32_t*>(xcb_get_property_value(wm_state.reply))[0] == iconic_state;
    }
    if (net_state && net_state->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(net_state.reply));
        const int n = xcb_get_property_value_length(net_state.reply) / 4;
        for (int i = 0; i < n; ++i) iconic = iconic || atoms[i] == atom(_NET_WM_STATE_HIDDEN);
    }
    return iconic;
}

// --- the keyboard ---

bool X11Host::ensure_keymap() {
    if (!keymap_stale_) return key_state_ != nullptr;
    keymap_stale_ = false;
    if (xkb_ == nullptr || keyboard_device_ < 0) return false;
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(xkb_, c_, keyboard_device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return key_state_ != nullptr;
    xkb_state* state = xkb_x11_state_new_from_device(keymap, c_, keyboard_device_);
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return key_state_ != nullptr;
    }
    if (key_state_ != nullptr) xkb_state_unref(key_state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    key_state_ = state;
    return true;
}

// The compose table is large and only a typing user needs it: loaded at the first key.
void X11Host::ensure_compose() {
    if (compose_tried_ || xkb_ == nullptr) return;
    compose_tried_ = true;
    const char* locale = std::getenv("LC_ALL");
    if (locale == nullptr || *locale == '\0') locale = std::getenv("LC_CTYPE");
    if (locale == nullptr || *locale == '\0') locale = std::getenv("LANG");
    if (locale == nullptr || *locale == '\0') locale = "C";
    compose_table_ = xkb_compose_table_new_from_locale(xkb_, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (compose_table_ != nullptr) compose_state_ = xkb_compose_state_new(compose_table_, XKB_COMPOSE_STATE_NO_FLAGS);
}

int X11Host::virtual_key_of(xcb_keycode_t code) {
    const xkb_layout_index_t layout = xkb_state_key_get_layout(key_state_, code);
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap_, code, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &syms);
    const xkb_keysym_t base = n > 0 ? syms[0] : XKB_KEY_NoSymbol;
    const int virtual_key = virtual_key_from_keysym(base, xkb_state_key_get_one_sym(key_state_, code));
    return virtual_key != 0 ? virtual_key : virtual_key_from_position(code - 8);
}

void X11Host::translate_key(const xcb_key_press_event_t& key, bool press) {
    last_time_ = key.time;
    if (!ensure_keymap()) return;
    const xcb_keycode_t code = key.detail;
    const int virtual_key = virtual_key_of(code);
    const bool repeat = press && keys_down_.test(code);
    keys_down_.set(code, press);
    std::string text;
    if (press) {
        ensure_compose();
        const xkb_keysym_t sym = xkb_state_key_get_one_sym(key_state_, code);
        bool plain = true;
        if (compose_state_ != nullptr && xkb_compose_state_feed(compose_state_, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
            switch (xkb_compose_state_get_status(compose_state_)) {
                case XKB_COMPOSE_COMPOSING: plain = false; break;
                case XKB_COMPOSE_COMPOSED: {
                    char buffer[64] = {};
                    xkb_compose_state_get_utf8(compose_state_, buffer, sizeof buffer);
                    text = printable(buffer);
                    xkb_compose_state_reset(compose_state_);
                    plain = false;
                    break;
                }
                case XKB_COMPOSE_CANCELLED:
                    xkb_compose_state_reset(compose_state_);
                    plain = false;
                    break;
                case XKB_COMPOSE_NOTHING: break;
            }
        }
        if (plain) {
            char buffer[64] = {};
            xkb_state_key_get_utf8(key_state_, code, buffer, sizeof buffer);
            text = printable(buffer);
        }
    }
    const WindowId window = find(key.event) != nullptr ? key.event : 0;
    if (virtual_key == 0) {
        // A key Windows 3.1 has no code for may still type a character.
        if (!text.empty()) {
            Event& e = pending_.emplace_back();
            e.kind = EventKind::text;
            e.window = window;
            e.text = std::move(text);
        }
        return;
    }
    Event& e = pending_.emplace_back();
    e.kind = press ? EventKind::key_down : EventKind::key_up;
    e.window = window;
    e.virtual_key = virtual_key;
    e.scan_code = scan_code_from_evdev(code - 8);
    e.repeat = repeat;
    e.shift = (key.state & XCB_MOD_MASK_SHIFT) != 0;
    e.control = (key.state & XCB_MOD_MASK_CONTROL) != 0;
    e.alt = (key.state & XCB_MOD_MASK_1) != 0;
    e.text = std::move(text);
}

void X11Host::translate_xkb(xcb_generic_event_t* raw) {
    struct Header {
        uint8_t response_type;
        uint8_t xkb_type;
        uint16_t sequence;
        xcb_timestamp_t time;
        uint8_t device;
    };
    const auto* header = reinterpret_cast<const Header*>(raw);
    if (header->device != keyboard_device_) return;
    switch (header->xkb_type) {
        case XCB_XKB_NEW_KEYBOARD_NOTIFY:
        case XCB_XKB_MAP_NOTIFY: keymap_stale_ = true; return;
        case XCB_XKB_STATE_NOTIFY: {
            if (key_state_ == nullptr) return;
            const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(raw);
            xkb_state_update_mask(key_state_, state->baseMods, state->latchedMods, state->lockedMods,
                                  static_cast<xkb_layout_index_t>(state->baseGroup),
                                  static_cast<xkb_layout_index_t>(state->latchedGroup),
                                  static_cast<xkb_layout_index_t>(state->lockedGroup));
            return;
        }
        default: return;
    }
}

bool X11Host::key_down_now(int virtual_key) {
    if (lost()) return false;
    // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
    if (virtual_key == 0x01 || virtual_key == 0x02 || virtual_key == 0x04) {
        auto reply = take(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
        if (!reply) return false;
        const uint16_t mask = virtual_key == 0x01   ? XCB_KEY_BUT_MASK_BUTTON_1
                              : virtual_key == 0x02 ? XCB_KEY_BUT_MASK_BUTTON_3
                                                    : XCB_KEY_BUT_MASK_BUTTON_2;
        return (reply->mask & mask) != 0;
    }
    if (!ensure_keymap()) return false;
    auto reply = take(xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr));
    if (!reply) return false;
    for (int code = 8; code < 256; ++code) {
        if ((reply->keys[code / 8] & (1 << (code % 8))) != 0 &&
            virtual_key_of(static_cast<xcb_keycode_t>(code)) == virtual_key) {
            return true;
        }
    }
    return false;
}

// --- the clipboard ---

void X11Host::set_clipboard_text(const std::string& text) {
    if (lost()) return;
    clipboard_ = text;
    xcb_set_selection_owner(c_, helper_, atom(CLIPBOARD), last_time_);
    auto owner = take(xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom(CLIPBOARD)), nullptr));
    owns_clipboard_ = owner && owner->owner == helper_;
    if (!owns_clipboard_) clipboard_.clear();
}

void X11Host::answer_selection_request(const xcb_selection_request_event_t& request) {
    const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
    // What fits in one request; larger transfers would need INCR.
    const size_t limit = static_cast<size_t>(xcb_get_maximum_request_length(c_)) * 4 - 64;
    bool answered = false;
    if (request.selection == atom(CLIPBOARD) && owns_clipboard_) {
        if (request.target == atom(TARGETS)) {
            const xcb_atom_t targets[] = {atom(TARGETS), atom(UTF8_STRING), XCB_ATOM_STRING, atom(TEXT)};
            set_property(request.requestor, property, XCB_ATOM_ATOM, 32, 4, targets);
            answered = true;
        } else if ((request.target == atom(UTF8_STRING) || request.target == atom(TEXT)) &&
                   clipboard_.size() <= limit) {
            set_property(request.requestor, property, atom(UTF8_STRING), 8,
                         static_cast<uint32_t>(clipboard_.size()), clipboard_.data());
            answered = true;
        } else if (request.target == XCB_ATOM_STRING && clipboard_.size() <= limit) {
            const std::string latin1 = utf8_to_latin1(clipboard_);
            set_property(request.requestor, property, XCB_ATOM_STRING, 8, static_cast<uint32_t>(latin1.size()),
                         latin1.data());
            answered = true;
        }
        // FIXME: a clipboard larger than one request (INCR) is refused.
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = answered ? property : XCB_NONE;
    xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c_);
}

std::string X11Host::clipboard_text() {
    if (lost()) return {};
    // Asked of the server: the news that another program took it may still be on its way.
    auto owner = take(xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom(CLIPBOARD)), nullptr));
    if (!owner || owner->owner == XCB_NONE) return {};
    if (owner->owner == helper_ && owns_clipboard_) return clipboard_;
    const int64_t deadline = monotonic_now_us() + clipboard_wait_us;
    for (const xcb_atom_t target : {atom(UTF8_STRING), xcb_atom_t{XCB_ATOM_STRING}}) {
        xcb_delete_property(c_, helper_, atom(_HOROVANE_SELECTION));
        xcb_convert_selection(c_, helper_, atom(CLIPBOARD), target, atom(_HOROVANE_SELECTION), last_time_);
        bool converted = false;
        for (bool waiting = true; waiting;) {
            xcb_generic_event_t* raw = wait_raw(deadline);
            if (raw == nullptr) return {};  // the owner does not answer in time
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(raw);
            if ((raw->response_type & 0x7F) == XCB_SELECTION_NOTIFY && notify->requestor == helper_) {
                converted = notify->property != XCB_NONE;
                waiting = false;
                free_event(raw);
            } else {
                deferred_.push_back(raw);
            }
        }
        if (!converted) continue;
        auto reply = take(xcb_get_property_reply(
            c_, xcb_get_property(c_, 1, helper_, atom(_HOROVANE_SELECTION), XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 22),
            nullptr));
        // FIXME: a transfer in pieces (INCR) is not read.
        if (!reply || reply->format != 8) return {};
        const auto* data = static_cast<const char*>(xcb_get_property_value(reply.reply));
        const auto size = static_cast<size_t>(xcb_get_property_value_length(reply.reply));
        if (reply->type == XCB_ATOM_STRING) return latin1_to_utf8(data, size);
        return std::string(data, size);
    }
    return {};
}

void X11Host::set_text_input(WindowId window, bool active, const Rect& caret) {
    // FIXME: no input method yet; typed text comes from the keyboard and compose only.
    (void)window, (void)active, (void)caret;
}

// --- the screen ---

Rect X11Host::screen_rect() {
    if (lost()) return {};
    return Rect::from_size(0, 0, screen_width_, screen_height_);
}

Rect X11Host::work_area() {
    const Rect screen = screen_rect();
    if (screen.empty() || !manages_windows()) return screen;
    auto reply = take(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, atom(_NET_WORKAREA), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) < 16) return screen;
    const auto* area = static_cast<const uint32_t*>(xcb_get_property_value(reply.reply));
    const Rect work = Rect::from_size(static_cast<int>(area[0]), static_cast<int>(area[1]),
                                      static_cast<int>(area[2]), static_cast<int>(area[3]))
                          .intersect(screen);
    return work.empty() ? screen : work;
}

xcb_window_t X11Host::supporting_wm_check(xcb_window_t window) {
    auto reply = take(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, atom(_NET_SUPPORTING_WM_CHECK), XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) != 4) return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.reply));
}

// A window manager may start or stop at any time; one that died leaves the root's property
// naming a window that no longer exists. The answer is kept for a moment: the platform asks
// for every window it creates or raises, two round trips each.
bool X11Host::manages_windows() {
    if (lost()) return false;
    const int64_t now = monotonic_now_us();
    if (wm_checked_us_ >= 0 && now - wm_checked_us_ < wm_check_lifetime_us) return wm_running_;
    const xcb_window_t child = supporting_wm_check(root_);
    wm_running_ = child != 0 && supporting_wm_check(child) == child;
    wm_checked_us_ = now;
    return wm_running_;
}

void X11Host::beep() {
    if (lost()) return;
    xcb_bell(c_, 0);
    xcb_flush(c_);
}

}  // namespace

std::unique_ptr<Host> create_x11_host(std::string* error, const X11Options& options) {
    auto fail = [error](std::string text) -> std::unique_ptr<Host> {
        if (error != nullptr) *error = std::move(text);
        return nullptr;
    };
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (wayland != nullptr && *wayland != '\0') {
            return fail("DISPLAY is not set: the screen host needs an X display (Xwayland "
                        "provides one under Wayland)");
        }
        return fail("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return fail(std::string("cannot open the X display \"") + display + "\"");
    }
    int wake_pipe[2];
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        const std::string reason = std::strerror(errno);
        xcb_disconnect(connection);
        return fail("cannot create the wake-up pipe: " + reason);
    }
    auto host = std::make_unique<X11Host>(connection, options, wake_pipe[0], wake_pipe[1]);
    std::string reason;
    if (!host->start(&reason)) {
        return fail(std::string("cannot use the X display \"") + display + "\": " + reason);
    }
    return host;
}

}  // namespace platform::host

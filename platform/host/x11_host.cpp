// The host for a real screen on one xcb connection. Windows are undecorated X windows the
// platform paints whole, frame included. Waiting blocks in ppoll() on the connection, a
// self-pipe and the settings watch; the connection is read once per wake-up, and a present
// asks for nothing back unless it goes through shared memory.
#include "platform/host/x11_host_impl.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <clocale>
#include <cstring>
#include <ctime>

namespace platform::host::x11 {

// Takes ownership of the connection and both pipe ends; the destructor closes them. Nothing is
// sent to the server here, since requests and the failures they may meet belong to start(). If the
// timer cannot be created, deadline_timer_ is -1, which the destructor checks for.
X11Host::X11Host(xcb_connection_t* connection, const X11Options& options, int wake_read, int wake_write)
    : c_(connection),
      options_(options),
      wake_read_(wake_read),
      wake_write_(wake_write),
      deadline_timer_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}

// Also runs for a host whose start() failed. Whatever talks over the connection goes before
// xcb_disconnect(), and the descriptors close last.
X11Host::~X11Host() {
    audio_.reset();
    input_method_.reset();  // it talks over the connection
    for (xcb_generic_event_t* event : deferred_) free_event(event);
    if (!lost()) {
        for (auto& [id, window] : windows_) {
            release_image(window.image);
            xcb_destroy_window(c_, id);
        }
        xcb_flush(c_);
    } else {
        // On a lost connection no request can reach the server, which drops a client's windows
        // itself when the connection ends. The images are still released on this side.
        for (auto& [id, window] : windows_) release_image(window.image);
    }
    release_keyboard();
    xcb_disconnect(c_);
    close(wake_read_);
    close(wake_write_);
    if (deadline_timer_ >= 0) close(deadline_timer_);
}

// Sends its questions in batches and collects the answers later, so that the server works on them
// while more are being written. Must succeed before the host is used. On failure it returns false,
// and error must not be null.
bool X11Host::start(std::string* error) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    screen_ = xcb_setup_roots_iterator(setup).data;
    if (screen_ == nullptr) {
        *error = "the X display has no screen";
        return false;
    }
    std::optional<PixelFormat> format = screen_pixel_format(setup, *screen_, error);
    if (!format) return false;
    format_ = *format;
    root_ = screen_->root;
    screen_width_ = screen_->width_in_pixels;
    screen_height_ = screen_->height_in_pixels;
    // The prefetches send their queries without waiting. Without them, each
    // xcb_get_extension_data() below would cost a round trip of its own.
    xcb_prefetch_extension_data(c_, &xcb_shm_id);
    xcb_prefetch_extension_data(c_, &xcb_randr_id);
    xcb_prefetch_extension_data(c_, &keyboard_extension);
    // The desktop's resources (Xft.dpi), fetched beside the names: no trip of its own.
    const xcb_get_property_cookie_t resources =
        xcb_get_property(c_, 0, root_, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 16384);

    // Every name in one trip.
    xcb_intern_atom_cookie_t cookies[atom_count];
    // The second argument, 0, makes the server create a name it does not know yet, so a reply
    // carries a usable atom even before another program has used the name. Cookies, names and
    // atoms_ share one index.
    for (int i = 0; i < atom_count; ++i) {
        cookies[i] = xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(atom_names[i])), atom_names[i]);
    }
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c_, &xcb_shm_id);
    xcb_shm_query_version_cookie_t shm_version{};
    // The version is asked only if the option allows shared memory and the extension is there. A
    // nonzero shm_event_ later tells that shm_version stands for a real request: extension events
    // are numbered from 64, so 0 cannot be a real base.
    if (options_.shared_memory && shm != nullptr && shm->present) {
        shm_event_ = shm->first_event;
        shm_version = xcb_shm_query_version(c_);
    }
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c_, &xcb_randr_id);
    if (randr != nullptr && randr->present) {
        // Extension events are numbered from a base the server picks. The screen change notice is
        // RandR's first event, so it arrives with exactly this code.
        randr_event_ = randr->first_event;
        xcb_randr_select_input(c_, root_, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
    }
    for (int i = 0; i < atom_count; ++i) {
        // The first missing reply ends the start. The cookies left uncollected do no harm, because
        // the caller then drops the host and its connection.
        auto reply = take(xcb_intern_atom_reply(c_, cookies[i], nullptr));
        if (!reply) {
            *error = "the X server does not answer";
            return false;
        }
        atoms_[i] = reply->atom;
    }
    // Replies come in the order of the requests, and the resources were asked for before the
    // names, so this reply has already arrived and costs no wait.
    scale_ = choose_screen_scale(resources);
    if (shm_event_ != 0) {
        // Segments are handed over as file descriptors (version 1.2), so none outlives us.
        auto version = take(xcb_shm_query_version_reply(c_, shm_version, nullptr));
        // Version 1.1 fails, 1.2 and 2.0 pass. With no reply, shared memory stays off.
        shm_usable_ = version && (version->major_version > 1 ||
                                  (version->major_version == 1 && version->minor_version >= 2));
    }

    // The keyboard's libraries wait for the first key; the extension is announced now, so
    // that input events carry the layout in their state.
    use_keyboard_extension();
    cursor_ = load_theme_arrow(c_, screen_);

    gc_ = xcb_generate_id(c_);
    // Left at its default, the context would make the server answer every area copy with an
    // exposure or "no exposure" event, and each would wake the event loop for nothing.
    const uint32_t no_exposures = 0;
    xcb_create_gc(c_, gc_, root_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);

    // One pixel, outside the screen and not mapped here; it exists to receive property events. An
    // input-only window must have depth 0 and border width 0, or the server refuses it.
    helper_ = xcb_generate_id(c_);
    const uint32_t helper_values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c_, 0, helper_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, helper_values);
    xcb_flush(c_);
    // The requests above are not checked one by one: this test finds only a broken connection,
    // while a refused request would arrive later as an error among the events.
    if (xcb_connection_has_error(c_) != 0) {
        *error = "the X connection failed while starting";
        return false;
    }
    return true;
}

// Collects the settings that bear on the scale and leaves the choice to choose_scale(). An unset
// variable stays null, and a missing or oddly formatted property leaves the resources as they were
// constructed. A warning is printed, but does not stop the start.
int X11Host::choose_screen_scale(xcb_get_property_cookie_t resources) {
    auto reply = take(xcb_get_property_reply(c_, resources, nullptr));
    ScaleSources sources;
    sources.horovane_scale = std::getenv("HOROVANE_SCALE");
    sources.gdk_scale = std::getenv("GDK_SCALE");
    sources.qt_scale_factor = std::getenv("QT_SCALE_FACTOR");
    // Format 8 means plain bytes. The server does not promise a closing zero, so the length goes
    // along with the pointer.
    if (reply && reply->format == 8) {
        sources.resources = {static_cast<const char*>(xcb_get_property_value(reply.reply)),
                             static_cast<size_t>(xcb_get_property_value_length(reply.reply))};
    }
    std::string warning;
    const int scale = choose_scale(sources, &warning);
    if (!warning.empty()) std::fprintf(stderr, "horovane: %s\n", warning.c_str());
    return scale;
}

// Every public call on a window passes through here by way of find(). An xcb connection that has
// failed never recovers, so once true the answer stays true; lost_reported_ makes only the first
// discovery raise the quit.
bool X11Host::lost() {
    if (xcb_connection_has_error(c_) == 0) return false;
    if (!lost_reported_) {
        // Often the end of the session: the program hears "quit" and may still save.
        lost_reported_ = true;
        quit_pending_ = true;
    }
    return true;
}

// Null means either an unknown id or a lost connection, so one check in the caller covers both.
// The pointer must not be used after the window is erased from windows_.
HostWindow* X11Host::find(WindowId window) {
    if (lost()) return nullptr;
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

void X11Host::write_wm_hints(xcb_window_t window, bool iconic, bool urgent) {
    // flags: InputHint | StateHint (| UrgencyHint); input: the window takes the focus it is given.
    const uint32_t flags = 1 | 2 | (urgent ? 256 : 0);
    // The whole property is replaced each time, so a call without urgent also clears an earlier
    // request for attention. The flags come to 3, or 259 with urgency. A window manager reads the
    // initial state when the window is mapped, so this must be written first.
    const uint32_t hints[9] = {flags, 1, iconic ? iconic_state : normal_state, 0, 0, 0, 0, 0, 0};
    set_property(window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
}

// The whole _NET_WM_STATE, as a window not yet mapped (or one with no window manager to
// change it) carries it.
void X11Host::write_net_state(xcb_window_t window, const HostWindow& entry) {
    std::vector<xcb_atom_t> states;
    if (entry.topmost) states.push_back(atom(_NET_WM_STATE_ABOVE));
    if (entry.popup) states.push_back(atom(_NET_WM_STATE_SKIP_TASKBAR));
    if (entry.modal) states.push_back(atom(_NET_WM_STATE_MODAL));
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
    // Returning early on no change spares the message and the round trips manages_windows() may
    // need. The entry is updated before the branch because write_net_state() reads it.
    if (entry.maximized == maximized) return;
    entry.maximized = maximized;
    if (entry.mapped && manages_windows()) {
        // 1 adds the states and 0 removes them. Both directions travel in one message, so the
        // window is not maximised in one direction in between.
        send_to_root(window, atom(_NET_WM_STATE), maximized ? 1 : 0, atom(_NET_WM_STATE_MAXIMIZED_VERT),
                     atom(_NET_WM_STATE_MAXIMIZED_HORZ));
    } else {
        write_net_state(window, entry);
    }
}

// d3 is the source for most requests: 1, an application.
void X11Host::send_to_root(xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1, uint32_t d2,
                           uint32_t d3, uint32_t d4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

WindowId X11Host::create_window(const WindowDesc& desc) {
    if (lost()) return 0;
    const Rect rect = device(desc.rect);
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
    // A dialog is its owner's transient: the manager keeps it above the owner, also above
    // an owner kept above the others, which its own keep-above makes sure of.
    const HostWindow* owner = desc.popup ? nullptr : find(desc.owner);
    const xcb_atom_t type = atom(desc.popup ? _NET_WM_WINDOW_TYPE_POPUP_MENU
                                 : owner    ? _NET_WM_WINDOW_TYPE_DIALOG
                                            : _NET_WM_WINDOW_TYPE_NORMAL);
    set_property(window, atom(_NET_WM_WINDOW_TYPE), XCB_ATOM_ATOM, 32, 1, &type);
    const bool topmost = desc.topmost || desc.popup || (owner != nullptr && owner->topmost);
    if (owner != nullptr) {
        const xcb_window_t owner_id = desc.owner;
        set_property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner_id);
    }
    std::vector<xcb_atom_t> states;
    if (topmost) states.push_back(atom(_NET_WM_STATE_ABOVE));
    if (desc.popup) states.push_back(atom(_NET_WM_STATE_SKIP_TASKBAR));
    if (!states.empty()) {
        set_property(window, atom(_NET_WM_STATE), XCB_ATOM_ATOM, 32, static_cast<uint32_t>(states.size()),
                     states.data());
    }

    HostWindow& entry = windows_[window];
    entry.parent = root_;
    entry.rect = Rect::from_size(rect.left, rect.top, width, height);
    entry.popup = desc.popup;
    entry.topmost = topmost;
    entry.owner = owner != nullptr ? desc.owner : 0;
    set_title(window, desc.title);
    xcb_flush(c_);
    return window;
}

void X11Host::destroy_window(WindowId window) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    // The input method hears of it while the window still exists. The time is noted only if this
    // very window's end took the text focus away.
    if (input_method_) {
        const bool had_text_focus = input_method_->has_text_focus();
        input_method_->window_gone(window);
        if (had_text_focus && !input_method_->has_text_focus()) text_focus_left_us_ = monotonic_now_us();
        if (input_method_->finished()) close_input_method();
    }
    release_image(entry->image);
    xcb_destroy_window(c_, window);
    xcb_flush(c_);
    windows_.erase(window);
    if (focused_ == window) focused_ = 0;
    // Events already queued for this window are dropped, so the program does not hear about an id
    // it has destroyed.
    std::erase_if(pending_, [window](const Event& e) { return e.window == window; });
}

void X11Host::set_window_rect(WindowId window, const Rect& asked) {
    HostWindow* entry = find(window);
    if (entry == nullptr || entry->placed_by_manager) return;
    const Rect rect = device(asked);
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
            if (was == ShowState::hidden && !entry->popup) {
                // A window that appears while the user works in another program (an alarm's
                // box) asks for attention: a window manager need not give it the focus.
                entry->urgent = shown_a_window_ && focused_ == 0;
                shown_a_window_ = true;
                write_wm_hints(window, false, entry->urgent);
            }
            if (!entry->popup) tell_maximized(window, *entry, state == ShowState::maximized);
            if (state == ShowState::normal) entry->placed_by_manager = false;
            xcb_map_window(c_, window);
            break;
        case ShowState::minimized:
            if (was == ShowState::hidden) {
                shown_a_window_ = true;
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
    // The older property's STRING type means Latin-1, which agrees with UTF-8 only for ASCII;
    // other titles must name their encoding. Lengths are in bytes, without a closing zero.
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
    // Its dialogs follow it into the layer above, or they would be covered by it.
    std::vector<WindowId> owned;
    for (const auto& [id, other] : windows_) {
        if (other.owner == window) owned.push_back(id);
    }
    for (const WindowId id : owned) set_topmost(id, topmost);
    xcb_flush(c_);
}

void X11Host::set_modal(WindowId window, bool modal) {
    HostWindow* entry = find(window);
    if (entry == nullptr || entry->modal == modal) return;
    entry->modal = modal;
    if (entry->mapped && manages_windows()) {
        send_to_root(window, atom(_NET_WM_STATE), modal ? 1 : 0, atom(_NET_WM_STATE_MODAL));
    } else {
        write_net_state(window, *entry);
    }
    xcb_flush(c_);
}

static_assert(static_cast<int>(MoveResize::size_top_left) == 0 && static_cast<int>(MoveResize::size_left) == 7 &&
                  static_cast<int>(MoveResize::move) == 8 && static_cast<int>(MoveResize::size_by_keyboard) == 9 &&
                  static_cast<int>(MoveResize::move_by_keyboard) == 10,
              "the directions go to the manager as the protocol numbers them");

// The manager follows the pointer from the press, so the window keeps its place under the
// pointer from there. Where the button has gone up already there is nothing to follow.
bool X11Host::begin_move_resize(WindowId window, MoveResize how, Point press) {
    HostWindow* entry = find(window);
    if (entry == nullptr || !entry->mapped || entry->popup || !manager_offers(_NET_WM_MOVERESIZE)) return false;
    const bool keyboard = how == MoveResize::move_by_keyboard || how == MoveResize::size_by_keyboard;
    auto pointer = take(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
    if (!pointer || !pointer->same_screen) return false;
    if (!keyboard && (pointer->mask & XCB_BUTTON_MASK_1) == 0) return false;
    // The press's own grab would keep the pointer from the manager.
    xcb_ungrab_pointer(c_, last_time_);
    const Rect at = device(Rect::from_size(press.x, press.y, 1, 1));
    const int x = keyboard ? pointer->root_x : at.left;
    const int y = keyboard ? pointer->root_y : at.top;
    send_to_root(window, atom(_NET_WM_MOVERESIZE), static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                 static_cast<uint32_t>(how), keyboard ? 0 : 1, 1);
    xcb_flush(c_);
    return true;
}

void X11Host::raise_window(WindowId window) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // Restacking alone does not give a window the focus, so the window manager is asked to
    // activate it: 1 marks an application's request, and the time lets it judge whether the
    // request is stale. Popups are outside its control.
    if (entry->mapped && !entry->popup) send_to_root(window, atom(_NET_ACTIVE_WINDOW), 1, last_time_);
    xcb_flush(c_);
}

bool X11Host::pointer_position(Point* screen) {
    if (lost() || screen == nullptr) return false;
    // Waits a full round trip. On failure, or with the pointer on another screen, the caller's
    // point is left untouched.
    auto reply = take(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
    if (!reply || !reply->same_screen) return false;
    *screen = {runtime(reply->root_x), runtime(reply->root_y)};
    return true;
}

void X11Host::focus_window(WindowId window) {
    HostWindow* entry = find(window);
    // The server refuses the focus to a window that is not viewable. It also ignores a request
    // whose time is older than the last focus change, hence last_time_.
    if (entry == nullptr || entry->state == ShowState::hidden) return;
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, window, last_time_);
    xcb_flush(c_);
}

Rect X11Host::screen_rect() {
    if (lost()) return {};
    return to_runtime_inside(Rect::from_size(0, 0, screen_width_, screen_height_), scale_);
}

// The runtime's work area lies inside the window manager's, whatever the scale.
Rect X11Host::work_area() {
    if (lost()) return {};
    const Rect screen = Rect::from_size(0, 0, screen_width_, screen_height_);
    return to_runtime_inside(device_work_area(screen), scale_);
}

Rect X11Host::device_work_area(const Rect& screen) {
    if (screen.empty() || !manages_windows()) return screen;
    auto reply = take(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, atom(_NET_WORKAREA), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // Four 32-bit values make 16 bytes; anything shorter means no usable answer, and the whole
    // screen serves instead.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) < 16) return screen;
    const auto* area = static_cast<const uint32_t*>(xcb_get_property_value(reply.reply));
    // On a 1920 by 1080 screen, an area of 0, 27, 1920, 1053 leaves out the top 27 rows. Parts
    // beyond the screen are cut off, and an area wholly outside it falls back to the screen.
    const Rect work = Rect::from_size(static_cast<int>(area[0]), static_cast<int>(area[1]),
                                      static_cast<int>(area[2]), static_cast<int>(area[3]))
                          .intersect(screen);
    return work.empty() ? screen : work;
}

// Whether the running manager lists the feature in _NET_SUPPORTED; read again when the
// answer to whether one runs is.
bool X11Host::manager_offers(Atom feature) {
    if (!manages_windows()) return false;
    if (supported_checked_us_ != wm_checked_us_) {
        supported_checked_us_ = wm_checked_us_;
        supported_.clear();
        auto reply = take(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, root_, atom(_NET_SUPPORTED), XCB_ATOM_ATOM, 0, 1024), nullptr));
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.reply));
            supported_.assign(atoms, atoms + xcb_get_property_value_length(reply.reply) / 4);
        }
    }
    return std::find(supported_.begin(), supported_.end(), atom(feature)) != supported_.end();
}

xcb_window_t X11Host::supporting_wm_check(xcb_window_t window) {
    auto reply = take(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, atom(_NET_SUPPORTING_WM_CHECK), XCB_ATOM_WINDOW, 0, 1), nullptr));
    // 0 stands for a missing property, a wrong type or a window that no longer exists.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) != 4) return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.reply));
}

// A window manager may start or stop at any time; one that died leaves the root's property
// naming a window that no longer exists. The answer is kept for a moment: the platform asks
// for every window it creates or raises, two round trips each.
bool X11Host::manages_windows() {
    if (lost()) return false;
    const int64_t now = monotonic_now_us();
    // A negative time means no answer is held yet.
    if (wm_checked_us_ >= 0 && now - wm_checked_us_ < wm_check_lifetime_us) return wm_running_;
    const xcb_window_t child = supporting_wm_check(root_);
    // The named window must name itself in turn, which a leftover id cannot do. The test for 0 is
    // needed: without a window manager both lookups give 0, and 0 == 0 would pass for one.
    wm_running_ = child != 0 && supporting_wm_check(child) == child;
    wm_checked_us_ = now;
    return wm_running_;
}

void X11Host::beep() {
    if (lost()) return;
    // 0 is relative to the user's own bell volume, so it rings exactly as loud as they set it.
    xcb_bell(c_, 0);
    xcb_flush(c_);
}

}  // namespace platform::host::x11

namespace platform::host {

// Returns null on failure, with the reason in error if the caller gave one.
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
    // xcb_connect() returns an object even when it fails, and that object must still be released.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return fail(std::string("cannot open the X display \"") + display + "\"");
    }
    int wake_pipe[2];
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        // The text is taken before disconnecting, which may change errno.
        const std::string reason = std::strerror(errno);
        xcb_disconnect(connection);
        return fail("cannot create the wake-up pipe: " + reason);
    }
    // From here the host owns the connection and the pipe, so a failed start() needs no clean-up
    // by hand: its destructor does it.
    auto host = std::make_unique<x11::X11Host>(connection, options, wake_pipe[0], wake_pipe[1]);
    std::string reason;
    if (!host->start(&reason)) {
        return fail(std::string("cannot use the X display \"") + display + "\": " + reason);
    }
    return host;
}

}  // namespace platform::host

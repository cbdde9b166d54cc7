/*
 * Asks the X server directly about a window manager, held keys and buttons and iconic windows, and
 * rings the bell, over a connection of its own. When the server goes, Xlib calls back into
 * note_lost, which sets lost_; the queries and the bell test that flag first and do nothing once
 * it is set. Queries on windows that may have vanished swap in an error handler that records
 * failure in x_request_failed, with an XSync on either side so that only their own requests are
 * counted. Events that arrive on the connection are drained after queries.
 */
#include "platform/host/sdl_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>

namespace platform::host {

namespace {

// Set by the error handler below: a window named in a property may be gone.
bool x_request_failed = false;

// Stands in for Xlib's default handler, which would end the process on a BadWindow error.
int note_x_error(Display*, XErrorEvent*) {
    x_request_failed = true;
    return 0;
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, or 0.
Window supporting_wm_check(Display* display, Window window, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
        // Xlib hands back format-32 items as an array of long, even where long is 64 bits wide, so
        // the value is read as unsigned long and not as a 32-bit integer.
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    // Xlib may have allocated a buffer even when the type or count check failed, so it is freed on
    // either path.
    if (data != nullptr) XFree(data);
    return named;
}

// X keysyms of the keys that make up a virtual key; count 0 if there is none.
int keysyms_for_virtual_key(int virtual_key, KeySym keysyms[4]) {
    if (virtual_key >= 'A' && virtual_key <= 'Z') {
        // The unshifted keysym is used: 'C' becomes XK_c.
        keysyms[0] = XK_a + (virtual_key - 'A');
        return 1;
    }
    if (virtual_key >= '0' && virtual_key <= '9') {
        keysyms[0] = XK_0 + (virtual_key - '0');
        return 1;
    }
    if (virtual_key >= 0x60 && virtual_key <= 0x69) {  // VK_NUMPAD0..9
        keysyms[0] = XK_KP_0 + (virtual_key - 0x60);
        return 1;
    }
    if (virtual_key >= 0x70 && virtual_key <= 0x7B) {  // VK_F1..F12
        keysyms[0] = XK_F1 + (virtual_key - 0x70);
        return 1;
    }
    struct Row {
        int virtual_key;
        KeySym keysyms[4];
        int count;
    };
    // Where a virtual key covers several physical keys, the row lists each of them, and any one
    // being down counts.
    static constexpr Row rows[] = {
        {0x08, {XK_BackSpace}, 1},
        {0x09, {XK_Tab}, 1},
        {0x0D, {XK_Return, XK_KP_Enter}, 2},
        {0x10, {XK_Shift_L, XK_Shift_R}, 2},
        {0x11, {XK_Control_L, XK_Control_R}, 2},
        {0x12, {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R}, 4},
        {0x13, {XK_Pause}, 1},
        {0x14, {XK_Caps_Lock}, 1},
        {0x1B, {XK_Escape}, 1},
        {0x20, {XK_space}, 1},
        {0x21, {XK_Prior}, 1},
        {0x22, {XK_Next}, 1},
        {0x23, {XK_End}, 1},
        {0x24, {XK_Home}, 1},
        {0x25, {XK_Left}, 1},
        {0x26, {XK_Up}, 1},
        {0x27, {XK_Right}, 1},
        {0x28, {XK_Down}, 1},
        {0x2D, {XK_Insert}, 1},
        {0x2E, {XK_Delete}, 1},
        {0x6A, {XK_KP_Multiply}, 1},
        {0x6B, {XK_KP_Add}, 1},
        {0x6D, {XK_KP_Subtract}, 1},
        {0x6E, {XK_KP_Decimal}, 1},
        {0x6F, {XK_KP_Divide}, 1},
        {0x90, {XK_Num_Lock}, 1},
        {0x91, {XK_Scroll_Lock}, 1},
    };
    for (const Row& row : rows) {
        if (row.virtual_key == virtual_key) {
            // Copies all four slots whatever the count, so the caller's array must really hold
            // four; the unused ones are zero.
            std::memcpy(keysyms, row.keysyms, sizeof row.keysyms);
            return row.count;
        }
    }
    return 0;
}

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    // The exit handler below keeps this object's raw address. Moving the unique_ptr does not move
    // the object, so the address holds for as long as the connection lives.
    std::unique_ptr<X11Connection> connection(new X11Connection(display));
    // Xlib would end the process when the server goes.
    XSetIOErrorExitHandler(display, note_lost, connection.get());
    return connection;
}

X11Connection::~X11Connection() {
    // Closing a dead connection would only fail again.
    if (!lost_) XCloseDisplay(display_);
}

// Runs inside whichever Xlib call noticed the loss, and that call then returns. lost_ can
// therefore become true halfway through a method.
void X11Connection::note_lost(Display*, void* connection) {
    static_cast<X11Connection*>(connection)->lost_ = true;
}

void X11Connection::intern_motif_hints() {
    // False lets the server create the atom if it does not exist yet, so that later lookups which
    // only accept existing atoms find it.
    XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    XSync(display_, False);
}

bool X11Connection::window_manager_running() {
    if (lost_) return false;
    const bool running = x11_window_manager_running(display_);
    discard_events();
    return running;
}

bool X11Connection::key_down_now(int virtual_key) {
    if (lost_) return false;
    // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
    if (virtual_key == 0x01 || virtual_key == 0x02 || virtual_key == 0x04) {
        Window root = 0;
        Window child = 0;
        int root_x = 0, root_y = 0, x = 0, y = 0;
        unsigned int mask = 0;
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &x,
                      &y, &mask);
        discard_events();
        // X numbers the middle button 2 and the right button 3, so VK_RBUTTON (0x02) tests
        // Button3Mask and VK_MBUTTON (0x04) tests Button2Mask.
        const unsigned int button = virtual_key == 0x01   ? Button1Mask
                                    : virtual_key == 0x02 ? Button3Mask
                                                          : Button2Mask;
        return (mask & button) != 0;
    }
    KeySym keysyms[4] = {};
    const int count = keysyms_for_virtual_key(virtual_key, keysyms);
    if (count == 0) return false;
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    // Comes before the keysym lookups because it may take in a changed keyboard mapping, which
    // XKeysymToKeycode then uses.
    discard_events();
    for (int i = 0; i < count; ++i) {
        const KeyCode code = XKeysymToKeycode(display_, keysyms[i]);
        // The keymap holds one bit for each of 256 keycodes: keycode 38 is bit 6 of byte 4.
        // Keycode 0 means that no key on this keyboard produces the keysym.
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0) return true;
    }
    return false;
}

void X11Connection::beep() {
    if (lost_) return;
    XBell(display_, 0);
    // XBell has no reply to wait for, so without a flush the request could sit in the output
    // buffer.
    XFlush(display_);
}

bool X11Connection::window_iconic(unsigned long window) {
    if (lost_) return false;
    // Delivers errors from earlier requests to the old handler, so they are not taken for failures
    // of this query.
    XSync(display_, False);
    x_request_failed = false;
    const auto previous = XSetErrorHandler(note_x_error);
    // Unviewable is not iconic: a window manager taking the window into a frame not yet
    // shown leaves it so for a moment.
    XWindowAttributes attributes{};
    bool iconic = XGetWindowAttributes(display_, window, &attributes) != 0 &&
                  attributes.map_state == IsUnmapped;

    // Passes up to 64 items of a property to visit. If the atom or the buffer is missing, visit is
    // not called. The values are freed right after the visit and must not be kept.
    auto read_atoms = [&](const char* name, Atom type, auto&& visit) {
        const Atom property = XInternAtom(display_, name, True);
        if (property == None) return;
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, property, 0, 64, False, type, &actual, &format,
                               &count, &after, &data) == Success &&
            data != nullptr && format == 32) {
            visit(reinterpret_cast<unsigned long*>(data), count);
        }
        if (data != nullptr) XFree(data);
    };
    const Atom wm_state = XInternAtom(display_, "WM_STATE", True);
    if (wm_state != None) {
        // The WM_STATE property has a type of the same name, so one atom serves as both; its first
        // item is the state.
        read_atoms("WM_STATE", wm_state, [&](unsigned long* values, unsigned long count) {
            if (count >= 1 && values[0] == IconicState) iconic = true;
        });
    }
    const Atom hidden = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", True);
    if (hidden != None) {
        read_atoms("_NET_WM_STATE", XA_ATOM, [&](unsigned long* values, unsigned long count) {
            // _NET_WM_STATE is an unordered list of atoms, so the hidden one may stand anywhere in
            // it.
            for (unsigned long i = 0; i < count; ++i) iconic = iconic || values[i] == hidden;
        });
    }
    // Waits for outstanding errors while note_x_error is still installed; restored too early, the
    // previous handler would receive them.
    XSync(display_, False);
    XSetErrorHandler(previous);
    discard_events();
    // Any failed request makes the answer false, even if an earlier step had found the window
    // iconic.
    return iconic && !x_request_failed;
}

// The server sends MappingNotify to every client; keep the keysym table current and let
// nothing pile up.
void X11Connection::discard_events() {
    // lost_ is tested on each round because XPending or XNextEvent may itself discover that the
    // server has gone.
    while (!lost_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
    }
}

void x11_survive_lost_server() {
    // This handler is process-wide and simply returns, after which Xlib calls the display's own
    // exit handler; for an X11Connection that is note_lost.
    XSetIOErrorHandler([](Display*) { return 0; });
}

bool x11_window_manager_running(Display* display) {
    // True looks the atom up without creating it. If no client has ever made it, no window manager
    // can have set the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window child = supporting_wm_check(display, DefaultRootWindow(display), check);
    if (child == 0) return false;
    // A window manager that died leaves the root's property behind, naming a window that
    // no longer exists: ask that window, and take an error as "none".
    XSync(display, False);
    x_request_failed = false;
    const auto previous = XSetErrorHandler(note_x_error);
    const Window self = supporting_wm_check(display, child, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    // A live window manager's window names itself: if the root names window 5, window 5 must also
    // name 5. If it has gone, the request fails and the flag is set.
    return !x_request_failed && self == child;
}

}  // namespace platform::host

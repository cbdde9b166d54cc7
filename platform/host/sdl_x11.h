// The SDL host's own connection to the X display, for what SDL does not offer: the
// window-manager check, the keyboard's state at this moment, the bell. It selects no
// events, so it never wakes the program.
#pragma once

#include <memory>

struct _XDisplay;

namespace platform::host {

class X11Connection {
public:
    // Opens the display DISPLAY names; null if it cannot be opened.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Creates the _MOTIF_WM_HINTS atom: SDL only marks a window borderless for a window
    // manager when the atom already exists, and one started later reads that mark.
    void intern_motif_hints();
    bool window_manager_running();
    // Whether a key or mouse button (Windows virtual-key code) is down now; false for
    // codes with no key here.
    bool key_down_now(int virtual_key);
    void beep();
    // Whether a window is iconified: unmapped, or so marked by the window manager
    // (WM_STATE Iconic, _NET_WM_STATE_HIDDEN), as compositing ones keep icons mapped.
    bool window_iconic(unsigned long window);
    // Whether the server has gone; every call above then answers at once.
    bool lost() const { return lost_; }

private:
    explicit X11Connection(_XDisplay* display) : display_(display) {}
    static void note_lost(_XDisplay*, void* connection);
    void discard_events();

    _XDisplay* display_;
    bool lost_ = false;
};

// Makes Xlib's fatal I/O error (the server has gone) return to the per-connection exit
// handlers that the host sets, instead of ending the process at once.
void x11_survive_lost_server();

// Whether a window manager that follows the EWMH runs on this display: the root window's
// _NET_SUPPORTING_WM_CHECK names a live window whose own property names itself.
bool x11_window_manager_running(_XDisplay* display);

}  // namespace platform::host

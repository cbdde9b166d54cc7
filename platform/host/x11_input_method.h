// The input method (XIM) of the screen host: xcb-imdkit, loaded with dlopen when a text field
// takes the focus while XMODIFIERS names an input method, and closed again when the window
// that had the text focus ends or no text field has had it for a while, so that an idle
// clock neither maps the library nor talks to an input method server.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::host::x11 {

// The XMODIFIERS value's input method ("@im=NAME"); empty when none is named or "none" is.
std::string input_method_name(const char* modifiers);

// Notices an input method server that starts after the host found none: each server adds
// itself to the root window's XIM_SERVERS property, so a change of it means one may be there.
class InputMethodArrivals {
public:
    // The named server was missing: a change of the property is noticed from now on (two
    // round trips, the first time only).
    void watch(xcb_connection_t* connection, xcb_window_t root);
    // True for a change of the property, which is worth looking for the server again.
    bool arrived(const xcb_property_notify_event_t& event) const {
        return atom_ != XCB_NONE && event.window == root_ && event.atom == atom_;
    }

private:
    xcb_atom_t atom_ = XCB_NONE;
    xcb_window_t root_ = 0;
};

class InputMethod {
public:
    struct Callbacks {
        std::function<void(xcb_window_t window, std::string text)> commit;
        // A key the input method did not want, handed back to be typed as usual.
        std::function<void(const xcb_key_press_event_t& key)> key;
    };

    // Null when the library or the named server is missing: then nothing changes.
    static std::unique_ptr<InputMethod> open(xcb_connection_t* connection, int screen, const std::string& name,
                                             Callbacks callbacks);
    // Closes the connection and lets the library go, unless it holds tables it cannot free.
    ~InputMethod();
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    // Every event read goes here first; true if it was the input method's own.
    bool filter(xcb_generic_event_t* event);
    // A text field of the window has the focus (the input method sees its keys), or none has.
    void focus(xcb_window_t window);
    void blur();
    // Where the caret of the window's field is (its foot, in the window's pixels): an input
    // method that shows the word being composed over the spot shows it there.
    void move_spot(xcb_window_t window, int x, int y);
    void window_gone(xcb_window_t window);
    // True if the key went to the input method, which types it or hands it back.
    bool take_key(const xcb_key_press_event_t& key);
    // The server went away: the host drops this object and may open another later.
    bool broken() const { return broken_; }
    bool has_text_focus() const { return wanted_ != 0; }
    // The last key the server took was neither handed back nor followed by a commit: it may
    // be holding the start of a word, which closing would throw away.
    bool composing() const { return composing_; }
    // The window that last had the text focus has gone, no text field has had it since, and
    // the server has answered every key sent to it: closing now loses nothing.
    bool finished() const { return ended_ && wanted_ == 0 && !creating_ && contexts_retiring_ == 0; }

    struct Library;
    struct Hooks;

private:
    InputMethod() = default;
    void create_context();
    void retire_context();

    Library* lib_ = nullptr;
    void* im_ = nullptr;
    Callbacks callbacks_;
    bool opened_ = false;
    bool creating_ = false;
    bool broken_ = false;
    uint16_t context_ = 0;           // the input context, once the server made it
    xcb_window_t context_window_ = 0;
    xcb_window_t wanted_ = 0;        // where a text field has the focus; 0: none
    bool focused_ = false;
    bool over_the_spot_ = false;     // the server offers it
    xcb_point_t spot_{};
    xcb_point_t sent_spot_{};        // what the server was last told
    bool ended_ = false;             // the window of the text focus is gone (see finished())
    int contexts_retiring_ = 0;      // destroyed, the server's answer still to come
    bool composing_ = false;
    xcb_key_press_event_t last_press_{};  // the last press sent to the server
};

}  // namespace platform::host::x11

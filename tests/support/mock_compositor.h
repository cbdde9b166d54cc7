// A small Wayland compositor for the tests, in-process on its own thread: bare surfaces (with
// wl_shm, and xdg toplevels configured at once), one seat with a keyboard and a pointer, the clipboard (data devices, with the compositor itself able to act
// as another program's selection), text-input v3 and xdg-activation. Clients connect over a
// socket pair. Every call runs on the compositor's thread and returns once done, so a test
// that round-trips its client first sees what the client asked for, and a test that
// round-trips after a call sees the events the call sent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

struct wl_display;
struct wl_surface;

namespace testing_support {

class MockCompositor {
public:
    MockCompositor();
    ~MockCompositor();  // the clients should have disconnected by then
    MockCompositor(const MockCompositor&) = delete;
    MockCompositor& operator=(const MockCompositor&) = delete;

    // A new client's connection; the caller disconnects it.
    wl_display* connect();

    // Keyboard: the focus moves to a surface of a client (its text inputs entered as well,
    // the selection sent first as compositors do); each returns the serial it handed out.
    uint32_t keyboard_enter(wl_display* client, wl_surface* surface);
    void keyboard_leave();
    uint32_t key_press();  // a key pressed and released in the focused surface
    // The left button pressed over the focused surface (the pointer is where the keyboard is).
    uint32_t button_press();
    // The surface's toplevel configured as the active window.
    void configure_activated(wl_display* client, wl_surface* surface);

    // The selection as another program holding it: what it offers, and how it answers a
    // reader.
    enum class Owner {
        writes,        // writes the text and closes
        closes,        // closes without writing
        never_writes,  // keeps the pipe open and never writes
        stalls,        // writes the first half, then keeps the pipe open and writes no more
    };
    void offer_selection(const std::vector<std::string>& mime_types, const std::string& text, Owner owner);
    // The current selection asked for as another program would: the pipe's end to read it
    // from (the owner's client must be dispatched meanwhile), or -1 when there is none.
    int receive_selection(const std::string& mime_type);
    // The forms readers have asked the compositor's own selection for, in order.
    std::vector<std::string> requested_mime_types();
    // The forms the current selection is offered in, and whether a client owns it.
    std::vector<std::string> selection_mime_types();
    bool selection_owned_by(wl_display* client);
    // Set-selection requests refused for a serial the client was never given.
    int refused_selections();

    // Text input: the state each commit of the client's text input made current, in order.
    struct TextInputState {
        bool enabled = false;
        uint32_t content_hint = 0;
        uint32_t content_purpose = 0;
        platform::Rect cursor;
    };
    std::vector<TextInputState> text_input_commits(wl_display* client);
    // An input method's commit string, then done, to the client's text inputs.
    void commit_string(wl_display* client, const std::string& text);
    // ... and a preedit string being composed, then done.
    void preedit_string(wl_display* client, const std::string& text);

    // Activation: every activate request, with what its token was made with.
    struct Activation {
        std::string token;
        uint32_t surface = 0;         // the surface to activate: its object id
        bool known_token = false;     // a token this compositor handed out
        bool token_serial = false;    // the token was given a serial ...
        uint32_t serial = 0;          // ... this one
        bool serial_current = false;  // ... the latest the client was given
        uint32_t token_surface = 0;   // the token's surface's object id, or 0
    };
    std::vector<Activation> activations();
    // Tokens made while held get their done only when the hold ends, as from a slow compositor.
    void hold_tokens(bool hold);

    struct State;  // the compositor's objects, touched only on its thread

private:
    void run(const std::function<void()>& task);

    std::unique_ptr<State> state_;
};

}  // namespace testing_support

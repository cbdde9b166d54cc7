// Input methods on Wayland (text-input v3, where the compositor offers it): started for a
// window only while one of its text fields has the focus, and what they commit handed back
// as text for that window. The host binds the globals and dispatches the events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/geometry.h"

struct wl_seat;
struct wl_surface;
struct zwp_text_input_manager_v3;
struct zwp_text_input_v3;

namespace platform::host::wayland {

class WaylandTextInput {
public:
    // Called, from the events' dispatch, with what an input method committed for a surface.
    using TextHandler = std::function<void(wl_surface* surface, const std::string& text)>;

    // A null manager (none offered) makes every call do nothing.
    WaylandTextInput(zwp_text_input_manager_v3* manager, wl_seat* seat, TextHandler on_text);
    ~WaylandTextInput();
    WaylandTextInput(const WaylandTextInput&) = delete;
    WaylandTextInput& operator=(const WaylandTextInput&) = delete;

    // A text field of the surface has the focus (active, told again as its caret moves; the
    // caret in the surface's coordinates) or lost it. The input method is started only while
    // the surface also has the text input's focus, and again each time it comes back.
    void set_active(wl_surface* surface, bool active, const Rect& caret);

private:
    friend struct TextInputListeners;

    void on_enter(wl_surface* surface);
    void on_leave(wl_surface* surface);
    void on_commit_string(const char* text);
    void on_done();
    void follow_focus();
    void enable();
    void disable();

    zwp_text_input_v3* input_ = nullptr;
    TextHandler on_text_;
    wl_surface* entered_ = nullptr;  // the surface the compositor gave the text input's focus
    wl_surface* wanted_ = nullptr;   // the surface whose text field has the focus, or null
    Rect caret_;                     // the focused field's caret, surface coordinates
    Rect sent_caret_;                // ... as last told the compositor
    bool enabled_ = false;
    std::string committed_;          // the commit string waiting for its done
};

}  // namespace platform::host::wayland

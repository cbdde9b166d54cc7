// Text-input v3: enabled (plain text, the caret's rectangle) while a text field of the
// focused surface has the focus, disabled when it loses it or the surface loses the focus;
// each commit string is handed out when its done arrives. The preedit is not shown.
#include "platform/host/wayland_text_input.h"

#include <wayland-client.h>

#include <utility>

#include "text-input-unstable-v3-client-protocol.h"

namespace platform::host::wayland {

struct TextInputListeners {
    static WaylandTextInput* self(void* data) { return static_cast<WaylandTextInput*>(data); }
    static void enter(void* data, zwp_text_input_v3*, wl_surface* surface) { self(data)->on_enter(surface); }
    static void leave(void* data, zwp_text_input_v3*, wl_surface* surface) { self(data)->on_leave(surface); }
    static void preedit_string(void*, zwp_text_input_v3*, const char*, int32_t, int32_t) {}
    static void commit_string(void* data, zwp_text_input_v3*, const char* text) {
        self(data)->on_commit_string(text);
    }
    static void delete_surrounding_text(void*, zwp_text_input_v3*, uint32_t, uint32_t) {}
    static void done(void* data, zwp_text_input_v3*, uint32_t) { self(data)->on_done(); }

    static constexpr zwp_text_input_v3_listener listener{enter, leave, preedit_string, commit_string,
                                                         delete_surrounding_text, done};
};

WaylandTextInput::WaylandTextInput(zwp_text_input_manager_v3* manager, wl_seat* seat, TextHandler on_text)
    : on_text_(std::move(on_text)) {
    if (manager == nullptr || seat == nullptr) return;
    input_ = zwp_text_input_manager_v3_get_text_input(manager, seat);
    zwp_text_input_v3_add_listener(input_, &TextInputListeners::listener, this);
}

WaylandTextInput::~WaylandTextInput() {
    if (input_ != nullptr) zwp_text_input_v3_destroy(input_);
}

void WaylandTextInput::set_active(wl_surface* surface, bool active, const Rect& caret) {
    if (input_ == nullptr || surface == nullptr) return;
    if (active) {
        wanted_ = surface;
        caret_ = caret;
    } else if (surface == wanted_) {
        wanted_ = nullptr;
    } else {
        return;  // another surface's field, long since replaced
    }
    follow_focus();
}

// The input method runs exactly while the surface with the text input's focus is the one
// whose field has the keyboard focus; a caret that moved is told again.
void WaylandTextInput::follow_focus() {
    if (entered_ == nullptr || entered_ != wanted_) {
        disable();
    } else if (!enabled_) {
        enable();
    } else if (caret_ != sent_caret_) {
        zwp_text_input_v3_set_cursor_rectangle(input_, caret_.left, caret_.top, caret_.width(), caret_.height());
        zwp_text_input_v3_commit(input_);
        sent_caret_ = caret_;
    }
}

void WaylandTextInput::enable() {
    zwp_text_input_v3_enable(input_);
    zwp_text_input_v3_set_content_type(input_, ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE,
                                       ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
    zwp_text_input_v3_set_cursor_rectangle(input_, caret_.left, caret_.top, caret_.width(), caret_.height());
    zwp_text_input_v3_commit(input_);
    sent_caret_ = caret_;
    enabled_ = true;
}

void WaylandTextInput::disable() {
    if (!enabled_) return;
    zwp_text_input_v3_disable(input_);
    zwp_text_input_v3_commit(input_);
    enabled_ = false;
}

void WaylandTextInput::on_enter(wl_surface* surface) {
    entered_ = surface;
    follow_focus();
}

void WaylandTextInput::on_leave(wl_surface*) {
    // The compositor has dropped the state with the focus; ours follows, so that the next
    // enter starts the input method afresh.
    entered_ = nullptr;
    follow_focus();
    committed_.clear();
}

void WaylandTextInput::on_commit_string(const char* text) { committed_ = text != nullptr ? text : ""; }

void WaylandTextInput::on_done() {
    std::string text = std::exchange(committed_, {});
    if (!text.empty() && entered_ != nullptr && on_text_) on_text_(entered_, text);
}

}  // namespace platform::host::wayland

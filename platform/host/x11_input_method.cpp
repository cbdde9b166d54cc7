// XIM through xcb-imdkit, opened on demand. The preedit is the input method's own business: it
// shows what is being composed in a window of its own, at the text field's caret where it
// can place it there (over the spot), else where it likes (root style). The host sees only
// the committed text and the keys handed back.
#include "platform/host/x11_input_method.h"

#include <dlfcn.h>
#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imclient.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::host::x11 {

struct InputMethod::Library {
    void* handle;
    int users;
    // Its compound-text tables, once built, cannot be freed: from then on it stays, as
    // letting it go would leak them and loading it again build them anew.
    bool tables_built;
    decltype(&xcb_xim_create) create;
    decltype(&xcb_xim_set_log_handler) set_log_handler;
    decltype(&xcb_xim_set_use_utf8_string) set_use_utf8_string;
    decltype(&xcb_xim_get_encoding) get_encoding;
    decltype(&xcb_xim_set_im_callback) set_im_callback;
    decltype(&xcb_xim_open) open;
    decltype(&xcb_xim_filter_event) filter_event;
    decltype(&xcb_xim_get_im_values) get_im_values;
    decltype(&xcb_xim_create_nested_list) create_nested_list;
    decltype(&xcb_xim_create_ic) create_ic;
    decltype(&xcb_xim_set_ic_values) set_ic_values;
    decltype(&xcb_xim_destroy_ic) destroy_ic;
    decltype(&xcb_xim_set_ic_focus) set_ic_focus;
    decltype(&xcb_xim_unset_ic_focus) unset_ic_focus;
    decltype(&xcb_xim_forward_event) forward_event;
    decltype(&xcb_xim_close) close;
    decltype(&xcb_xim_destroy) destroy;
    decltype(&xcb_compound_text_init) compound_text_init;
    decltype(&xcb_compound_text_to_utf8) compound_text_to_utf8;
};

namespace {

constexpr uint32_t over_the_spot_style = XCB_IM_PreeditPosition | XCB_IM_StatusNothing;

// The library while an input method uses it. It can be let go safely: it starts no thread,
// keeps no thread-local or exit-time state, and gives libxcb nothing of its own to keep (its
// requests are all core ones); what it allocates goes with xcb_xim_destroy, but for the
// compound-text tables.
InputMethod::Library* library = nullptr;

InputMethod::Library* acquire_library() {
    if (library == nullptr) {
        void* handle = dlopen("libxcb-imdkit.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr) return nullptr;
        auto* lib = new InputMethod::Library{};
        lib->handle = handle;
        bool complete = true;
        auto bind = [&](auto& slot, const char* symbol) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, symbol));
            complete = complete && slot != nullptr;
        };
        bind(lib->create, "xcb_xim_create");
        bind(lib->set_log_handler, "xcb_xim_set_log_handler");
        bind(lib->set_use_utf8_string, "xcb_xim_set_use_utf8_string");
        bind(lib->get_encoding, "xcb_xim_get_encoding");
        bind(lib->set_im_callback, "xcb_xim_set_im_callback");
        bind(lib->open, "xcb_xim_open");
        bind(lib->filter_event, "xcb_xim_filter_event");
        bind(lib->get_im_values, "xcb_xim_get_im_values");
        bind(lib->create_nested_list, "xcb_xim_create_nested_list");
        bind(lib->create_ic, "xcb_xim_create_ic");
        bind(lib->set_ic_values, "xcb_xim_set_ic_values");
        bind(lib->destroy_ic, "xcb_xim_destroy_ic");
        bind(lib->set_ic_focus, "xcb_xim_set_ic_focus");
        bind(lib->unset_ic_focus, "xcb_xim_unset_ic_focus");
        bind(lib->forward_event, "xcb_xim_forward_event");
        bind(lib->close, "xcb_xim_close");
        bind(lib->destroy, "xcb_xim_destroy");
        bind(lib->compound_text_init, "xcb_compound_text_init");
        bind(lib->compound_text_to_utf8, "xcb_compound_text_to_utf8");
        if (!complete) {
            dlclose(handle);
            delete lib;
            return nullptr;
        }
        library = lib;
    }
    ++library->users;
    return library;
}

void release_library() {
    if (library == nullptr || --library->users > 0 || library->tables_built) return;
    dlclose(library->handle);
    delete library;
    library = nullptr;
}

// The library reports protocol trouble through this; a clock says nothing about it.
void quiet(const char*, ...) {}

// Compound text with no escape and no byte past 0x7F is ASCII, as it is in UTF-8: it needs
// none of the library's tables.
bool plain_ascii(const char* text, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || c == 0x1B) return false;
    }
    return true;
}

std::string printable(const char* text, size_t size) {
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != 0x7F) out += text[i];
    }
    return out;
}

}  // namespace

std::string input_method_name(const char* modifiers) {
    if (modifiers == nullptr) return {};
    const char* at = std::strstr(modifiers, "@im=");
    if (at == nullptr) return {};
    std::string name(at + 4);
    name = name.substr(0, name.find('@'));
    if (name == "none" || name == "None") return {};
    return name;
}

void InputMethodArrivals::watch(xcb_connection_t* connection, xcb_window_t root) {
    if (atom_ != XCB_NONE) return;
    constexpr char name[] = "XIM_SERVERS";
    xcb_intern_atom_reply_t* interned =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
    if (interned != nullptr && attributes != nullptr) {
        // Added to what the host already hears from the root, never in place of it.
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        atom_ = interned->atom;
        root_ = root;
    }
    std::free(interned);
    std::free(attributes);
}

// The C callbacks find their object through user_data.
struct InputMethod::Hooks {
    static InputMethod* self(void* data) { return static_cast<InputMethod*>(data); }

    // Before the first context: which styles the server offers.
    static void opened(xcb_xim_t* xim, void* data) {
        InputMethod* im = self(data);
        if (!im->lib_->get_im_values(xim, &Hooks::styles, im, XCB_XIM_XNQueryInputStyle, nullptr)) {
            styles(xim, nullptr, data);
        }
    }

    // The styles come as a count (CARD16, then two bytes unused) and the styles (CARD32 each),
    // in our own byte order, which the connection declared.
    static void styles(xcb_xim_t*, xcb_im_get_im_values_reply_fr_t* reply, void* data) {
        InputMethod* im = self(data);
        if (reply != nullptr && reply->im_attribute_returned.size == 1) {
            const xcb_im_ximattribute_fr_t& offered = reply->im_attribute_returned.items[0];
            uint16_t count = 0;
            if (offered.value_length >= 4) std::memcpy(&count, offered.value, sizeof count);
            for (size_t i = 0; i < count && 4 + 4 * (i + 1) <= offered.value_length; ++i) {
                uint32_t style = 0;
                std::memcpy(&style, offered.value + 4 + 4 * i, sizeof style);
                im->over_the_spot_ = im->over_the_spot_ || style == over_the_spot_style;
            }
        }
        im->opened_ = true;
        if (im->wanted_ != 0) im->create_context();
    }

    static void context_created(xcb_xim_t*, xcb_xic_t ic, void* data) {
        InputMethod* im = self(data);
        im->creating_ = false;
        if (ic == 0) {
            // Refused: over the spot may be what it cannot do after all; keys are typed as
            // usual meanwhile, and without a context at all.
            if (std::exchange(im->over_the_spot_, false) && im->wanted_ != 0) im->create_context();
            return;
        }
        im->context_ = ic;
        if (im->wanted_ != 0 && im->wanted_ == im->context_window_) {
            im->lib_->set_ic_focus(static_cast<xcb_xim_t*>(im->im_), ic);
            im->focused_ = true;
        } else if (im->wanted_ != 0) {
            im->create_context();  // the focus moved to another window meanwhile
        }
    }

    static void commit(xcb_xim_t* xim, xcb_xic_t ic, uint32_t, char* text, uint32_t length, uint32_t*, size_t,
                       void* data) {
        InputMethod* im = self(data);
        // A context already destroyed was for a field that is gone or has let the focus go.
        if (ic != im->context_ || text == nullptr || !im->callbacks_.commit) return;
        im->composing_ = false;
        std::string utf8;
        if (im->lib_->get_encoding(xim) == XCB_XIM_UTF8_STRING || plain_ascii(text, length)) {
            utf8 = printable(text, length);
        } else {
            if (!im->lib_->tables_built) {
                im->lib_->compound_text_init();
                im->lib_->tables_built = true;
            }
            size_t converted_length = 0;
            char* converted = im->lib_->compound_text_to_utf8(text, length, &converted_length);
            if (converted == nullptr) return;
            utf8 = printable(converted, converted_length);
            std::free(converted);
        }
        if (!utf8.empty()) im->callbacks_.commit(im->context_window_, std::move(utf8));
    }

    // Whatever context it came through, a key handed back is typed: it may be one the user
    // typed on just before the field's window ended.
    static void forward(xcb_xim_t*, xcb_xic_t, xcb_key_press_event_t* key, void* data) {
        InputMethod* im = self(data);
        if (key == nullptr) return;
        const xcb_key_press_event_t& last = im->last_press_;
        if (key->detail == last.detail && key->time == last.time && key->event == last.event &&
            (key->response_type & 0x7F) == XCB_KEY_PRESS) {
            im->composing_ = false;
        }
        if (im->callbacks_.key) im->callbacks_.key(*key);
    }

    static void context_destroyed(xcb_xim_t*, xcb_xic_t, void* data) { --self(data)->contexts_retiring_; }

    static void disconnected(xcb_xim_t*, void* data) { self(data)->broken_ = true; }
};

std::unique_ptr<InputMethod> InputMethod::open(xcb_connection_t* connection, int screen, const std::string& name,
                                               Callbacks callbacks) {
    if (name.empty()) return nullptr;
    Library* lib = acquire_library();
    if (lib == nullptr) return nullptr;
    std::unique_ptr<InputMethod> im(new InputMethod);
    im->lib_ = lib;
    im->callbacks_ = std::move(callbacks);
    xcb_xim_t* xim = lib->create(connection, screen, name.c_str());
    if (xim == nullptr) return nullptr;
    im->im_ = xim;
    lib->set_log_handler(xim, quiet);
    lib->set_use_utf8_string(xim, true);
    static const xcb_xim_im_callback hooks = [] {
        xcb_xim_im_callback h{};
        h.forward_event = &Hooks::forward;
        h.commit_string = &Hooks::commit;
        h.disconnected = &Hooks::disconnected;
        return h;
    }();
    lib->set_im_callback(xim, &hooks, im.get());
    // No waiting for a server that is not there: one that starts later is found at a later
    // focus.
    if (!lib->open(xim, &Hooks::opened, false, im.get())) return nullptr;
    return im;
}

InputMethod::~InputMethod() {
    if (im_ != nullptr) {
        auto* xim = static_cast<xcb_xim_t*>(im_);
        // Also a connection still being made: its windows on the server go too.
        if (!broken_) lib_->close(xim);
        lib_->destroy(xim);
    }
    if (lib_ != nullptr) release_library();
}

bool InputMethod::filter(xcb_generic_event_t* event) {
    return lib_->filter_event(static_cast<xcb_xim_t*>(im_), event);
}

void InputMethod::create_context() {
    if (creating_ || broken_) return;
    auto* xim = static_cast<xcb_xim_t*>(im_);
    retire_context();
    context_window_ = wanted_;
    uint32_t window = context_window_;
    if (over_the_spot_) {
        uint32_t style = over_the_spot_style;
        sent_spot_ = spot_;
        xcb_xim_nested_list preedit = lib_->create_nested_list(xim, XCB_XIM_XNSpotLocation, &sent_spot_, nullptr);
        creating_ = preedit.data != nullptr &&
                    lib_->create_ic(xim, &Hooks::context_created, this, XCB_XIM_XNInputStyle, &style,
                                    XCB_XIM_XNClientWindow, &window, XCB_XIM_XNFocusWindow, &window,
                                    XCB_XIM_XNPreeditAttributes, &preedit, nullptr);
        std::free(preedit.data);
        if (creating_) return;
    }
    uint32_t style = XCB_IM_PreeditNothing | XCB_IM_StatusNothing;
    creating_ = lib_->create_ic(xim, &Hooks::context_created, this, XCB_XIM_XNInputStyle, &style,
                                XCB_XIM_XNClientWindow, &window, XCB_XIM_XNFocusWindow, &window, nullptr);
}

void InputMethod::move_spot(xcb_window_t window, int x, int y) {
    spot_ = {static_cast<int16_t>(std::clamp(x, -32768, 32767)), static_cast<int16_t>(std::clamp(y, -32768, 32767))};
    // Another window's context is not told: the one made for this window takes the spot.
    if (!over_the_spot_ || context_ == 0 || context_window_ != window || broken_ ||
        (spot_.x == sent_spot_.x && spot_.y == sent_spot_.y)) {
        return;
    }
    auto* xim = static_cast<xcb_xim_t*>(im_);
    xcb_xim_nested_list preedit = lib_->create_nested_list(xim, XCB_XIM_XNSpotLocation, &spot_, nullptr);
    if (preedit.data == nullptr) return;
    if (lib_->set_ic_values(xim, context_, nullptr, nullptr, XCB_XIM_XNPreeditAttributes, &preedit, nullptr)) {
        sent_spot_ = spot_;
    }
    std::free(preedit.data);
}

// The server answers the keys sent before a context's destruction before it answers that:
// until then they may still come back.
void InputMethod::retire_context() {
    if (context_ != 0 && !broken_ &&
        lib_->destroy_ic(static_cast<xcb_xim_t*>(im_), context_, &Hooks::context_destroyed, this)) {
        ++contexts_retiring_;
    }
    context_ = 0;
    focused_ = false;
    composing_ = false;  // a word begun goes with its context
}

void InputMethod::focus(xcb_window_t window) {
    wanted_ = window;
    ended_ = false;
    if (!opened_ || creating_ || broken_) return;  // done when the server answers
    if (context_ != 0 && context_window_ == window) {
        if (!focused_) lib_->set_ic_focus(static_cast<xcb_xim_t*>(im_), context_);
        focused_ = true;
        return;
    }
    create_context();
}

void InputMethod::blur() {
    wanted_ = 0;
    if (context_ != 0 && focused_ && !broken_) lib_->unset_ic_focus(static_cast<xcb_xim_t*>(im_), context_);
    focused_ = false;
}

void InputMethod::window_gone(xcb_window_t window) {
    const bool had_text_focus = window == wanted_ || window == context_window_;
    if (wanted_ == window) wanted_ = 0;
    if (context_ != 0 && context_window_ == window) {
        retire_context();
        context_window_ = 0;
    }
    if (had_text_focus && wanted_ == 0) ended_ = true;
}

// The key may come through another of the program's windows (without a window manager the
// server's focus can stay on the owner of a dialog): it is the field's all the same while
// the context's window has the text focus.
bool InputMethod::take_key(const xcb_key_press_event_t& key) {
    if (!focused_ || broken_ || context_ == 0 || wanted_ != context_window_) return false;
    xcb_key_press_event_t copy = key;
    if (!lib_->forward_event(static_cast<xcb_xim_t*>(im_), context_, &copy)) return false;
    if ((key.response_type & 0x7F) == XCB_KEY_PRESS) {
        composing_ = true;  // until the server hands it back or commits
        last_press_ = key;
    }
    return true;
}

}  // namespace platform::host::x11

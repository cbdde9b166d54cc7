// The CLIPBOARD selection: offered as UTF-8 and Latin-1 text, read from other programs with a
// bounded wait.
#include "platform/host/x11_host_impl.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>

namespace platform::host::x11 {

namespace {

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

}  // namespace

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

}  // namespace platform::host::x11

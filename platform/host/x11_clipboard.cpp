// The CLIPBOARD selection: offered as UTF-8 and Latin-1 text, several forms at once (MULTIPLE)
// and the time it was taken, read from other programs with a bounded wait for every step;
// large texts go in pieces (INCR) both ways.
#include "platform/host/x11_host_impl.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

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
    clipboard_time_ = last_time_;
    xcb_set_selection_owner(c_, helper_, atom(CLIPBOARD), last_time_);
    auto owner = take(xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom(CLIPBOARD)), nullptr));
    owns_clipboard_ = owner && owner->owner == helper_;
    if (!owns_clipboard_) clipboard_.clear();
}

// One target of ours into the requestor's property; false if we have no such form.
bool X11Host::convert_clipboard(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
    if (target == atom(TARGETS)) {
        const xcb_atom_t targets[] = {atom(TARGETS), atom(MULTIPLE), atom(TIMESTAMP),
                                      atom(UTF8_STRING), XCB_ATOM_STRING, atom(TEXT)};
        set_property(requestor, property, XCB_ATOM_ATOM, 32, std::size(targets), targets);
        return true;
    }
    if (target == atom(TIMESTAMP)) {
        set_property(requestor, property, XCB_ATOM_INTEGER, 32, 1, &clipboard_time_);
        return true;
    }
    if (target != atom(UTF8_STRING) && target != atom(TEXT) && target != XCB_ATOM_STRING) return false;
    const bool latin1 = target == XCB_ATOM_STRING;
    std::string data = latin1 ? utf8_to_latin1(clipboard_) : clipboard_;
    const xcb_atom_t type = latin1 ? xcb_atom_t{XCB_ATOM_STRING} : atom(UTF8_STRING);
    if (data.size() <= clipboard_piece_bytes) {
        set_property(requestor, property, type, 8, static_cast<uint32_t>(data.size()), data.data());
        return true;
    }
    // In pieces: the requestor's deletions of the property pace them.
    const int64_t now = monotonic_now_us();
    std::erase_if(transfers_, [&](const OutgoingTransfer& t) {
        return t.deadline_us < now || (t.requestor == requestor && t.property == property);
    });
    if (transfers_.size() >= max_transfers) end_transfer(transfers_.begin());
    const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &watch);
    const auto size = static_cast<uint32_t>(data.size());
    set_property(requestor, property, atom(INCR), 32, 1, &size);
    transfers_.push_back({requestor, property, type, std::move(data), 0, now + clipboard_wait_us});
    return true;
}

// Several targets in one request: the requestor's property lists (target, property) pairs;
// each is converted in turn, and a pair we cannot convert gets None for its property.
bool X11Host::convert_clipboard_pairs(xcb_window_t requestor, xcb_atom_t property) {
    constexpr uint32_t max_pairs = 64;  // far more than any program asks for at once
    auto reply = take(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 2 * max_pairs), nullptr));
    if (!reply || reply->format != 32 || reply->bytes_after != 0) return false;
    const int length = xcb_get_property_value_length(reply.reply);
    if (length <= 0 || length % 8 != 0) return false;
    const auto* given = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.reply));
    std::vector<xcb_atom_t> pairs(given, given + length / 4);
    for (size_t i = 0; i < pairs.size(); i += 2) {
        const bool converted = pairs[i] != atom(MULTIPLE) && pairs[i + 1] != XCB_NONE && pairs[i + 1] != property &&
                               convert_clipboard(requestor, pairs[i], pairs[i + 1]);
        if (!converted) pairs[i + 1] = XCB_NONE;
    }
    set_property(requestor, property, reply->type, 32, static_cast<uint32_t>(pairs.size()), pairs.data());
    return true;
}

void X11Host::answer_selection_request(const xcb_selection_request_event_t& request) {
    // A requestor that names no property is an old one: the target's name stands for it.
    const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
    bool answered = false;
    if (request.selection == atom(CLIPBOARD) && owns_clipboard_) {
        answered = request.target == atom(MULTIPLE)
                       ? request.property != XCB_NONE && convert_clipboard_pairs(request.requestor, property)
                       : convert_clipboard(request.requestor, request.target, property);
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

// A requestor deleted what we gave it: the next piece, or the empty one that ends the
// transfer. True if the event was a transfer's.
bool X11Host::send_selection_piece(const xcb_property_notify_event_t& property) {
    if (property.state != XCB_PROPERTY_DELETE || transfers_.empty()) return false;
    const auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const OutgoingTransfer& t) {
        return t.requestor == property.window && t.property == property.atom;
    });
    if (transfer == transfers_.end()) return false;
    const int64_t now = monotonic_now_us();
    if (transfer->deadline_us < now) {
        end_transfer(transfer);  // the requestor was too slow: it has lost its place
        return true;
    }
    const size_t piece = std::min(clipboard_piece_bytes, transfer->data.size() - transfer->sent);
    set_property(transfer->requestor, transfer->property, transfer->type, 8, static_cast<uint32_t>(piece),
                 transfer->data.data() + transfer->sent);
    transfer->sent += piece;
    transfer->deadline_us = now + clipboard_wait_us;
    if (piece == 0) end_transfer(transfer);
    xcb_flush(c_);
    return true;
}

void X11Host::end_transfer(std::vector<OutgoingTransfer>::iterator transfer) {
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(c_, transfer->requestor, XCB_CW_EVENT_MASK, &none);
    transfers_.erase(transfer);
}

// Reads and deletes the transfer property; false if it is not there (yet).
bool X11Host::read_selection_property(std::string* data, xcb_atom_t* type) {
    data->clear();
    for (uint32_t offset = 0;;) {
        constexpr uint32_t words = 1u << 20;
        auto reply = take(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, helper_, atom(_HOROVANE_SELECTION), XCB_GET_PROPERTY_TYPE_ANY, offset, words),
            nullptr));
        if (!reply || reply->type == XCB_NONE) return false;
        *type = reply->type;
        const auto size = static_cast<size_t>(xcb_get_property_value_length(reply.reply));
        if (reply->format == 8 || *type == atom(INCR)) {
            data->append(static_cast<const char*>(xcb_get_property_value(reply.reply)), size);
        }
        if (reply->bytes_after == 0 || size == 0 || data->size() > clipboard_max_bytes) break;
        offset += static_cast<uint32_t>(size / 4);
    }
    xcb_delete_property(c_, helper_, atom(_HOROVANE_SELECTION));
    return true;
}

// The pieces of an INCR transfer, each due within the wait of the one before; the empty
// piece ends it. False if the owner stops or sends more than any paste needs.
bool X11Host::read_selection_pieces(std::string* data, xcb_atom_t* type, int64_t deadline_us) {
    data->clear();
    *type = XCB_NONE;
    for (;;) {
        xcb_generic_event_t* raw = wait_raw(deadline_us);
        if (raw == nullptr) return false;
        const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(raw);
        if ((raw->response_type & 0x7F) != XCB_PROPERTY_NOTIFY || property->window != helper_ ||
            property->atom != atom(_HOROVANE_SELECTION) || property->state != XCB_PROPERTY_NEW_VALUE) {
            deferred_.push_back(raw);
            continue;
        }
        free_event(raw);
        std::string piece;
        xcb_atom_t piece_type = XCB_NONE;
        if (!read_selection_property(&piece, &piece_type)) continue;
        xcb_flush(c_);
        if (piece.empty()) return true;
        *type = piece_type;
        data->append(piece);
        if (data->size() > clipboard_max_bytes) return false;
        deadline_us = monotonic_now_us() + clipboard_wait_us;
    }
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
        std::string data;
        xcb_atom_t type = XCB_NONE;
        if (!read_selection_property(&data, &type)) return {};
        // The deletion just made asks the owner for the first piece.
        if (type == atom(INCR) && !read_selection_pieces(&data, &type, monotonic_now_us() + clipboard_wait_us)) {
            return {};
        }
        if (data.size() > clipboard_max_bytes) return {};
        if (type == XCB_ATOM_STRING) return latin1_to_utf8(data.data(), data.size());
        return data;
    }
    return {};
}

}  // namespace platform::host::x11

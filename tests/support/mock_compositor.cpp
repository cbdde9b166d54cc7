// The tests' compositor: libwayland-server on a thread of its own, with just enough of each
// global for the host, and its clipboard, text input and activation, to talk to.
#include "tests/support/mock_compositor.h"

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client-core.h>
#include <wayland-server.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "text-input-unstable-v3-server-protocol.h"
#include "xdg-activation-v1-server-protocol.h"
#include "xdg-shell-server-protocol.h"

namespace testing_support {

namespace {

// The pending state gathers what the requests set, and each commit appends a copy of it. The list
// is never trimmed: its length is also the serial sent with done, so dropping old entries would
// make that serial wrong.
struct TextInputRecord {
    MockCompositor::TextInputState pending;
    std::vector<MockCompositor::TextInputState> commits;
};

// What a bind needs to know about its global. libwayland keeps only a raw pointer to this, so it
// has to stay at the same address as long as the display lives.
struct GlobalBinding {
    const wl_interface* interface;
    const void* implementation;
    void (*on_bind)(MockCompositor::State*, wl_resource*);
    MockCompositor::State* state;
};

// What a client put into an activation token. Whether the serial was current is settled when the
// client sets it, so input that arrives later does not change the answer.
struct Token {
    bool has_serial = false;
    uint32_t serial = 0;
    bool serial_current = false;
    uint32_t surface = 0;
};

}  // namespace

// Once the thread runs, all of this belongs to it, apart from the task queue and its counters. The
// tests reach the rest only through run(), which is why the fields carry no locks of their own.
struct MockCompositor::State {
    wl_display* display = nullptr;
    wl_event_loop* loop = nullptr;
    int wake_fd = -1;
    wl_event_source* wake_source = nullptr;
    std::thread thread;

    // Guards tasks, queued and done, and nothing else.
    std::mutex mutex;
    std::condition_variable finished;
    // Pointers to the callers' own functions, not copies. They stay valid because run() does not
    // return before its task has been run.
    std::deque<const std::function<void()>*> tasks;
    uint64_t queued = 0;  // tasks asked for so far
    uint64_t done = 0;    // ... and run
    std::vector<std::unique_ptr<GlobalBinding>> bindings;

    std::map<wl_display*, wl_client*> clients;  // a test's connection -> the compositor's client
    // The serial of the latest input event sent to each client. Only take_serial() writes it, and
    // taking the selection or setting a token's serial is judged against it.
    std::map<wl_client*, uint32_t> last_serial;
    // One counter for all clients, so no two events share a serial by accident. It starts above 0,
    // which the input methods return when nothing was sent.
    uint32_t next_serial = 100;

    std::vector<wl_resource*> keyboards;
    std::vector<wl_resource*> pointers;
    struct Toplevel {
        wl_resource* xdg = nullptr;
        wl_resource* toplevel = nullptr;
    };
    // The toplevel half is null between the client's request for the xdg_surface and its request
    // for the toplevel.
    std::map<wl_resource*, Toplevel> toplevels;  // a surface's xdg role, while it has one
    wl_resource* focus = nullptr;  // the surface with the keyboard focus

    std::vector<wl_resource*> data_devices;
    // An entry is made with the source and goes with it, whether or not the source ever becomes
    // the selection.
    std::map<wl_resource*, std::vector<std::string>> sources;  // every client source: its forms
    wl_resource* selection_source = nullptr;  // the selection, when a client owns it
    bool peer_selection = false;              // ... when the compositor plays its owner
    std::vector<std::string> peer_mime_types;
    std::string peer_text;
    Owner peer_owner = Owner::writes;
    std::vector<int> held_fds;  // readers' pipes an owner that never writes keeps open
    uint64_t generation = 0;    // the selection's number: an offer of an older one is dead
    // Grows over the compositor's whole life; a new selection does not clear it. Forms that were
    // not on offer are listed too.
    std::vector<std::string> requested;  // the forms asked of the compositor's own selection
    int refused = 0;

    std::map<wl_resource*, TextInputRecord> text_inputs;

    // Keyed by the token object while the client fills it in; a commit copies the entry to
    // issued_tokens under a name, so the token outlives its object.
    std::map<wl_resource*, Token> pending_tokens;
    bool hold_tokens = false;
    std::vector<std::pair<wl_resource*, std::string>> held_tokens;  // committed, done not sent
    std::map<std::string, Token> issued_tokens;
    std::vector<MockCompositor::Activation> activations;

    // For input events only. Serials of leave and configure events come straight from next_serial
    // and are not recorded, so they neither entitle a client to the selection nor spoil the serial
    // it holds. If a client's last input was 102 and a configure then uses 103, a request with 102
    // still passes.
    uint32_t take_serial(wl_client* client) {
        const uint32_t serial = next_serial++;
        last_serial[client] = serial;
        return serial;
    }
    wl_client* focus_client() const { return focus ? wl_resource_get_client(focus) : nullptr; }
    // The devices of the client with the focus, which input goes to.
    std::vector<wl_resource*> of_focus_client(const std::vector<wl_resource*>& devices) const {
        // Empty when no surface has the focus, so input sent then reaches nobody and its serial
        // stays 0.
        std::vector<wl_resource*> theirs;
        for (wl_resource* device : devices) {
            if (focus && wl_resource_get_client(device) == focus_client()) theirs.push_back(device);
        }
        return theirs;
    }
    // Defined further down, because it needs the offer's request table, and that in turn calls
    // back into this struct.
    void send_selection(wl_client* client);
    void send_selection_to_focus() {
        if (wl_client* client = focus_client()) send_selection(client);
    }
    // Clears the way for a new owner: a client that owned the selection is told so, readers kept
    // waiting get their end of file, and offers already handed out go dead with the new
    // generation. It leaves no owner and tells the focused client nothing, so the caller sets the
    // new owner first and then calls send_selection_to_focus(). Since both kinds of owner are
    // reset here, at most one is set at a time.
    void replace_selection() {
        if (selection_source) wl_data_source_send_cancelled(selection_source);
        selection_source = nullptr;
        peer_selection = false;
        for (int fd : held_fds) close(fd);
        held_fds.clear();
        ++generation;
    }
    // Takes over fd on every path: it is closed, held until the selection is replaced, or handed
    // to a writing thread. Callers must not close it afterwards.
    void answer_reader(const std::string& mime_type, int fd);
    std::vector<wl_resource*> text_inputs_of(wl_display* display) {
        std::vector<wl_resource*> inputs;
        const auto found = clients.find(display);
        if (found == clients.end()) return inputs;
        for (const auto& [input, record] : text_inputs) {
            if (wl_resource_get_client(input) == found->second) inputs.push_back(input);
        }
        return inputs;
    }
    // An input method's update ends with done, which names the commits it has seen.
    void send_text_input_done(wl_resource* input) {
        // Counted per object, as the protocol wants: after three commits on this input the serial
        // is 3, and a client can tell from it whether the update answers its latest state.
        zwp_text_input_v3_send_done(input, static_cast<uint32_t>(text_inputs[input].commits.size()));
    }
};

namespace {

using State = MockCompositor::State;

// Valid only for resources made with the State as their data. Offers carry an OfferData instead,
// and regions and touch devices carry null.
State* state_of(wl_resource* resource) { return static_cast<State*>(wl_resource_get_user_data(resource)); }

// Destroying the resource runs its destroy handler, the same one that runs when a client
// disconnects. The bookkeeping therefore lives in the handlers named "gone" and not in the
// requests.
void destroy_request(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

template <typename Interface>
wl_resource* make_resource(wl_client* client, const wl_interface* interface, uint32_t version, uint32_t id,
                           const Interface* implementation, void* data, wl_resource_destroy_func_t destroy) {
    // An id of 0 makes libwayland choose a new id on the server's side, which is how offers are
    // made; for other objects the id is the one the client picked.
    wl_resource* resource = wl_resource_create(client, interface, static_cast<int>(version), id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
        return nullptr;
    }
    wl_resource_set_implementation(resource, implementation, data, destroy);
    return resource;
}

// Without this the lists would keep pointers to freed resources, and the next event sent through
// them would use one.
void erase_resource(std::vector<wl_resource*>* list, wl_resource* resource) { std::erase(*list, resource); }

// Surfaces and regions: bare, their requests taken and forgotten.
const struct wl_surface_interface surface_implementation = {
    destroy_request,
    [](wl_client*, wl_resource*, wl_resource*, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client* client, wl_resource*, uint32_t id) {
        // Answered at once, without waiting for a commit, so a client that paces its drawing by
        // frame callbacks is never held up.
        wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
        if (callback == nullptr) return;
        wl_callback_send_done(callback, 0);
        wl_resource_destroy(callback);
    },
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*) {},
    [](wl_client*, wl_resource*, int32_t) {},
    [](wl_client*, wl_resource*, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t) {},
};

const struct wl_region_interface region_implementation = {
    destroy_request,
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
};

// The focus goes without a leave event, as there is no surface left to name in one. After this no
// input is sent until the next keyboard_enter().
void surface_gone(wl_resource* surface) {
    State* state = state_of(surface);
    if (state->focus == surface) state->focus = nullptr;
}

const struct wl_compositor_interface compositor_implementation = {
    [](wl_client* client, wl_resource* compositor, uint32_t id) {
        make_resource(client, &wl_surface_interface, wl_resource_get_version(compositor), id, &surface_implementation,
                      state_of(compositor), surface_gone);
    },
    [](wl_client* client, wl_resource* compositor, uint32_t id) {
        make_resource(client, &wl_region_interface, wl_resource_get_version(compositor), id, &region_implementation,
                      nullptr, nullptr);
    },
};

// The seat: a keyboard, and a pointer whose buttons are all it tells (touch does nothing).
const struct wl_keyboard_interface keyboard_implementation = {destroy_request};
const struct wl_pointer_interface pointer_implementation = {
    [](wl_client*, wl_resource*, uint32_t, wl_resource*, int32_t, int32_t) {},
    destroy_request,
};
const struct wl_touch_interface touch_implementation = {destroy_request};

void keyboard_gone(wl_resource* keyboard) { erase_resource(&state_of(keyboard)->keyboards, keyboard); }
void pointer_gone(wl_resource* pointer) { erase_resource(&state_of(pointer)->pointers, pointer); }

const struct wl_seat_interface seat_implementation = {
    [](wl_client* client, wl_resource* seat, uint32_t id) {
        State* state = state_of(seat);
        wl_resource* pointer = make_resource(client, &wl_pointer_interface, wl_resource_get_version(seat), id,
                                             &pointer_implementation, state, pointer_gone);
        if (pointer) state->pointers.push_back(pointer);
    },
    [](wl_client* client, wl_resource* seat, uint32_t id) {
        State* state = state_of(seat);
        wl_resource* keyboard = make_resource(client, &wl_keyboard_interface, wl_resource_get_version(seat), id,
                                              &keyboard_implementation, state, keyboard_gone);
        // The new keyboard gets no keymap, and no enter event even if its client already has the
        // focus. It still receives the keys pressed from now on, since those go by client.
        if (keyboard) state->keyboards.push_back(keyboard);
    },
    [](wl_client* client, wl_resource* seat, uint32_t id) {
        make_resource(client, &wl_touch_interface, wl_resource_get_version(seat), id, &touch_implementation,
                      nullptr, nullptr);
    },
    destroy_request,
};

// The clipboard. An offer remembers the selection it was made for.
struct OfferData {
    State* state;
    uint64_t generation;
};

const struct wl_data_offer_interface offer_implementation = {
    [](wl_client*, wl_resource*, uint32_t, const char*) {},
    [](wl_client*, wl_resource* offer, const char* mime_type, int32_t fd) {
        auto* data = static_cast<OfferData*>(wl_resource_get_user_data(offer));
        // A reader of a dead offer gets an empty pipe that ends at once, never the contents of the
        // newer selection. If the offer was made at generation 4 and the selection has since been
        // replaced, the state is at 5 and the pipe is closed.
        if (data->generation == data->state->generation) {
            data->state->answer_reader(mime_type, fd);
        } else {
            close(fd);
        }
    },
    destroy_request,
    [](wl_client*, wl_resource*) {},
    [](wl_client*, wl_resource*, uint32_t, uint32_t) {},
};

void offer_gone(wl_resource* offer) { delete static_cast<OfferData*>(wl_resource_get_user_data(offer)); }

const struct wl_data_source_interface source_implementation = {
    [](wl_client*, wl_resource* source, const char* mime_type) {
        state_of(source)->sources[source].emplace_back(mime_type);
    },
    destroy_request,
    [](wl_client*, wl_resource*, uint32_t) {},
};

// No cancelled event here, unlike in replace_selection(): the source it would go to is being
// destroyed. A source that was not the selection just loses its list of forms.
void source_gone(wl_resource* source) {
    State* state = state_of(source);
    state->sources.erase(source);
    if (state->selection_source != source) return;
    // The owner went: the selection is empty.
    state->selection_source = nullptr;
    // Raised so that offers of the vanished source go dead. The pointer was cleared before, so
    // that the focused client is now sent a null selection.
    ++state->generation;
    state->send_selection_to_focus();
}

const struct wl_data_device_interface device_implementation = {
    [](wl_client*, wl_resource*, wl_resource*, wl_resource*, wl_resource*, uint32_t) {},
    [](wl_client* client, wl_resource* device, wl_resource* source, uint32_t serial) {
        State* state = state_of(device);
        // Only the serial of the client's very latest input event will do. After a key press that
        // used 101 and a release that used 102, a request with 101 is counted as refused and
        // changes nothing. The client gets no error, so a test has to look at
        // refused_selections().
        const auto given = state->last_serial.find(client);
        if (given == state->last_serial.end() || given->second != serial) {
            ++state->refused;
            return;
        }
        state->replace_selection();
        // The source may be null, which is how a client empties the selection; the focused client
        // is then told that there is none.
        state->selection_source = source;
        state->send_selection_to_focus();
    },
    destroy_request,
};

void device_gone(wl_resource* device) { erase_resource(&state_of(device)->data_devices, device); }

const struct wl_data_device_manager_interface device_manager_implementation = {
    [](wl_client* client, wl_resource* manager, uint32_t id) {
        State* state = state_of(manager);
        wl_resource* source = make_resource(client, &wl_data_source_interface, wl_resource_get_version(manager), id,
                                            &source_implementation, state, source_gone);
        // Makes the entry even if the client never names a form, so that the source is known with
        // an empty list.
        if (source) state->sources[source];
    },
    [](wl_client* client, wl_resource* manager, uint32_t id, wl_resource*) {
        State* state = state_of(manager);
        wl_resource* device = make_resource(client, &wl_data_device_interface, wl_resource_get_version(manager), id,
                                            &device_implementation, state, device_gone);
        if (device == nullptr) return;
        state->data_devices.push_back(device);
        // A device made after its client got the focus would otherwise not hear of the selection
        // until the next focus change. Clients without the focus are told nothing.
        if (state->focus_client() == client) state->send_selection(client);
    },
};

// Text input: each commit makes the pending state current.
const struct zwp_text_input_v3_interface text_input_implementation = {
    destroy_request,
    [](wl_client*, wl_resource* input) {
        // Enabling starts from a clean state.
        state_of(input)->text_inputs[input].pending = {};
        // Hint, purpose and cursor from an earlier use are gone at this point and have to be set
        // again before the commit. Disabling, in contrast, clears only the flag and leaves the
        // other values in place.
        state_of(input)->text_inputs[input].pending.enabled = true;
    },
    [](wl_client*, wl_resource* input) { state_of(input)->text_inputs[input].pending.enabled = false; },
    [](wl_client*, wl_resource*, const char*, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, uint32_t) {},
    [](wl_client*, wl_resource* input, uint32_t hint, uint32_t purpose) {
        auto& pending = state_of(input)->text_inputs[input].pending;
        pending.content_hint = hint;
        pending.content_purpose = purpose;
    },
    [](wl_client*, wl_resource* input, int32_t x, int32_t y, int32_t width, int32_t height) {
        state_of(input)->text_inputs[input].pending.cursor = platform::Rect::from_size(x, y, width, height);
    },
    [](wl_client*, wl_resource* input) {
        // The pending state is copied, not reset, so values carry over. A client that enables,
        // sets a hint, commits, then moves the cursor and commits again leaves two states, both
        // with the hint.
        auto& record = state_of(input)->text_inputs[input];
        record.commits.push_back(record.pending);
    },
};

void text_input_gone(wl_resource* input) { state_of(input)->text_inputs.erase(input); }

const struct zwp_text_input_manager_v3_interface text_input_manager_implementation = {
    destroy_request,
    [](wl_client* client, wl_resource* manager, uint32_t id, wl_resource*) {
        State* state = state_of(manager);
        wl_resource* input = make_resource(client, &zwp_text_input_v3_interface, wl_resource_get_version(manager), id,
                                           &text_input_implementation, state, text_input_gone);
        if (input == nullptr) return;
        // The record must exist from the start: enter and leave events are sent by walking this
        // map, and an input that had made no request yet would be passed over.
        state->text_inputs[input];
        if (state->focus_client() == client) zwp_text_input_v3_send_enter(input, state->focus);
    },
};

// Activation: a token is made from what it was given, and an activate names one.
const struct xdg_activation_token_v1_interface token_implementation = {
    [](wl_client* client, wl_resource* token, uint32_t serial, wl_resource*) {
        State* state = state_of(token);
        Token& pending = state->pending_tokens[token];
        pending.has_serial = true;
        pending.serial = serial;
        const auto given = state->last_serial.find(client);
        // False both for a client that has had no input and for an outdated serial. has_serial
        // tells a token with a bad serial from one with no serial.
        pending.serial_current = given != state->last_serial.end() && given->second == serial;
    },
    [](wl_client*, wl_resource*, const char*) {},
    [](wl_client*, wl_resource* token, wl_resource* surface) {
        state_of(token)->pending_tokens[token].surface = wl_resource_get_id(surface);
    },
    [](wl_client*, wl_resource* token) {
        State* state = state_of(token);
        // Issued tokens are never removed, so the count gives a new name each time: "token-1",
        // then "token-2".
        const std::string name = "token-" + std::to_string(state->issued_tokens.size() + 1);
        // Recorded before done is sent or held back, so the name is already known to activate even
        // while the client waits for it.
        state->issued_tokens[name] = state->pending_tokens[token];
        if (state->hold_tokens) {
            state->held_tokens.emplace_back(token, name);
        } else {
            xdg_activation_token_v1_send_done(token, name.c_str());
        }
    },
    destroy_request,
};

void token_gone(wl_resource* token) {
    State* state = state_of(token);
    state->pending_tokens.erase(token);
    // A held token whose object is gone must leave the list, or hold_tokens(false) would send done
    // to a freed resource.
    std::erase_if(state->held_tokens, [token](const auto& held) { return held.first == token; });
}

const struct xdg_activation_v1_interface activation_implementation = {
    destroy_request,
    [](wl_client* client, wl_resource* activation, uint32_t id) {
        State* state = state_of(activation);
        wl_resource* token = make_resource(client, &xdg_activation_token_v1_interface,
                                           wl_resource_get_version(activation), id, &token_implementation, state,
                                           token_gone);
        if (token) state->pending_tokens[token];
    },
    [](wl_client*, wl_resource* activation, const char* name, wl_resource* surface) {
        State* state = state_of(activation);
        MockCompositor::Activation request;
        request.token = name;
        // Kept as an id and not as a pointer, so the record stays usable after the surface has
        // gone. It is the same number the client's own proxy has.
        request.surface = wl_resource_get_id(surface);
        // An unknown name is recorded all the same, with known_token false, so a test can see
        // activations that a compositor would turn down.
        const auto token = state->issued_tokens.find(name);
        request.known_token = token != state->issued_tokens.end();
        if (request.known_token) {
            request.token_serial = token->second.has_serial;
            request.serial = token->second.serial;
            request.serial_current = token->second.serial_current;
            request.token_surface = token->second.surface;
        }
        state->activations.push_back(request);
    },
};

// Windows: an xdg_surface and its toplevel, configured at once with no size and no states;
// the rest of their requests taken and forgotten. No popups: a positioner is refused.
void send_toplevel_configure(State* state, const State::Toplevel& role, bool activated) {
    wl_array states;
    wl_array_init(&states);
    if (activated) {
        auto* active = static_cast<uint32_t*>(wl_array_add(&states, sizeof(uint32_t)));
        *active = XDG_TOPLEVEL_STATE_ACTIVATED;
    }
    // The toplevel's configure has to come first: the one on the xdg_surface closes the sequence
    // and carries the serial. A size of 0 by 0 leaves the choice to the client.
    xdg_toplevel_send_configure(role.toplevel, 0, 0, &states);
    wl_array_release(&states);
    xdg_surface_send_configure(role.xdg, state->next_serial++);
}

// A role's objects may go in any order (all at once as a client disconnects).
void forget_role(State* state, wl_resource* object) {
    // Whichever object goes first takes the whole entry with it, and the second finds nothing to
    // erase. So an entry never holds one live and one dead pointer.
    std::erase_if(state->toplevels, [object](const auto& role) {
        return role.second.xdg == object || role.second.toplevel == object;
    });
}

const struct xdg_toplevel_interface toplevel_implementation = {
    destroy_request,
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*, const char*) {},
    [](wl_client*, wl_resource*, const char*) {},
    [](wl_client*, wl_resource*, wl_resource*, uint32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, wl_resource*, uint32_t) {},
    [](wl_client*, wl_resource*, wl_resource*, uint32_t, uint32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t) {},
    [](wl_client*, wl_resource*) {},
    [](wl_client*, wl_resource*) {},
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*) {},
    [](wl_client*, wl_resource*) {},
};

void toplevel_gone(wl_resource* toplevel) { forget_role(state_of(toplevel), toplevel); }

const struct xdg_surface_interface xdg_surface_implementation = {
    destroy_request,
    [](wl_client* client, wl_resource* xdg, uint32_t id) {
        State* state = state_of(xdg);
        wl_resource* toplevel = make_resource(client, &xdg_toplevel_interface, wl_resource_get_version(xdg), id,
                                              &toplevel_implementation, state, toplevel_gone);
        if (toplevel == nullptr) return;
        // Roles are kept by surface but the request names the xdg_surface, hence the search. The
        // role has to hold the toplevel before the configure is sent, since that is read from it.
        for (auto& [surface, role] : state->toplevels) {
            if (role.xdg == xdg) role.toplevel = toplevel;
        }
        for (const auto& [surface, role] : state->toplevels) {
            if (role.xdg == xdg) send_toplevel_configure(state, role, false);
        }
    },
    [](wl_client*, wl_resource* xdg, uint32_t, wl_resource*, wl_resource*) {
        // A protocol error is fatal to the connection, so a client that tries a popup fails
        // plainly instead of waiting for a configure.
        wl_resource_post_error(xdg, XDG_WM_BASE_ERROR_INVALID_POPUP_PARENT, "the tests' compositor has no popups");
    },
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, uint32_t) {},
};

void xdg_surface_gone(wl_resource* xdg) { forget_role(state_of(xdg), xdg); }

const struct xdg_wm_base_interface wm_base_implementation = {
    destroy_request,
    [](wl_client*, wl_resource* base, uint32_t) {
        wl_resource_post_error(base, XDG_WM_BASE_ERROR_INVALID_POSITIONER, "the tests' compositor has no popups");
    },
    [](wl_client* client, wl_resource* base, uint32_t id, wl_resource* surface) {
        State* state = state_of(base);
        wl_resource* xdg = make_resource(client, &xdg_surface_interface, wl_resource_get_version(base), id,
                                         &xdg_surface_implementation, state, xdg_surface_gone);
        if (xdg) state->toplevels[surface] = {xdg, nullptr};
    },
    [](wl_client*, wl_resource*, uint32_t) {},
};

// Binding a global: its resource, with the state as its data.
template <typename Interface>
void add_global(State* state, const wl_interface* interface, int version, const Interface* implementation,
                void (*on_bind)(State*, wl_resource*) = nullptr) {
    // Each binding is allocated on its own because libwayland is given its address: the vector
    // moves its elements as it grows, but the objects they point to stay put.
    state->bindings.push_back(std::make_unique<GlobalBinding>(GlobalBinding{interface, implementation, on_bind, state}));
    wl_global_create(state->display, interface, version, state->bindings.back().get(),
                     [](wl_client* client, void* data, uint32_t version, uint32_t id) {
                         auto* binding = static_cast<GlobalBinding*>(data);
                         wl_resource* resource =
                             wl_resource_create(client, binding->interface, static_cast<int>(version), id);
                         if (resource == nullptr) {
                             wl_client_post_no_memory(client);
                             return;
                         }
                         wl_resource_set_implementation(resource, binding->implementation, binding->state, nullptr);
                         // Runs at each bind, after the resource has its state, so that it can
                         // send the events a client expects first, such as the seat's
                         // capabilities.
                         if (binding->on_bind) binding->on_bind(binding->state, resource);
                     });
}

}  // namespace

void State::send_selection(wl_client* client) {
    const bool any = selection_source != nullptr || peer_selection;
    const std::vector<std::string>& mime_types = peer_selection ? peer_mime_types : sources[selection_source];
    for (wl_resource* device : data_devices) {
        if (wl_resource_get_client(device) != client) continue;
        if (!any) {
            wl_data_device_send_selection(device, nullptr);
            continue;
        }
        // Each device gets an offer of its own, stamped with the current generation.
        wl_resource* offer = make_resource(client, &wl_data_offer_interface, wl_resource_get_version(device), 0,
                                           &offer_implementation, new OfferData{this, generation}, offer_gone);
        if (offer == nullptr) continue;
        // The order is the protocol's: the offer is introduced, then its forms are listed, and
        // only then is it named as the selection. A client would otherwise see a selection with no
        // forms.
        wl_data_device_send_data_offer(device, offer);
        for (const std::string& mime_type : mime_types) wl_data_offer_send_offer(offer, mime_type.c_str());
        wl_data_device_send_selection(device, offer);
    }
}

void State::answer_reader(const std::string& mime_type, int fd) {
    if (selection_source != nullptr) {
        wl_data_source_send_send(selection_source, mime_type.c_str(), fd);
        // Sending duplicates the descriptor, so this copy must go. While it stayed open, the
        // reader would not see the end of file after the owner had finished.
        close(fd);
        return;
    }
    // Reached only when no client owns the selection, so requests passed on to a client are not
    // listed.
    requested.push_back(mime_type);
    const bool offered = std::find(peer_mime_types.begin(), peer_mime_types.end(), mime_type) != peer_mime_types.end();
    if (!peer_selection || !offered || peer_owner == Owner::closes) {
        close(fd);
    } else if (peer_owner == Owner::never_writes) {
        held_fds.push_back(fd);
    } else if (peer_owner == Owner::stalls) {
        // For "hello" the reader gets the 2 bytes "he" and then waits, because the pipe stays open
        // until the selection is replaced. If the write fails the reader has gone, and there is
        // nothing to hold.
        const std::string half = peer_text.substr(0, peer_text.size() / 2);
        if (write(fd, half.data(), half.size()) != static_cast<ssize_t>(half.size())) close(fd), fd = -1;
        if (fd >= 0) held_fds.push_back(fd);
    } else {
        // Written from a thread of its own, as another program would, so that the compositor
        // goes on answering while the reader takes its time.
        std::thread([fd, text = peer_text] {
            // A write to a pipe may take only part of the text, so it goes on from what was sent.
            // A reader that closed early ends the loop with an error and not a signal, since this
            // thread inherits the blocked SIGPIPE of the compositor's. The text is a copy, so the
            // selection may change meanwhile.
            for (size_t sent = 0; sent < text.size();) {
                const ssize_t put = write(fd, text.data() + sent, text.size() - sent);
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) break;
                sent += static_cast<size_t>(put);
            }
            close(fd);
        }).detach();
    }
}

MockCompositor::MockCompositor() : state_(std::make_unique<State>()) {
    State* state = state_.get();
    state->display = wl_display_create();
    if (state->display == nullptr) throw std::runtime_error("wl_display_create failed");
    state->loop = wl_display_get_event_loop(state->display);
    state->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    // The globals are made before the thread starts, while nothing else can touch the display.
    add_global(state, &wl_compositor_interface, 4, &compositor_implementation);
    wl_display_init_shm(state->display);
    add_global(state, &xdg_wm_base_interface, 2, &wm_base_implementation);
    add_global(state, &wl_seat_interface, 7, &seat_implementation, [](State*, wl_resource* seat) {
        wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER);
        // The name event came with a later version of the seat than the first, and a client that
        // bound the older one must not be sent it.
        if (wl_resource_get_version(seat) >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(seat, "seat0");
    });
    add_global(state, &wl_data_device_manager_interface, 3, &device_manager_implementation);
    add_global(state, &zwp_text_input_manager_v3_interface, 1, &text_input_manager_implementation);
    add_global(state, &xdg_activation_v1_interface, 1, &activation_implementation);

    // Tasks from the tests come in through an eventfd the loop watches.
    state->wake_source = wl_event_loop_add_fd(
        state->loop, state->wake_fd, WL_EVENT_READABLE,
        [](int fd, uint32_t, void* data) {
            auto* state = static_cast<State*>(data);
            uint64_t count = 0;
            // Drained before the queue is looked at. run() queues its task first and writes
            // afterwards, so a task added after the queue was found empty leaves the eventfd
            // readable and wakes the loop again. The descriptor does not block, so the read fails
            // once the count is taken.
            while (read(fd, &count, sizeof count) > 0) {
            }
            for (;;) {
                const std::function<void()>* task = nullptr;
                {
                    // The lock is let go before the task runs, so that other threads can queue
                    // theirs in the meantime.
                    std::lock_guard lock(state->mutex);
                    if (state->tasks.empty()) break;
                    task = state->tasks.front();
                    state->tasks.pop_front();
                }
                (*task)();
                // Flushed before the task counts as done, so that the events it sent are on their
                // way to the client when run() returns and the test starts to read.
                wl_display_flush_clients(state->display);
                std::lock_guard lock(state->mutex);
                ++state->done;
                state->finished.notify_all();
            }
            return 0;
        },
        state);

    // Started last, as from here on the display and the state belong to this thread.
    state->thread = std::thread([state] {
        // A reader that closed its pipe early must not end the test program.
        sigset_t pipe_signal;
        // With the signal blocked, a write to a closed pipe returns an error that the writers
        // handle. The mask is per thread, so the tests' own threads keep theirs.
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        wl_display_run(state->display);
    });
}

MockCompositor::~MockCompositor() {
    // Both must happen on the compositor's thread. The call still returns, because the loop
    // finishes its current round, including the count of this task, before it stops.
    run([this] {
        state_->replace_selection();
        wl_display_terminate(state_->display);
    });
    state_->thread.join();
    // After the join this thread may use the display alone. The event source goes before the
    // display that owns its loop, and the clients go while the state still exists, because the
    // destroy handlers of their resources use it.
    wl_event_source_remove(state_->wake_source);
    wl_display_destroy_clients(state_->display);
    wl_display_destroy(state_->display);
    close(state_->wake_fd);
}

// Runs the task on the compositor's thread and waits for it, so a task may capture the caller's
// locals by reference and write results to them. It must not be called from inside a task: the
// compositor would then wait for itself.
void MockCompositor::run(const std::function<void()>& task) {
    uint64_t ticket = 0;
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(&task);
        ticket = ++state_->queued;
    }
    const uint64_t one = 1;
    if (write(state_->wake_fd, &one, sizeof one) < 0) throw std::runtime_error("cannot wake the compositor");
    std::unique_lock lock(state_->mutex);
    // Tasks run in the order they were queued, so the ticket is enough to know one's own. With
    // tickets 1 and 2 waiting, a done of 1 lets only the first go on.
    state_->finished.wait(lock, [&] { return state_->done >= ticket; });
}

// Gives a test a client connection over a socket pair, with no socket name or runtime directory
// involved. Each side takes over one end.
wl_display* MockCompositor::connect() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return nullptr;
    wl_client* client = nullptr;
    // Made on the compositor's thread, since libwayland's server side is not meant to be used from
    // two threads at once.
    run([&] { client = wl_client_create(state_->display, fds[0]); });
    wl_display* display = wl_display_connect_to_fd(fds[1]);
    if (display == nullptr || client == nullptr) return nullptr;
    // The later methods find a test's client through this entry; a display not made by connect()
    // is unknown to them.
    run([&] { state_->clients[display] = client; });
    return display;
}

namespace {

// An object has the same id on both ends of a connection, which is what the lookup rests on. The
// compositor must have read the request that made the surface, so the client has to flush it (a
// roundtrip will do) first; otherwise this gives null.
wl_resource* server_surface(State* state, wl_display* display, wl_surface* surface) {
    const auto client = state->clients.find(display);
    if (client == state->clients.end()) return nullptr;
    return wl_client_get_object(client->second, wl_proxy_get_id(reinterpret_cast<wl_proxy*>(surface)));
}

}  // namespace

// Returns the serial of the enter event, which the client may then use to take the selection, or 0
// when the surface is not known. Entering the surface that already has the focus sends no leave,
// but a new selection offer and a new enter.
uint32_t MockCompositor::keyboard_enter(wl_display* client, wl_surface* surface) {
    uint32_t serial = 0;
    run([&] {
        wl_resource* target = server_surface(state_.get(), client, surface);
        if (target == nullptr) return;
        if (state_->focus != nullptr && state_->focus != target) {
            wl_resource* old = state_->focus;
            const uint32_t leave_serial = state_->next_serial++;  // no input: it lets no client take the selection
            for (wl_resource* keyboard : state_->keyboards) {
                if (wl_resource_get_client(keyboard) == wl_resource_get_client(old)) {
                    wl_keyboard_send_leave(keyboard, leave_serial, old);
                }
            }
            for (auto& [input, record] : state_->text_inputs) {
                if (wl_resource_get_client(input) == wl_resource_get_client(old)) zwp_text_input_v3_send_leave(input, old);
            }
        }
        state_->focus = target;
        wl_client* owner = wl_resource_get_client(target);
        // Sent ahead of the enter event, as the protocol has it, so the client knows the clipboard
        // by the time it learns of the focus.
        state_->send_selection(owner);
        serial = state_->take_serial(owner);
        wl_array keys;
        wl_array_init(&keys);
        for (wl_resource* keyboard : state_->keyboards) {
            if (wl_resource_get_client(keyboard) == owner) wl_keyboard_send_enter(keyboard, serial, target, &keys);
        }
        wl_array_release(&keys);
        for (auto& [input, record] : state_->text_inputs) {
            if (wl_resource_get_client(input) == owner) zwp_text_input_v3_send_enter(input, target);
        }
    });
    return serial;
}

// Does nothing without a focus. The selection stays as it is, and the client's last input serial
// stays good as well.
void MockCompositor::keyboard_leave() {
    run([&] {
        wl_resource* old = state_->focus;
        if (old == nullptr) return;
        wl_client* owner = wl_resource_get_client(old);
        const uint32_t serial = state_->next_serial++;
        for (wl_resource* keyboard : state_->keyboards) {
            if (wl_resource_get_client(keyboard) == owner) wl_keyboard_send_leave(keyboard, serial, old);
        }
        for (auto& [input, record] : state_->text_inputs) {
            if (wl_resource_get_client(input) == owner) zwp_text_input_v3_send_leave(input, old);
        }
        state_->focus = nullptr;
    });
}

// A press and its release for each keyboard of the focused client, each with a serial of its own.
// Returned is the last release's, the only one still current: with the counter at 101 and one
// keyboard, the press gets 101, the release 102, and 102 comes back.
uint32_t MockCompositor::key_press() {
    uint32_t serial = 0;
    run([&] {
        for (wl_resource* keyboard : state_->of_focus_client(state_->keyboards)) {
            wl_client* owner = wl_resource_get_client(keyboard);
            wl_keyboard_send_key(keyboard, state_->take_serial(owner), 0, 30, WL_KEYBOARD_KEY_STATE_PRESSED);
            serial = state_->take_serial(owner);
            wl_keyboard_send_key(keyboard, serial, 1, 30, WL_KEYBOARD_KEY_STATE_RELEASED);
        }
    });
    return serial;
}

// Goes to the pointers of the client with the keyboard focus, as no pointer focus is kept. Only
// the press is sent, and 0 comes back when there is no such pointer.
uint32_t MockCompositor::button_press() {
    uint32_t serial = 0;
    run([&] {
        for (wl_resource* pointer : state_->of_focus_client(state_->pointers)) {
            serial = state_->take_serial(wl_resource_get_client(pointer));
            wl_pointer_send_button(pointer, serial, 0, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        }
    });
    return serial;
}

void MockCompositor::configure_activated(wl_display* client, wl_surface* surface) {
    run([&] {
        wl_resource* target = server_surface(state_.get(), client, surface);
        // An unknown surface gives null, which is never a key here, so the call then does nothing.
        // The same goes for a surface without a toplevel yet.
        const auto found = state_->toplevels.find(target);
        if (found != state_->toplevels.end() && found->second.toplevel != nullptr) {
            send_toplevel_configure(state_.get(), found->second, true);
        }
    });
}

void MockCompositor::offer_selection(const std::vector<std::string>& mime_types, const std::string& text, Owner owner) {
    run([&] {
        // Has to come first, because it resets peer_selection and ends what the former owner left
        // open. With no client in focus nobody hears of the offer until the next keyboard_enter().
        state_->replace_selection();
        state_->peer_selection = true;
        state_->peer_mime_types = mime_types;
        state_->peer_text = text;
        state_->peer_owner = owner;
        state_->send_selection_to_focus();
    });
}

// Plays a program that pastes: the caller gets the read end and has to close it, or -1 when there
// is no selection. When a client owns the selection, the bytes come only once that client has
// handled its send event, so a test must let it dispatch before it reads to the end.
int MockCompositor::receive_selection(const std::string& mime_type) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    bool any = false;
    run([&] {
        any = state_->selection_source != nullptr || state_->peer_selection;
        if (any) {
            state_->answer_reader(mime_type, fds[1]);
        } else {
            close(fds[1]);
        }
    });
    if (!any) {
        close(fds[0]);
        return -1;
    }
    return fds[0];
}

std::vector<std::string> MockCompositor::requested_mime_types() {
    std::vector<std::string> requested;
    run([&] { requested = state_->requested; });
    return requested;
}

// At most one of the two owners is set, so the order of the checks does not matter. Empty without
// a selection.
std::vector<std::string> MockCompositor::selection_mime_types() {
    std::vector<std::string> mime_types;
    run([&] {
        if (state_->peer_selection) mime_types = state_->peer_mime_types;
        if (state_->selection_source) mime_types = state_->sources[state_->selection_source];
    });
    return mime_types;
}

bool MockCompositor::selection_owned_by(wl_display* client) {
    bool owned = false;
    run([&] {
        const auto found = state_->clients.find(client);
        owned = state_->selection_source != nullptr && found != state_->clients.end() &&
                wl_resource_get_client(state_->selection_source) == found->second;
    });
    return owned;
}

int MockCompositor::refused_selections() {
    int refused = 0;
    run([&] { refused = state_->refused; });
    return refused;
}

std::vector<MockCompositor::TextInputState> MockCompositor::text_input_commits(wl_display* client) {
    std::vector<TextInputState> commits;
    run([&] {
        // Meant for a client with one text input: with several, each overwrites the one before and
        // the last in the map's order remains.
        for (wl_resource* input : state_->text_inputs_of(client)) commits = state_->text_inputs[input].commits;
    });
    return commits;
}

// Sent whether or not the text input is enabled or has the focus, so a test can also try how a
// client takes text it did not ask for.
void MockCompositor::commit_string(wl_display* client, const std::string& text) {
    run([&] {
        for (wl_resource* input : state_->text_inputs_of(client)) {
            zwp_text_input_v3_send_commit_string(input, text.c_str());
            state_->send_text_input_done(input);
        }
    });
}

void MockCompositor::preedit_string(wl_display* client, const std::string& text) {
    run([&] {
        for (wl_resource* input : state_->text_inputs_of(client)) {
            // Begin and end of the cursor are byte offsets, not characters. Both are set to the
            // length, which puts the caret behind the text: 2 and 2 for "ni".
            const auto end = static_cast<int32_t>(text.size());
            zwp_text_input_v3_send_preedit_string(input, text.c_str(), end, end);
            state_->send_text_input_done(input);
        }
    });
}

void MockCompositor::hold_tokens(bool hold) {
    run([&] {
        state_->hold_tokens = hold;
        if (hold) return;
        // Letting go answers the held tokens in the order they were committed. Turning the hold on
        // affects only commits that come later.
        for (const auto& [token, name] : state_->held_tokens) xdg_activation_token_v1_send_done(token, name.c_str());
        state_->held_tokens.clear();
    });
}

std::vector<MockCompositor::Activation> MockCompositor::activations() {
    std::vector<MockCompositor::Activation> activations;
    run([&] { activations = state_->activations; });
    return activations;
}

}  // namespace testing_support

// The X11 host beside a window manager that the test plays itself on a second connection:
// what the host tells the manager (transients, modal dialogs, moves and sizes handed over)
// and how it follows what the manager does (a maximise, a frame that moves).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/x11_host.h"
#include "tests/platform/host/x11_suite.h"

// Xlib's macros (None, Bool, Status ...) must come after GoogleTest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using platform::Point;
using platform::Rect;
using namespace platform::host;

class X11WindowManagerTest : public testing_support::X11Suite<800, 600> {
protected:
    void SetUp() override {
        X11Suite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        host_ = create_x11_host(&error);
        ASSERT_NE(host_, nullptr) << error;
        root_ = DefaultRootWindow(x_);
        // The manager hears requests sent to the root, as a manager does.
        XSelectInput(x_, root_, SubstructureNotifyMask);
    }

    void TearDown() override {
        host_.reset();
        if (x_ != nullptr) {
            XDeleteProperty(x_, root_, atom("_NET_SUPPORTING_WM_CHECK"));
            XDeleteProperty(x_, root_, atom("_NET_SUPPORTED"));
            if (check_ != 0) XDestroyWindow(x_, check_);
            XSync(x_, False);
        }
        X11Suite::TearDown();
    }

    Atom atom(const char* name) { return XInternAtom(x_, name, False); }

    // A manager runs from now on, offering the features named.
    void start_manager(const std::vector<const char*>& supported) {
        check_ = XCreateSimpleWindow(x_, root_, 0, 0, 1, 1, 0, 0, 0);
        const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
        for (const Window on : {check_, root_}) {
            XChangeProperty(x_, on, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check_), 1);
        }
        std::vector<Atom> atoms;
        for (const char* name : supported) atoms.push_back(atom(name));
        XChangeProperty(x_, root_, atom("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        XSync(x_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the host's answer expires
        ASSERT_TRUE(host_->manages_windows());
    }

    void sync_host() {
        Point pointer;
        host_->pointer_position(&pointer);
        XSync(x_, False);
    }

    std::vector<Event> events_for(int64_t duration_us) {
        std::vector<Event> seen;
        const int64_t deadline = host_->monotonic_us() + duration_us;
        for (int64_t left = duration_us; left > 0; left = deadline - host_->monotonic_us()) {
            Event event;
            if (host_->wait_event(&event, left)) seen.push_back(event);
        }
        return seen;
    }

    // A shown window, once the host has seen it mapped.
    WindowId show(const WindowDesc& desc) {
        const WindowId window = host_->create_window(desc);
        host_->set_show_state(window, ShowState::normal);
        events_for(200'000);
        return window;
    }

    std::vector<unsigned long> property(Window on, const char* name) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        sync_host();
        XGetWindowProperty(x_, on, atom(name), 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data);
        for (unsigned long i = 0; data != nullptr && i < count; ++i) {
            values.push_back(format == 32 ? reinterpret_cast<unsigned long*>(data)[i] : data[i]);
        }
        if (data != nullptr) XFree(data);
        return values;
    }

    bool has(Window on, const char* name, const char* value) {
        const std::vector<unsigned long> values = property(on, name);
        return std::find(values.begin(), values.end(), atom(value)) != values.end();
    }

    // The client messages sent to the root by now.
    std::vector<XClientMessageEvent> root_messages(const char* type) {
        sync_host();
        std::vector<XClientMessageEvent> found;
        while (XPending(x_) > 0) {
            XEvent event;
            XNextEvent(x_, &event);
            if (event.type == ClientMessage && event.xclient.message_type == atom(type)) {
                found.push_back(event.xclient);
            }
        }
        return found;
    }

    void set_state(Window window, const std::vector<const char*>& states) {
        std::vector<Atom> atoms;
        for (const char* name : states) atoms.push_back(atom(name));
        XChangeProperty(x_, window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    }

    std::unique_ptr<Host> host_;
    Window root_ = 0;
    Window check_ = 0;
};

// A dialog names its owner and is a dialog; it is kept above with an owner kept above, and
// is modal only while it is said to be.
TEST_F(X11WindowManagerTest, ADialogIsItsOwnersTransientAndModalWhileModal) {
    const WindowId owner = host_->create_window({Rect::from_size(10, 10, 200, 160), "Owner", true});
    WindowDesc dialog_desc{Rect::from_size(40, 40, 100, 80), "Dialog"};
    dialog_desc.owner = owner;
    const WindowId dialog = host_->create_window(dialog_desc);
    const WindowId plain = host_->create_window({Rect::from_size(60, 60, 100, 80), "Plain"});
    ASSERT_NE(dialog, 0u);

    EXPECT_EQ(property(dialog, "WM_TRANSIENT_FOR"), std::vector<unsigned long>{owner});
    EXPECT_TRUE(has(dialog, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(has(dialog, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE")) << "above with its owner";
    EXPECT_FALSE(has(dialog, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
    EXPECT_TRUE(property(plain, "WM_TRANSIENT_FOR").empty());
    EXPECT_TRUE(has(plain, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"));

    host_->set_modal(dialog, true);
    EXPECT_TRUE(has(dialog, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
    host_->set_topmost(owner, false);
    EXPECT_FALSE(has(dialog, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE")) << "follows its owner down";
    EXPECT_TRUE(has(dialog, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
    host_->set_modal(dialog, false);
    EXPECT_FALSE(has(dialog, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));

    // Shown under a manager, a change of state is a request to it.
    start_manager({"_NET_WM_STATE"});
    host_->set_show_state(dialog, ShowState::normal);
    events_for(200'000);
    root_messages("_NET_WM_STATE");
    host_->set_modal(dialog, true);
    const auto requests = root_messages("_NET_WM_STATE");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, dialog);
    EXPECT_EQ(requests[0].data.l[0], 1) << "add";
    EXPECT_EQ(static_cast<Atom>(requests[0].data.l[1]), atom("_NET_WM_STATE_MODAL"));
    for (const WindowId window : {plain, dialog, owner}) host_->destroy_window(window);
}

// A move or size goes to a manager that offers it, from the press and in the manager's own
// numbering; with none, or with the button up already, the platform is told to do it itself.
TEST_F(X11WindowManagerTest, MovesAndSizesGoToAManagerThatOffersThem) {
    const WindowId window = show({Rect::from_size(100, 100, 200, 150), "Moved"});
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(host_->begin_move_resize(window, MoveResize::move, {150, 110})) << "no manager";
    start_manager({"_NET_WM_STATE"});
    EXPECT_FALSE(host_->begin_move_resize(window, MoveResize::move, {150, 110})) << "not offered";
    XDeleteProperty(x_, root_, atom("_NET_SUPPORTING_WM_CHECK"));
    XDestroyWindow(x_, check_);
    check_ = 0;
    start_manager({"_NET_WM_STATE", "_NET_WM_MOVERESIZE"});
    EXPECT_FALSE(host_->begin_move_resize(window, MoveResize::move, {150, 110})) << "no button held";
    root_messages("_NET_WM_MOVERESIZE");

    const struct {
        MoveResize how;
        bool button;
        long direction;
    } cases[] = {
        {MoveResize::move, true, 8},
        {MoveResize::size_top_left, true, 0},
        {MoveResize::size_left, true, 7},
        {MoveResize::size_bottom_right, true, 4},
        {MoveResize::move_by_keyboard, false, 10},
        {MoveResize::size_by_keyboard, false, 9},
    };
    for (const auto& c : cases) {
        XTestFakeMotionEvent(x_, -1, 160, 120, 0);
        if (c.button) XTestFakeButtonEvent(x_, 1, True, 0);
        XSync(x_, False);
        events_for(50'000);
        EXPECT_TRUE(host_->begin_move_resize(window, c.how, {150, 110})) << c.direction;
        if (c.button) XTestFakeButtonEvent(x_, 1, False, 0);
        const auto sent = root_messages("_NET_WM_MOVERESIZE");
        ASSERT_EQ(sent.size(), 1u) << c.direction;
        EXPECT_EQ(sent[0].window, window);
        EXPECT_EQ(sent[0].data.l[2], c.direction);
        EXPECT_EQ(sent[0].data.l[3], c.button ? 1 : 0) << "the button, for the pointer";
        EXPECT_EQ(sent[0].data.l[4], 1) << "from an application";
        if (c.button) {
            EXPECT_EQ(sent[0].data.l[0], 150) << "from the press";
            EXPECT_EQ(sent[0].data.l[1], 110);
        }
    }
    host_->destroy_window(window);
}

// A manager that maximises a window moves and sizes it, and marks the state before or after:
// the host reports the maximise first either way, then leaves the placing to the manager
// until the window is restored.
TEST_F(X11WindowManagerTest, AMaximiseByTheManagerComesBeforeItsMoveAndSize) {
    start_manager({"_NET_WM_STATE"});
    const WindowId window = show({Rect::from_size(100, 100, 200, 150), "Zoomed"});
    ASSERT_NE(window, 0u);
    auto kinds = [&] {
        std::vector<EventKind> seen;
        for (const Event& e : events_for(300'000)) {
            if (e.kind == EventKind::maximized || e.kind == EventKind::unmaximized || e.kind == EventKind::moved ||
                e.kind == EventKind::resized) {
                seen.push_back(e.kind);
            }
        }
        return seen;
    };
    for (const bool state_first : {false, true}) {
        SCOPED_TRACE(state_first ? "state marked first" : "placed first");
        auto maximise = [&] { set_state(window, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}); };
        if (state_first) maximise();
        XMoveWindow(x_, window, 0, 0);
        XSync(x_, False);
        XResizeWindow(x_, window, 800, 600);
        if (!state_first) maximise();
        XSync(x_, False);
        EXPECT_EQ(kinds(), (std::vector<EventKind>{EventKind::maximized, EventKind::moved, EventKind::resized}));

        // The platform's own rectangle for it is not asked of the server meanwhile.
        host_->set_window_rect(window, Rect::from_size(-4, -4, 808, 608));
        sync_host();
        XWindowAttributes attributes;
        XGetWindowAttributes(x_, window, &attributes);
        EXPECT_EQ(Rect::from_size(attributes.x, attributes.y, attributes.width, attributes.height),
                  Rect::from_size(0, 0, 800, 600));

        XMoveWindow(x_, window, 100, 100);
        XSync(x_, False);
        XResizeWindow(x_, window, 200, 150);
        set_state(window, {});
        XSync(x_, False);
        EXPECT_EQ(kinds(), (std::vector<EventKind>{EventKind::unmaximized, EventKind::moved, EventKind::resized}));
    }
    // One way only is the manager's own arrangement.
    set_state(window, {"_NET_WM_STATE_MAXIMIZED_VERT"});
    XResizeWindow(x_, window, 200, 600);
    XSync(x_, False);
    EXPECT_EQ(kinds(), std::vector<EventKind>{EventKind::resized});
    host_->destroy_window(window);
}

// Some managers move their frame and tell the window nothing: the frame's moves are the
// window's, in root coordinates.
TEST_F(X11WindowManagerTest, AFramesMoveIsTheWindowsMove) {
    const WindowId window = show({Rect::from_size(100, 100, 200, 150), "Framed"});
    ASSERT_NE(window, 0u);
    const Window frame = XCreateSimpleWindow(x_, root_, 95, 80, 210, 175, 0, 0, 0);
    XMapWindow(x_, frame);
    XReparentWindow(x_, window, frame, 5, 20);
    XSync(x_, False);
    events_for(200'000);
    XMoveWindow(x_, frame, 300, 200);
    XSync(x_, False);
    std::vector<Event> moves;
    for (const Event& e : events_for(300'000)) {
        if (e.kind == EventKind::moved) moves.push_back(e);
    }
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().window, window);
    EXPECT_EQ(moves.back().x, 305);
    EXPECT_EQ(moves.back().y, 220);
    host_->destroy_window(window);
    XDestroyWindow(x_, frame);
    XSync(x_, False);
}

}  // namespace

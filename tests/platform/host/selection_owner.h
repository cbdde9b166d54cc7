// Another X client that owns the CLIPBOARD and answers its requests from a thread of its own,
// as another program would, for the screen host's clipboard tests.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <X11/Xlib.h>

namespace testing_support {

class SelectionOwner {
public:
    explicit SelectionOwner(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_, CurrentTime);
        XSync(display_, False);
    }
    ~SelectionOwner() {
        stop();
        if (display_) XCloseDisplay(display_);
    }
    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    bool open() const { return display_ != nullptr; }
    Display* display() const { return display_; }

    // Runs step again and again on the owner's thread until stop().
    void serve(std::function<void()> step) {
        thread_ = std::thread([this, step = std::move(step)] {
            while (!done_) step();
        });
    }
    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }

    // The next request for the selection, or false after a short pause when none waits.
    bool next_request(XSelectionRequestEvent* request) {
        XEvent event;
        if (!XCheckTypedWindowEvent(display_, window_, SelectionRequest, &event)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return false;
        }
        *request = event.xselectionrequest;
        return true;
    }

    // Tells the requestor that its answer lies in the request's property.
    void notify(const XSelectionRequestEvent& request) {
        XEvent notify = {};
        notify.xselection.type = SelectionNotify;
        notify.xselection.requestor = request.requestor;
        notify.xselection.selection = request.selection;
        notify.xselection.target = request.target;
        notify.xselection.property = request.property;
        notify.xselection.time = request.time;
        XSendEvent(display_, request.requestor, False, 0, &notify);
        XSync(display_, False);
    }

private:
    Display* display_;
    Window window_ = None;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace testing_support

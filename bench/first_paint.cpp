// Time from starting a program to its first painted window, on the current X display.
//   first_paint <window name> <command> [args...]
// Prints the milliseconds from fork to the moment the named window shows a pixel that is
// not black, then ends the program with SIGTERM.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The monotonic clock does not jump when the computer's time is set, so the difference of two
// readings is a true duration.
double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// The name must match exactly. XFetchName allocates the string, so it is freed whether or not it
// matched.
bool has_name(Display* display, Window w, const char* name) {
    char* found = nullptr;
    const bool match = XFetchName(display, w, &found) && found && std::strcmp(found, name) == 0;
    if (found) XFree(found);
    return match;
}

// Searches depth first, since a window manager may have put the program's window inside a frame of
// its own. A window of the right name that is not yet viewable is passed over without looking into
// its children, and the search goes on with its siblings. Returns 0 when nothing fits.
Window find_named(Display* display, Window root, const char* name) {
    Window parent, *children = nullptr;
    unsigned count = 0;
    Window result = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !result; ++i) {
        if (has_name(display, children[i], name)) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable) result = children[i];
        } else {
            result = find_named(display, children[i], name);
        }
    }
    if (children) XFree(children);
    return result;
}

// Samples every second pixel of every second row and stops at the first that is not black. The
// mask drops the bits above the 24 of colour, which could otherwise count as paint.
bool painted(Display* display, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a) || a.width <= 0 || a.height <= 0) return false;
    XImage* image = XGetImage(display, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool any = false;
    for (int y = 0; y < a.height && !any; y += 2) {
        for (int x = 0; x < a.width && !any; x += 2) any = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    }
    XDestroyImage(image);
    return any;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_paint <window name> <command> [args...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_paint: cannot open the display\n");
        return 1;
    }
    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        // Returns only on failure. _exit then ends the child without running the exit handlers or
        // flushing the stdio buffers it copied from the parent.
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    // Stays negative when the ten seconds pass without a painted window, which is how the end of
    // main tells failure from a time.
    double result = -1;
    while (now_ms() - start < 10000) {
        Window w = find_named(display, DefaultRootWindow(display), argv[1]);
        if (w && painted(display, w)) {
            result = now_ms() - start;
            break;
        }
        // The pause, together with the time one search and one image take, bounds how finely the
        // result is resolved.
        usleep(1000);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (result < 0) {
        std::fprintf(stderr, "first_paint: no painted window named %s within 10 s\n", argv[1]);
        return 1;
    }
    std::printf("%.1f\n", result);
    return 0;
}

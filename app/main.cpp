// The process entry: the show command from the command line, then the runtime starts the
// program as Windows would.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "platform/runtime.h"
#include "res/resources.h"

namespace {

// Goes to stdout above the help text, and to stderr after an unknown option.
constexpr const char* USAGE = "Usage: horovane [-iconic | --minimized] [-h | --help] [--version]";

// What --help prints after the usage line: enough to use the clock without the manual.
constexpr const char* HELP =
    "An analog desk clock that runs on a spring you wind.\n"
    "\n"
    "Options:\n"
    "  -iconic, --minimized  start minimised\n"
    "  -h, --help            print this help and exit\n"
    "  --version             print the version and exit\n"
    "\n"
    "Keys and the mouse:\n"
    "  right click, Insert    the clock's menu: wind, adjust, wipe, signals, alarms, timer...\n"
    "  Esc, double click      the next frame: standard, sizing border only, none\n"
    "  drag the face          moves the clock when it has no caption\n"
    "  Alt+Space              the system menu (under a window manager, the manager's own;\n"
    "                         the clock's is also the box at the caption's left)\n"
    "\n"
    "Environment:\n"
    "  HOROVANE_HOST=wayland|x11|headless\n"
    "                               the display to use, or none (else X where DISPLAY is\n"
    "                               set, else Wayland where WAYLAND_DISPLAY is)\n"
    "  HOROVANE_SCALE=1|2|3         screen pixels for each of the clock's (else GDK_SCALE,\n"
    "                               QT_SCALE_FACTOR, Xft.dpi)\n"
    "  DISPLAY                      the X display to open\n"
    "  WAYLAND_DISPLAY              the Wayland compositor to open\n"
    "  XDG_CONFIG_HOME              where the settings folder is (default ~/.config)\n"
    "  TZ, LC_ALL, LC_TIME, LANG    the time zone, and the date and time conventions\n"
    "\n"
    "Files:\n"
    "  $XDG_CONFIG_HOME/horovane/RURUDORO.INI  the clock's settings\n"
    "  $XDG_CONFIG_HOME/horovane/WIN.INI       optional [intl] date and time conventions\n"
    "\n"
    "More in man horovane.\n";

// How a start minimised from a program manager arrives: shown minimised, not activated.
constexpr int MINIMIZED_START = SW_SHOWMINNOACTIVE;

}  // namespace

// Options are read left to right and the first one that ends the program wins: "-iconic --help"
// prints the help, while "--bogus --help" stops at the unknown option with status 2.
int main(int argc, char** argv) {
    // ShowClockWindow uses this value only when the saved showState is normal; a saved maximised
    // or minimised state overrides it.
    int show = SW_SHOWNORMAL;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "-iconic") == 0 || std::strcmp(option, "--minimized") == 0) {
            // WinMain looks for exactly this value, and then sets showState to minimised and the
            // frame style to standard, whatever the settings held.
            show = MINIMIZED_START;
        } else if (std::strcmp(option, "-h") == 0 || std::strcmp(option, "--help") == 0) {
            std::printf("%s\n\n%s", USAGE, HELP);
            return 0;
        } else if (std::strcmp(option, "--version") == 0) {
            std::printf("horovane %s\n", HOROVANE_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "horovane: unknown option '%s'\n%s\n", option, USAGE);
            // Differs from START_FAILED, which is 1, so a caller can tell a bad command line from
            // a clock that could not start.
            return 2;
        }
    }
    // Has to come before the program runs: the window loads its menu, icon and bitmap by name
    // while it is being created.
    RegisterResources();
    // WinMain ignores its command-line string, so show is the one thing the options pass on to it.
    // The result here becomes the exit status.
    return platform::run_program(WinMain, show);
}

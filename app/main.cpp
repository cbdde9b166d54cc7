// The process entry: the show command from the command line, then the runtime starts the
// program as Windows would.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "platform/runtime.h"
#include "res/resources.h"

namespace {

constexpr const char* USAGE = "Usage: horovane [-iconic | --minimized] [--help] [--version]";

// How a start minimised from a program manager arrives: shown minimised, not activated.
constexpr int MINIMIZED_START = SW_SHOWMINNOACTIVE;

}  // namespace

int main(int argc, char** argv) {
    int show = SW_SHOWNORMAL;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "-iconic") == 0 || std::strcmp(option, "--minimized") == 0) {
            show = MINIMIZED_START;
        } else if (std::strcmp(option, "--help") == 0) {
            std::printf("%s\n", USAGE);
            return 0;
        } else if (std::strcmp(option, "--version") == 0) {
            std::printf("horovane %s\n", HOROVANE_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "horovane: unknown option '%s'\n%s\n", option, USAGE);
            return 2;
        }
    }
    RegisterResources();
    return platform::run_program(WinMain, show);
}

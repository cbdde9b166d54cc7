// FIXME: the SDL backend is on its way; until it lands the real screen cannot be opened.
#include "platform/host/host.h"

namespace platform::host {

std::unique_ptr<Host> create_sdl_host(std::string* error) {
    if (error) *error = "this build has no screen backend";
    return nullptr;
}

}  // namespace platform::host

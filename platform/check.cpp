/*
 * Reports a failed check on stderr, flushes the message out, then aborts the process.
 */
#include "platform/check.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void check_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: platform check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform

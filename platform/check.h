// A broken invariant of the layer's internals stops the program with file and line, in every
// build: a rasterizer writing outside its canvas or a handle table gone wrong would otherwise
// corrupt memory silently. API entry points do not use it: a bad argument from the program is
// answered with the documented failure value.
#pragma once

namespace platform {

[[noreturn]] void check_failed(const char* condition, const char* file, int line);

}  // namespace platform

// A macro, not a function: it names the condition, file and line of the call.
#define PLATFORM_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::platform::check_failed(#condition, __FILE__, __LINE__))

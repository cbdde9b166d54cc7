// Far-pointer tokens: an LPARAM is 32 bits here, so a pointer passed in one is a token for a
// small table of live pointers, which ScopedFarPointer fills and empties.
#pragma once

#include <unordered_map>

#include "platform/win16/types.h"

namespace platform::kernel {

struct FarPointerTable {
    std::unordered_map<LPARAM, const void*> targets;
    LPARAM next = 0x10000;  // above the small integers an LPARAM also carries
};

// The running runtime's table.
FarPointerTable& far_pointer_table();

}  // namespace platform::kernel

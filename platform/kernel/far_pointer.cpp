/*
 * Gives a pointer a number while a ScopedFarPointer lives and turns that number back into the
 * pointer until the destructor erases its entry.
 */
#include "platform/kernel/far_pointer.h"

using platform::kernel::far_pointer_table;
using platform::kernel::FarPointerTable;

void* FarPointerTarget(LPARAM token) {
    FarPointerTable& table = far_pointer_table();
    auto it = table.targets.find(token);
    return it == table.targets.end() ? nullptr : const_cast<void*>(it->second);
}

ScopedFarPointer::ScopedFarPointer(const void* target) {
    FarPointerTable& table = far_pointer_table();
    if (!target) {
        token_ = 0;
        return;
    }
    do {
        token_ = table.next;
        // After 0x7FFF0000 the count restarts at 0x10000, so the loop passes over tokens still
        // live.
        table.next = table.next >= 0x7FFF0000 ? 0x10000 : table.next + 1;
    } while (table.targets.count(token_));
    table.targets[token_] = target;
}

ScopedFarPointer::~ScopedFarPointer() {
    if (token_) far_pointer_table().targets.erase(token_);
}

// The "EDIT" class: single-line fields with UTF-8 text.
#pragma once

namespace platform::user {

// Registers the class in this runtime (once; later calls do nothing).
void register_edit_class();

}  // namespace platform::user

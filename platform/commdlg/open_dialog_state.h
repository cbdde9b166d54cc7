// What GetOpenFileName keeps while the runtime runs.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/win16/types.h"

namespace platform::commdlg {

struct OpenDialog;

struct OpenDialogState {
    DWORD last_error = 0;  // CommDlgExtendedError's answer: the reason of the last failure
    std::unordered_map<uint16_t, OpenDialog*> open_dialogs;  // each open dialog's record, by handle
};

// The running runtime's.
OpenDialogState& open_dialog_state();

}  // namespace platform::commdlg

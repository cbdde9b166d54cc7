// The dialog manager's own side: the record each dialog keeps, creation from a template,
// the modal loop, and the keyboard interface's walks over the controls.
#pragma once

#include <memory>
#include <vector>

#include "platform/user/dialog_resources.h"
#include "platform/user/state.h"
#include "platform/win16.h"

namespace platform::user {

inline constexpr const char* DIALOG_CLASS = "#dialog";

struct DialogData : ClassData {
    DLGPROC proc = nullptr;
    bool modal = false;
    bool ended = false;       // EndDialog was called; the modal loop ends after the procedure returns
    int result = 0;
    HFONT font;               // null: the system font
    bool owns_font = false;
    int base_x = 8;           // dialog base units in pixels: 4 horizontal and 8 vertical units
    int base_y = 16;
    int default_id = IDOK;
    std::vector<HWND> controls;  // in template order, which is the tab order
    LONG user = 0;            // DWL_USER: the procedure's own
};


// Creates the dialog from a template: controls, WM_SETFONT, WM_INITDIALOG, then shown when
// the template says so (or always, for a modal dialog). Null when a control cannot be made.
HWND create_dialog(const DialogResource& resource, HINSTANCE instance, HWND owner, DLGPROC proc,
                   LPARAM init_param, bool modal);
// Runs a modal dialog made by create_dialog to its end and destroys it; returns its result.
int run_modal_dialog(HWND dialog, HWND owner);

// The controls of a dialog in tab order (children it made later come last).
std::vector<HWND> dialog_controls(HWND dialog);
// The controls of the group a control belongs to, in tab order, whatever their state: from
// the last WS_GROUP control at or before it to the control before the next WS_GROUP.
std::vector<HWND> dialog_group(HWND dialog, HWND control);
// Gives the focus to a control, as the keyboard interface does (an edit selects its text).
void focus_control(HWND dialog, HWND control);
// Whether a control can take the focus now: visible and enabled.
bool can_focus(HWND control);

// The id used for the message box's text and icon, which tests read back.
inline constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;
inline constexpr int MESSAGE_BOX_ICON_ID = 0xFFFE;

}  // namespace platform::user

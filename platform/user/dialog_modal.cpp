// The modal loop: the owner is disabled, the dialog's own loop runs (so the owner's timer
// and paint messages are still dispatched inside it, and loops nest), then the owner is
// enabled and active again. WM_QUIT ends the loop and is posted again for the loop outside.
#include "platform/user/dialog.h"

namespace platform::user {

int run_modal_dialog(HWND dialog, HWND owner) {
    const std::shared_ptr<DialogData> data = class_data<DialogData>(dialog);
    if (!data) return -1;
    Window* owner_window = root_of(find_window(owner));
    const HWND owner_root = owner_window ? owner_window->handle : HWND();
    // An owner already disabled belongs to a modal loop further out, which enables it.
    const bool disabled_here = owner_root && IsWindowEnabled(owner_root);
    const HWND previously_active = GetActiveWindow();
    if (disabled_here) EnableWindow(owner_root, FALSE);
    // The window manager then keeps it above the owner, also when the owner is clicked.
    if (Window* w = find_window(dialog); w && w->host_window && owner_root) state().host->set_modal(w->host_window, true);
    if (!data->ended) ShowWindow(dialog, SW_SHOW);

    bool quit = false;
    int quit_code = 0;
    MSG msg;
    while (!data->ended && IsWindow(dialog)) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            quit_code = msg.wParam;
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    if (disabled_here && IsWindow(owner_root)) EnableWindow(owner_root, TRUE);
    if (IsWindow(dialog)) ShowWindow(dialog, SW_HIDE);
    const HWND back = disabled_here ? owner_root : previously_active;
    if (IsWindow(back) && back != dialog) SetActiveWindow(back);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (quit) PostQuitMessage(quit_code);
    return data->ended ? data->result : 0;
}

}  // namespace platform::user

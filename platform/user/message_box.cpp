// MessageBox: a modal dialog built for the text, centred on the screen, with the style's
// icon and buttons. The text keeps its line breaks.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"

using namespace platform;
using namespace platform::user;

namespace {

// Pixels; the dialog units of the template are half of these.
constexpr int MARGIN = 16;
constexpr int ICON_GAP = 16;
constexpr int ICON = 32;
constexpr int BUTTON_WIDTH = 80;
constexpr int BUTTON_HEIGHT = 28;
constexpr int BUTTON_GAP = 12;
constexpr int SYSTEM_BOX = 18;  // the caption's system-menu box
constexpr DWORD BOX_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

struct ButtonSpec {
    int id;
    const char* text;
};

std::vector<ButtonSpec> buttons_for(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

LPCSTR icon_for(UINT style) {
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONINFORMATION: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// The text's size in the system font, each line as long as it is (no wrapping below the
// widest line the screen allows).
void measure_text(const std::string& text, int max_width, int* width, int* height) {
    HDC hdc = CreateCompatibleDC(nullptr);
    measure_lines(hdc, layout_text(hdc, text, max_width, max_width > 0, false), width, height);
    DeleteDC(hdc);
}

struct BoxSetup {
    UINT style = 0;
    int width = 0, height = 0;  // outer, pixels
};

// Escape closes a box only when it has a Cancel button; a lone OK answers it too.
BOOL MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const BoxSetup* setup = PointerFromLParam<const BoxSetup>(lParam);
        if (!setup) return TRUE;
        const int x = (GetSystemMetrics(SM_CXSCREEN) - setup->width) / 2;
        const int y = (GetSystemMetrics(SM_CYSCREEN) - setup->height) / 2;
        MoveWindow(dialog, x, y, setup->width, setup->height, FALSE);
        if (LPCSTR icon = icon_for(setup->style)) {
            SendDlgItemMessage(dialog, MESSAGE_BOX_ICON_ID, STM_SETICON, LoadIcon(nullptr, icon).value, 0);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = wParam;
        if (id == IDCANCEL && !GetDlgItem(dialog, IDCANCEL)) {
            if (GetDlgItem(dialog, IDOK)) EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (GetDlgItem(dialog, id)) EndDialog(dialog, id);
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    const std::string message = text ? text : "";
    const int max_text_width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
    int text_width = 0, text_height = 0;
    measure_text(message, max_text_width, &text_width, &text_height);
    const bool has_icon = icon_for(style) != nullptr;
    const std::vector<ButtonSpec> buttons = buttons_for(style);

    // Client area: margin, icon, gap, text, margin across; margin, text or icon, margin,
    // buttons, margin down. Even sizes, so that they are whole dialog units.
    const int text_left = MARGIN + (has_icon ? ICON + ICON_GAP : 0);
    const int row_width = static_cast<int>(buttons.size()) * BUTTON_WIDTH +
                          static_cast<int>(buttons.size() - 1) * BUTTON_GAP;
    // The caption shows whole beside the system-menu box.
    const std::string title = caption ? caption : "Error";
    int title_width = 0;
    measure_text(title, 0, &title_width, nullptr);
    int client_width = std::max({text_left + text_width + MARGIN, row_width + 2 * MARGIN,
                                 title_width + SYSTEM_BOX + 2 * MARGIN});
    const int body_height = std::max(has_icon ? ICON : 0, text_height);
    int client_height = MARGIN + body_height + MARGIN + BUTTON_HEIGHT + MARGIN;
    client_width += client_width % 2;
    client_height += client_height % 2;

    DialogResource box;
    box.style = BOX_STYLE;
    box.width = client_width / 2;
    box.height = client_height / 2;
    box.caption = title;
    const int text_top = MARGIN + (body_height - text_height) / 2;
    if (has_icon) {
        box.items.push_back({"STATIC", "", MESSAGE_BOX_ICON_ID, MARGIN / 2, (MARGIN + (body_height - ICON) / 2) / 2,
                             ICON / 2, ICON / 2, WS_VISIBLE | SS_ICON});
    }
    box.items.push_back({"STATIC", message, MESSAGE_BOX_TEXT_ID, text_left / 2, text_top / 2, (text_width + 1) / 2 + 1,
                         (text_height + 1) / 2, WS_VISIBLE | SS_LEFT | SS_NOPREFIX});
    const int default_index = std::min<int>(((style & MB_DEFMASK) >> 8), static_cast<int>(buttons.size()) - 1);
    int button_x = (client_width - row_width) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const DWORD kind = static_cast<int>(i) == default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        box.items.push_back({"BUTTON", buttons[i].text, buttons[i].id, button_x / 2,
                             (client_height - MARGIN - BUTTON_HEIGHT) / 2, BUTTON_WIDTH / 2, BUTTON_HEIGHT / 2,
                             WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | kind});
        button_x += BUTTON_WIDTH + BUTTON_GAP;
    }

    const Rect insets = frame_insets(BOX_STYLE);
    BoxSetup setup{style, client_width + insets.left + insets.right, client_height + insets.top + insets.bottom};
    ScopedFarPointer setup_pointer(&setup);
    // An owner that is gone leaves the box without one, as when none was given.
    const HWND dialog = create_dialog(box, HINSTANCE(), IsWindow(owner) ? owner : HWND(),
                                      MessageBoxProc, setup_pointer.token(), true);
    if (!dialog) return 0;
    // The default button starts with the focus.
    if (HWND def = GetDlgItem(dialog, buttons[static_cast<size_t>(default_index)].id)) focus_control(dialog, def);
    return run_modal_dialog(dialog, IsWindow(owner) ? owner : HWND());
}

BOOL MessageBeep(UINT) {
    if (platform::host::Host* host = platform::current_host()) host->beep();
    return TRUE;
}

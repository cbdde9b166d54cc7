// GetOpenFileName: the Open dialog in three columns, the file name and the files that match
// the chosen type at the left, the folder with its path and its subfolders in the middle,
// OK and Cancel at the right, the types and the drives below. A hook, when given, hears the
// dialog's messages first.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/commdlg/folder.h"
#include "platform/commdlg/open_dialog_state.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/list_box.h"

using namespace platform;
using namespace platform::commdlg;

namespace {

// Runs one modal dialog from its template to the answer. GetOpenFileName checks the caller's
// record and keeps an OpenDialog on its stack; WM_INITDIALOG enters that in a shared table under
// the window's handle, where later messages find it. open_folder changes the folder and keeps both
// lists, the path label and the drive box in step, while refilter renews just the files. press_ok
// decides what the typed text means, and return_path stores the answer. The reason for a failure
// waits in the shared last_error for CommDlgExtendedError.
constexpr DWORD DIALOG_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD LABEL = WS_VISIBLE | SS_LEFT;
constexpr DWORD NAME_FIELD = ES_AUTOHSCROLL | ES_OEMCONVERT;
constexpr int FOLDER_INDENT = 8;  // pixels a level of the folder list is indented
constexpr int GLYPH_WIDTH = 20;   // a folder's picture and the gap after it

// One entry of the type box: the words shown and the ';'-separated patterns they stand for.
struct Filter {
    std::string description;
    std::string patterns;
};

}  // namespace

namespace platform::commdlg {

// The state of one dialog. It lives on the stack of GetOpenFileName while the modal loop runs, and
// it owns neither of the two records it points at.
struct OpenDialog {
    OPENFILENAME* ofn = nullptr;         // the working copy the dialog fills
    OPENFILENAME* caller = nullptr;      // the caller's record, which the hook is shown
    // An index in the type box is used as an index here, so both must keep the same order; the
    // same goes for drives and the drive box.
    std::vector<Filter> filters;
    std::string folder;                  // shown now: absolute, plain
    std::string patterns;                // the files shown match these
    std::vector<std::string> drives;
    // Parallel to the items of the folder list: both are filled together in fill_folders.
    std::vector<std::string> folder_paths;  // what each item of the folder list opens
    int current_item = 0;                // the folder list's item of the folder shown
    // Set once the path has been stored; GetOpenFileName goes by this, not by the dialog's result.
    bool chose = false;
};

}  // namespace platform::commdlg

namespace {

OpenDialog* record_of(HWND dialog) {
    const auto& open_dialogs = open_dialog_state().open_dialogs;
    auto it = open_dialogs.find(dialog.value);
    // Null before WM_INITDIALOG has entered the record and after it has been taken out;
    // OpenDialogProc then leaves the message alone.
    return it == open_dialogs.end() ? nullptr : it->second;
}

// The filter is a run of string pairs ended by an empty string: "Sounds\0*.wav\0\0" gives one
// entry, and a null pointer gives none.
std::vector<Filter> parse_filters(LPCSTR filter) {
    std::vector<Filter> out;
    if (!filter) return out;
    while (*filter) {
        Filter f;
        f.description = filter;
        filter += f.description.size() + 1;
        // A description without patterns after it is dropped and ends the list.
        if (!*filter) break;
        f.patterns = filter;
        filter += f.patterns.size() + 1;
        out.push_back(std::move(f));
    }
    return out;
}

DialogResource open_template(const OPENFILENAME& ofn) {
    DialogResource d;
    d.style = DIALOG_STYLE;
    d.x = 10;
    d.y = 10;
    d.width = 264;
    d.height = 134;
    d.caption = ofn.lpstrTitle ? ofn.lpstrTitle : "Open";
    // LBS_NOTIFY makes the lists send the selection and double-click codes that on_command waits
    // for.
    const DWORD list = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY;
    // Without CBS_SORT the entries stay in the order they are added, which the indexes into
    // filters and drives rely on.
    const DWORD combo = WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | WS_BORDER | CBS_DROPDOWNLIST;
    // The folder list must stay unsorted to match folder_paths, while the file list may sort
    // itself. LBS_HASSTRINGS makes the owner-drawn list keep its texts, which draw_folder_item
    // reads back. A label comes before its control, so that its underlined letter leads there.
    // SS_NOPREFIX shows an '&' in a path as it is.
    d.items = {
        {"STATIC", "File &Name:", stc3, 6, 6, 90, 9, LABEL},
        {"EDIT", "", edt1, 6, 16, 90, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_BORDER | NAME_FIELD},
        {"LISTBOX", "", lst1, 6, 32, 90, 68, list | LBS_SORT},
        {"STATIC", "&Directories:", -1, 110, 6, 92, 9, LABEL},
        {"STATIC", "", stc1, 110, 18, 92, 9, LABEL | SS_NOPREFIX},
        {"LISTBOX", "", lst2, 110, 32, 92, 68, list | WS_GROUP | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS},
        {"STATIC", "List Files of &Type:", stc2, 6, 104, 90, 9, LABEL},
        {"COMBOBOX", "", cmb1, 6, 114, 90, 60, combo},
        {"STATIC", "Dri&ves:", stc4, 110, 104, 92, 9, LABEL},
        {"COMBOBOX", "", cmb2, 110, 114, 92, 60, combo},
        {"BUTTON", "OK", IDOK, 208, 6, 50, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
        {"BUTTON", "Cancel", IDCANCEL, 208, 24, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    };
    // Later code asks whether chx1 exists instead of testing this flag again.
    if (!(ofn.Flags & OFN_HIDEREADONLY)) {
        d.items.push_back({"BUTTON", "&Read Only", chx1, 208, 68, 50, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX});
    }
    return d;
}

std::string item_text(HWND dialog, int id) {
    char buffer[1024];
    // Text beyond 1023 characters is cut.
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    std::string text = buffer;
    // A text of blanks alone becomes empty, which press_ok takes as nothing typed.
    text.erase(0, text.find_first_not_of(' '));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void show_problem(HWND dialog, const std::string& path, const char* problem, UINT icon = MB_ICONEXCLAMATION) {
    char caption[256];
    // The message box carries the dialog's own title, which the caller may have chosen.
    GetWindowText(dialog, caption, sizeof caption);
    MessageBox(dialog, (path + "\n" + problem).c_str(), caption, MB_OK | icon);
}

// The folder's path as the label shows it: whole when it fits, else its end after "...".
std::string fitted_path(HWND label, const std::string& path) {
    RECT r;
    GetClientRect(label, &r);
    HDC hdc = CreateCompatibleDC(nullptr);
    // The width must be measured in the label's own font; without one, the font the DC starts with
    // serves.
    const HFONT font(static_cast<uint16_t>(SendMessage(label, WM_GETFONT, 0, 0)));
    HFONT previous = font ? SelectObject(hdc, font) : HFONT();
    auto width = [hdc](const std::string& s) { return static_cast<int>(LOWORD(GetTextExtent(hdc, s.c_str(), static_cast<int>(s.size())))); };
    std::string shown = path;
    // "/home/user/sounds" is tried whole, then as ".../user/sounds", then as ".../sounds". The
    // last is used even if it is still too wide.
    size_t cut = 0;
    while (width(shown) > r.right && (cut = path.find('/', cut + 1)) != std::string::npos) shown = "..." + path.substr(cut);
    if (previous) SelectObject(hdc, previous);
    DeleteDC(hdc);
    return shown;
}

// Lists the files; false when the folder holds more than the list can count.
bool fill_files(HWND dialog, const FolderListing& listing) {
    const HWND files = GetDlgItem(dialog, lst1);
    SendMessage(files, WM_SETREDRAW, FALSE, 0);
    SendMessage(files, LB_RESETCONTENT, 0, 0);
    bool all = true;
    for (const std::string& name : listing.files) {
        ScopedFarPointer text(name.c_str());
        if (SendMessage(files, LB_ADDSTRING, 0, text.token()) < 0) {
            all = false;
            break;
        }
    }
    SendMessage(files, WM_SETREDRAW, TRUE, 0);
    return all;
}

// The folder list: the chain from the root to the folder open, its subfolders closed
// beneath. An item's data is its level, with bit 15 set for an open folder. False when the
// folder holds more subfolders than the list can count.
bool fill_folders(HWND dialog, OpenDialog& od, const FolderListing& listing) {
    const HWND list = GetDlgItem(dialog, lst2);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    od.folder_paths.clear();
    // The paths stay item for item beside the list's items: a refused item keeps no path.
    auto add = [&](const std::string& text, DWORD data, const std::string& path) {
        ScopedFarPointer pointer(text.c_str());
        const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, pointer.token());
        if (at < 0) return false;
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(data));
        od.folder_paths.push_back(path);
        return true;
    };
    const std::vector<std::string> chain = path_chain(od.folder);
    for (size_t level = 0; level < chain.size(); ++level) {
        add(level == 0 ? "/" : name_of(chain[level]), static_cast<DWORD>(level) | 0x8000u, chain[level]);
    }
    bool all = true;
    for (const std::string& name : listing.folders) {
        if (!add(name, static_cast<DWORD>(chain.size()), od.folder == "/" ? "/" + name : od.folder + "/" + name)) {
            all = false;
            break;
        }
    }
    od.current_item = static_cast<int>(chain.size()) - 1;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(od.current_item), 0);
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, od.current_item - 1)), 0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    return all;
}

// The drive the folder shown is on: the place that holds it most closely.
int drive_of_folder(const OpenDialog& od) {
    int best = 0;
    for (size_t i = 0; i < od.drives.size(); ++i) {
        const std::string& place = od.drives[i];
        // The added '/' keeps "/mnt/a" from claiming the folder "/mnt/ab".
        const bool holds = od.folder == place || place == "/" || od.folder.rfind(place + "/", 0) == 0;
        // The longest place wins: with "/" and "/home/user" in the box, "/home/user/x" belongs to
        // the second.
        if (holds && place.size() >= od.drives[static_cast<size_t>(best)].size()) best = static_cast<int>(i);
    }
    return best;
}

void select_drive(HWND dialog, const OpenDialog& od) {
    // Setting the selection by message sends no CBN_SELCHANGE, so this does not open a folder in
    // turn.
    SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, static_cast<WPARAM>(drive_of_folder(od)), 0);
}

void say_not_all_listed(HWND dialog, const std::string& folder) {
    show_problem(dialog, folder, "This folder holds more than the lists can show: only the first are listed.\n"
                                 "Type the name of any other.", MB_ICONINFORMATION);
}

// Shows a folder. An unreadable one is refused with a message (or, at the start, shown empty).
// The path is taken by value: callers pass items of the lists that this refills.
bool open_folder(HWND dialog, OpenDialog& od, std::string path, bool quiet) {
    const FolderListing listing = list_folder(path, od.patterns);
    if (!listing.readable && !quiet) {
        show_problem(dialog, path, "This folder cannot be read.");
        return false;
    }
    od.folder = path;
    const bool all_folders = fill_folders(dialog, od, listing);
    const bool all_files = fill_files(dialog, listing);
    SetDlgItemText(dialog, stc1, fitted_path(GetDlgItem(dialog, stc1), path).c_str());
    select_drive(dialog, od);
    if (!(all_folders && all_files) && !quiet) say_not_all_listed(dialog, path);
    return true;
}

void refilter(HWND dialog, OpenDialog& od, const std::string& patterns) {
    od.patterns = patterns;
    if (!fill_files(dialog, list_folder(od.folder, patterns))) say_not_all_listed(dialog, od.folder);
}

void focus_name(HWND dialog) { user::focus_control(dialog, GetDlgItem(dialog, edt1)); }

// Why a chosen path cannot be returned, or null: a control character (no file name of the
// system it stands for holds one, and a line of a settings file cannot), or more bytes than
// the caller's buffer holds.
const char* unkeepable(const OPENFILENAME& ofn, const std::string& path) {
    const bool control = std::any_of(path.begin(), path.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (control) return "This file name is not valid: it holds a line break or another control character.";
    if (ofn.lpstrFile && path.size() >= ofn.nMaxFile) return "This path is too long to be kept.\nChoose a file whose path is shorter.";
    return nullptr;
}

// Fills the caller's record with the chosen path; FNERR_BUFFERTOOSMALL when it does not fit.
bool return_path(OpenDialog& od, const std::string& path) {
    OPENFILENAME& ofn = *od.ofn;
    const std::string title = name_of(path);
    // A missing title buffer is no failure; one that is there must hold the name and its
    // terminator.
    const bool title_fits = !ofn.lpstrFileTitle || title.size() < ofn.nMaxFileTitle;
    // The limit of 0xFFFE keeps the size with its terminator within 16 bits.
    if (!ofn.lpstrFile || path.size() >= ofn.nMaxFile || path.size() > 0xFFFE || !title_fits) {
        open_dialog_state().last_error = FNERR_BUFFERTOOSMALL;
        if (ofn.lpstrFile && ofn.nMaxFile >= 2) {
            // The size needed goes into the first two bytes, low byte first: a path of 299
            // characters needs 300, stored as 0x2C and 0x01.
            const WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            ofn.lpstrFile[0] = static_cast<char>(needed & 0xFF);
            ofn.lpstrFile[1] = static_cast<char>(needed >> 8);
        }
        return false;
    }
    // The record is the working copy, but its pointers still lead to the caller's buffers, so the
    // texts arrive there directly.
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) std::memcpy(ofn.lpstrFileTitle, title.c_str(), title.size() + 1);
    // "/home/a.wav" has 11 characters and its name 5, so the name starts at 6; with the dot at 1
    // the extension starts at 8.
    ofn.nFileOffset = static_cast<UINT>(path.size() - title.size());
    const size_t dot = title.rfind('.');
    ofn.nFileExtension = dot == std::string::npos ? 0 : static_cast<UINT>(ofn.nFileOffset + dot + 1);
    const std::string extension = dot == std::string::npos ? "" : title.substr(dot + 1);
    const bool same = ofn.lpstrDefExt && strcasecmp(extension.c_str(), ofn.lpstrDefExt) == 0;
    // Without a default extension there is nothing to differ from, and the flag is cleared.
    ofn.Flags = same || !ofn.lpstrDefExt ? (ofn.Flags & ~OFN_EXTENSIONDIFFERENT) : (ofn.Flags | OFN_EXTENSIONDIFFERENT);
    // As on Windows 3.1 the folder of the chosen file is where the next dialog starts.
    // (A folder gone since it was listed leaves the current folder as it is.)
    if (!(ofn.Flags & OFN_NOCHANGEDIR)) (void)!chdir(parent_of(path).c_str());
    return true;
}

// OK, Enter, or a double-click on a file: a pattern filters, a folder opens, a file ends
// the dialog (after the default extension and, for a new file, the question).
void press_ok(HWND dialog, OpenDialog& od) {
    const HWND focus = GetFocus();
    if (focus == GetDlgItem(dialog, lst2)) {
        const int at = static_cast<int>(SendMessage(focus, LB_GETCURSEL, 0, 0));
        if (at >= 0 && at != od.current_item) {
            open_folder(dialog, od, od.folder_paths[static_cast<size_t>(at)], false);
            return;
        }
    }
    const std::string typed = item_text(dialog, edt1);
    if (typed.empty()) return;
    const OPENFILENAME& ofn = *od.ofn;
    if (has_wildcards(typed)) {
        const size_t slash = typed.rfind('/');
        if (slash != std::string::npos) {
            const std::string folder = resolve_path(od.folder, typed.substr(0, slash + 1));
            if (!is_folder(folder)) {
                show_problem(dialog, folder, "This folder does not exist.");
                focus_name(dialog);
                return;
            }
            if (!open_folder(dialog, od, folder, false)) return;
        }
        const std::string pattern = slash == std::string::npos ? typed : typed.substr(slash + 1);
        refilter(dialog, od, pattern);
        SetDlgItemText(dialog, edt1, pattern.c_str());
        focus_name(dialog);
        return;
    }
    std::string path = resolve_path(od.folder, typed);
    if (is_folder(path)) {
        if (open_folder(dialog, od, path, false)) SetDlgItemText(dialog, edt1, od.patterns.c_str());
        focus_name(dialog);
        return;
    }
    if (name_of(path).find('.') == std::string::npos && ofn.lpstrDefExt && *ofn.lpstrDefExt) {
        path += std::string(".") + ofn.lpstrDefExt;
    }
    // A name the caller could not keep is refused here, with the dialog still open, rather
    // than returned cut or failed after the dialog has gone.
    if (const char* problem = unkeepable(ofn, path)) {
        show_problem(dialog, path, problem);
        focus_name(dialog);
        return;
    }
    if (!is_folder(parent_of(path))) {
        show_problem(dialog, parent_of(path), "This folder does not exist.\nCheck the path and try again.");
        focus_name(dialog);
        return;
    }
    if (!exists(path)) {
        if (ofn.Flags & OFN_CREATEPROMPT) {
            char caption[256];
            GetWindowText(dialog, caption, sizeof caption);
            const std::string question = path + "\nThis file does not exist.\nCreate the file?";
            if (MessageBox(dialog, question.c_str(), caption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                focus_name(dialog);
                return;
            }
        } else if (ofn.Flags & OFN_FILEMUSTEXIST) {
            show_problem(dialog, path, "This file does not exist.\nCheck the file name and try again.");
            focus_name(dialog);
            return;
        }
    }
    od.chose = return_path(od, path);
    if (od.chose && GetDlgItem(dialog, chx1)) {
        const bool read_only = IsDlgButtonChecked(dialog, chx1) != 0;
        od.ofn->Flags = read_only ? (od.ofn->Flags | OFN_READONLY) : (od.ofn->Flags & ~OFN_READONLY);
    }
    EndDialog(dialog, od.chose ? 1 : 0);
}

void on_command(HWND dialog, OpenDialog& od, int id, WORD code) {
    switch (id) {
    case IDOK: press_ok(dialog, od); break;
    case IDCANCEL: EndDialog(dialog, 0); break;
    case lst1:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            const HWND files = GetDlgItem(dialog, lst1);
            const int at = static_cast<int>(SendMessage(files, LB_GETCURSEL, 0, 0));
            if (at < 0) break;
            const LRESULT length = SendMessage(files, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
            if (length < 0) break;
            std::string name(static_cast<size_t>(length), '\0');
            ScopedFarPointer buffer(name.data());
            SendMessage(files, LB_GETTEXT, static_cast<WPARAM>(at), buffer.token());
            SetDlgItemText(dialog, edt1, name.c_str());
            if (code == LBN_DBLCLK) press_ok(dialog, od);
        }
        break;
    case lst2:
        if (code == LBN_DBLCLK) {
            const int at = static_cast<int>(SendDlgItemMessage(dialog, lst2, LB_GETCURSEL, 0, 0));
            if (at >= 0) open_folder(dialog, od, od.folder_paths[static_cast<size_t>(at)], false);
        }
        break;
    case cmb1:
        if (code == CBN_SELCHANGE) {
            const int at = static_cast<int>(SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0));
            if (at >= 0 && at < static_cast<int>(od.filters.size())) {
                refilter(dialog, od, od.filters[static_cast<size_t>(at)].patterns);
                SetDlgItemText(dialog, edt1, od.patterns.c_str());
            }
        }
        break;
    case cmb2: {
        // A drive opens when chosen: at once from the keyboard, when the list closes after the mouse.
        const bool dropped = SendDlgItemMessage(dialog, cmb2, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if ((code == CBN_SELCHANGE && !dropped) || code == CBN_CLOSEUP) {
            const int at = static_cast<int>(SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL, 0, 0));
            // (The drive of the folder shown again, after a cancelled list, opens nothing.)
            if (at >= 0 && at != drive_of_folder(od) && !open_folder(dialog, od, od.drives[static_cast<size_t>(at)], false)) {
                select_drive(dialog, od);
            }
        }
        break;
    }
    default: break;
    }
}

// A folder of the folder list, 14 x 11 with its tab: a box, and for the folders of the
// chain an open front leaning right over its lower half.
//    #####
//   ##############          ##############
//   #............#          #............#
//   #............#          #...############
//   #............#          #..#..........#
//   #............#          #.#..........#
//   ##############          ##############
void draw_folder_glyph(HDC hdc, int x, int y, bool open) {
    constexpr COLORREF OUTLINE = RGB(0, 0, 0);
    constexpr COLORREF FILL = RGB(255, 255, 0);
    // The tab is 5 wide and stands above the box, which begins one row lower.
    user::fill_solid(hdc, {x + 1, y, x + 6, y + 1}, OUTLINE);
    user::frame_solid(hdc, {x, y + 1, x + 14, y + 11}, OUTLINE);
    user::fill_solid(hdc, {x + 1, y + 2, x + 13, y + 10}, FILL);
    if (!open) return;
    // The front reaches to x + 17, still within the 20 pixels of GLYPH_WIDTH before the text.
    user::fill_solid(hdc, {x + 5, y + 5, x + 17, y + 6}, OUTLINE);
    for (int row = 0; row < 5; ++row) {
        // Each row moves one pixel to the left, from x + 5 down to x + 1, which gives the slant;
        // the fifth row is the bottom edge.
        const int left = x + 5 - row, right = x + 17 - row;
        user::fill_solid(hdc, {left, y + 6 + row, right, y + 7 + row}, row == 4 ? OUTLINE : FILL);
        SetPixel(hdc, left, y + 6 + row, OUTLINE);
        SetPixel(hdc, right - 1, y + 6 + row, OUTLINE);
    }
}

void draw_folder_item(const DRAWITEMSTRUCT& dis) {
    char text[1024];
    const LRESULT length = SendMessage(dis.hwndItem, LB_GETTEXTLEN, static_cast<WPARAM>(dis.itemID), 0);
    // LB_GETTEXT is not told the size of the buffer, so the length is checked first. A negative
    // length means there is no such item.
    if (length < 0 || length >= static_cast<LRESULT>(sizeof text)) return;
    ScopedFarPointer buffer(text);
    SendMessage(dis.hwndItem, LB_GETTEXT, static_cast<WPARAM>(dis.itemID), buffer.token());
    // Takes apart what fill_folders packed: 0x8002 is an open folder at level 2, indented by 16
    // pixels.
    const int level = static_cast<int>(dis.itemData & 0x7FFF);
    const bool open = (dis.itemData & 0x8000u) != 0;
    const int x = dis.rcItem.left + 2 + level * FOLDER_INDENT;
    const int height = dis.rcItem.bottom - dis.rcItem.top;
    // The picture is 11 high, so a row of 15 leaves 2 pixels above it.
    draw_folder_glyph(dis.hDC, x, dis.rcItem.top + (height - 11) / 2, open);
    const int text_left = x + GLYPH_WIDTH;
    const int text_width = static_cast<int>(LOWORD(GetTextExtent(dis.hDC, text, static_cast<int>(length))));
    // One pixel wider than the text on both sides, but not past the item's right edge; the
    // highlight and the focus frame share it.
    const RECT behind{text_left - 1, dis.rcItem.top, std::min<int>(dis.rcItem.right, text_left + text_width + 1), dis.rcItem.bottom};
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;
    if (selected) user::fill_solid(dis.hDC, behind, user::HIGHLIGHT);
    // Transparent, so that the highlight shows between the letters.
    SetBkMode(dis.hDC, TRANSPARENT);
    SetTextColor(dis.hDC, selected ? user::HIGHLIGHT_TEXT : user::WINDOW_TEXT);
    TextOut(dis.hDC, text_left, dis.rcItem.top, text, static_cast<int>(length));
    if (dis.itemState & ODS_FOCUS) user::focus_frame(dis.hDC, behind);
}

void init_dialog(HWND dialog, OpenDialog& od) {
    // On the screen whole, wherever the owner stands.
    RECT r;
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The inner max keeps the upper limit from falling below 0, which clamp does not allow; a
    // dialog wider than the screen then starts at its left edge.
    const int x = std::clamp<int>(r.left, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
    const int y = std::clamp<int>(r.top, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
    MoveWindow(dialog, x, y, width, height, FALSE);

    for (const Filter& f : od.filters) {
        ScopedFarPointer text(f.description.c_str());
        SendDlgItemMessage(dialog, cmb1, CB_ADDSTRING, 0, text.token());
    }
    const DWORD index = od.ofn->nFilterIndex;
    // nFilterIndex counts from 1, so 2 means filters[1]; 0 or a number past the end takes the
    // first.
    const size_t chosen = index >= 1 && index <= od.filters.size() ? index - 1 : 0;
    if (!od.filters.empty()) SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    // Set before open_folder below, which lists the files by these patterns.
    od.patterns = od.filters.empty() ? "*.*" : od.filters[chosen].patterns;
    for (const std::string& place : od.drives) {
        ScopedFarPointer text(place.c_str());
        SendDlgItemMessage(dialog, cmb2, CB_ADDSTRING, 0, text.token());
    }
    std::string start = od.ofn->lpstrInitialDir && *od.ofn->lpstrInitialDir
                            ? resolve_path(current_folder(), od.ofn->lpstrInitialDir)
                            : current_folder();
    std::string name = od.ofn->lpstrFile ? od.ofn->lpstrFile : "";
    // A first name with a folder starts the dialog in that folder.
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        // A relative folder in the name counts from the starting folder found above.
        const std::string folder = resolve_path(start, name.substr(0, slash + 1));
        // If the folder does not exist, the name keeps it and stands whole in the field.
        if (is_folder(folder)) {
            start = folder;
            name = name.substr(slash + 1);
        }
    }
    if (GetDlgItem(dialog, chx1)) CheckDlgButton(dialog, chx1, (od.ofn->Flags & OFN_READONLY) ? 1 : 0);
    // Quiet, so that the dialog appears with empty file and subfolder lists rather than failing on
    // an unreadable start.
    open_folder(dialog, od, start, true);
    SetDlgItemText(dialog, edt1, name.empty() ? od.patterns.c_str() : name.c_str());
}

BOOL OpenDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OpenDialog* od = PointerFromLParam<OpenDialog>(lParam);
        if (!od) return TRUE;
        // Entered before init_dialog, so that messages its calls send back to the dialog find the
        // record.
        open_dialog_state().open_dialogs[dialog.value] = od;
        init_dialog(dialog, *od);
        if (od->ofn->lpfnHook) {
            // The hook is shown the caller's own record, not the working copy.
            ScopedFarPointer record(od->caller);
            od->ofn->lpfnHook(dialog, WM_INITDIALOG, wParam, record.token());
        }
        // The name field has the focus, whatever the hook answered.
        if (IsWindow(dialog)) focus_name(dialog);
        // FALSE tells the dialog manager that the focus has been set here and must not be moved.
        return FALSE;
    }
    OpenDialog* od = record_of(dialog);
    if (!od) return FALSE;
    if (od->ofn->lpfnHook) {
        // A nonzero answer from the hook ends the handling, so the dialog's own part below is
        // skipped.
        if (const UINT answer = od->ofn->lpfnHook(dialog, message, wParam, lParam)) return static_cast<BOOL>(answer);
    }
    switch (message) {
    // In the 16-bit layout wParam is the control's id and the notification code is the high word
    // of lParam.
    case WM_COMMAND: on_command(dialog, *od, wParam, HIWORD(static_cast<DWORD>(lParam))); return TRUE;
    case WM_DRAWITEM:
        if (const DRAWITEMSTRUCT* dis = PointerFromLParam<const DRAWITEMSTRUCT>(lParam); dis && dis->CtlID == lst2) {
            draw_folder_item(*dis);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY: open_dialog_state().open_dialogs.erase(dialog.value); return FALSE;
    default: return FALSE;
    }
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) {
    // Cleared at the start, so that FALSE with a code of 0 means that the user cancelled.
    open_dialog_state().last_error = 0;
    if (!ofn) {
        open_dialog_state().last_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (ofn->lStructSize != OPENFILENAME_SIZE_WIN16 && ofn->lStructSize != sizeof(OPENFILENAME)) {
        open_dialog_state().last_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
        open_dialog_state().last_error = CDERR_NOHOOK;
        return FALSE;
    }
    // Work on a copy, so that a cancelled or failed dialog leaves the caller's record as it was.
    OPENFILENAME work = *ofn;
    // With the pointer cleared here, the rest of the code can test lpfnHook alone and leave the
    // flag out.
    if (!(work.Flags & OFN_ENABLEHOOK)) work.lpfnHook = nullptr;
    OpenDialog od;
    od.ofn = &work;
    od.caller = ofn;
    od.filters = parse_filters(work.lpstrFilter);
    od.drives = drive_places();
    const DialogResource resource = open_template(work);
    // This token travels through create_dialog and comes back as the lParam of WM_INITDIALOG.
    ScopedFarPointer record(&od);
    // A handle that is no longer a window counts as no owner.
    const HWND owner = IsWindow(work.hwndOwner) ? work.hwndOwner : HWND();
    const HWND dialog = user::create_dialog(resource, work.hInstance, owner, OpenDialogProc, record.token(), true);
    if (!dialog) {
        open_dialog_state().last_error = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    user::run_modal_dialog(dialog, owner);
    // Needed when a hook answered WM_DESTROY itself: the table must not keep a pointer to od,
    // which ends with this function.
    open_dialog_state().open_dialogs.erase(dialog.value);
    if (!od.chose) return FALSE;
    ofn->nFileOffset = work.nFileOffset;
    ofn->nFileExtension = work.nFileExtension;
    constexpr DWORD OUTPUT_FLAGS = OFN_EXTENSIONDIFFERENT | OFN_READONLY;
    // Just these two flags come back from the copy; the others stay as the caller set them.
    ofn->Flags = (ofn->Flags & ~OUTPUT_FLAGS) | (work.Flags & OUTPUT_FLAGS);
    return TRUE;
}

DWORD CommDlgExtendedError() { return open_dialog_state().last_error; }

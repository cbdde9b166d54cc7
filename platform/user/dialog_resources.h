// Dialog templates as the resource compiler would have bound them: the dialog's style,
// place, size and caption in dialog units, its font, and its controls in tab order.
#pragma once

#include <string>
#include <vector>

#include "platform/win16.h"

namespace platform {

struct DialogItemResource {
    std::string class_name;  // "BUTTON", "STATIC", "EDIT", "SCROLLBAR"
    std::string text;        // an SS_ICON static names its icon here
    int id = 0;
    int x = 0, y = 0;        // dialog units, in the dialog's client area
    int width = 0, height = 0;
    DWORD style = 0;         // WS_CHILD and WS_VISIBLE are given here as in a template
};

struct DialogResource {
    DWORD style = 0;
    int x = 0, y = 0;        // dialog units, from the owner's client area (the screen without one)
    int width = 0, height = 0;  // the client area, dialog units
    std::string caption;
    std::string font_name;   // with DS_SETFONT; "System" is the system font
    int font_size = 0;       // points
    std::vector<DialogItemResource> items;
};

void register_dialog(const char* name, DialogResource dialog);
const DialogResource* find_dialog_resource(const char* name);

}  // namespace platform

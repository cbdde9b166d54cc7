// The popup menu "PopMenu": one popup of the clock's commands.
#include "res/resources.h"

#include "platform/user/resources.h"

using platform::MenuItemResource;

std::vector<MenuItemResource> PopMenuResource() {
    const MenuItemResource separator{MF_SEPARATOR, 0, nullptr, {}};
    MenuItemResource popup{MF_POPUP, 0, "Horovane", {}};
    popup.popup = {
        {MF_STRING, 1, "&About Horovane ...", {}},
        separator,
        {MF_STRING, 11, "&Wind clock...", {}},
        separator,
        {MF_STRING, 12, "Ad&just time...", {}},
        {MF_STRING, 13, "Wipe clock &face...", {}},
        separator,
        {MF_STRING, 5, "Set &Signal...", {}},
        {MF_STRING, 6, "Set A&larm...", {}},
        {MF_STRING, 7, "Set &Timer...", {}},
        separator,
        {MF_STRING, 2, "&Color...", {}},
        {MF_STRING, 3, "Cha&racters...", {}},
        {MF_STRING, 4, "Always on to&p", {}},
        separator,
        {MF_STRING | MF_GRAYED, 31, "Extend wind duration to 1 week.", {}},
        {MF_STRING | MF_GRAYED, 32, "Extend wind duration to 1 year.", {}},
        separator,
        {MF_STRING, 0, "E&xit", {}},
    };
    return {popup};
}

// The popup menu "PopMenu": one popup of the clock's commands.
#include "res/resources.h"

#include "platform/user/resources.h"
#include "res/names.h"

using platform::MenuItemResource;

// Builds the clock's popup menu as a value: a single top entry titled with the product name,
// holding the commands in display order with separators between groups. The CMD_ ids tie each
// entry to the code that carries it out.
std::vector<MenuItemResource> PopMenuResource() {
    const MenuItemResource separator{MF_SEPARATOR, 0, nullptr, {}};
    MenuItemResource popup{MF_POPUP, 0, PRODUCT_NAME, {}};
    // Each mnemonic letter occurs once, so a key picks its entry directly. The two grayed entries
    // cannot be chosen until code enables them.
    popup.popup = {
        {MF_STRING, CMD_ABOUT, "&About Horovane ...", {}},
        separator,
        {MF_STRING, CMD_WIND, "&Wind clock...", {}},
        separator,
        {MF_STRING, CMD_ADJUST, "Ad&just time...", {}},
        {MF_STRING, CMD_WIPE, "Wipe clock &face...", {}},
        separator,
        {MF_STRING, CMD_SIGNAL, "Set &Signal...", {}},
        {MF_STRING, CMD_ALARM, "Set A&larm...", {}},
        {MF_STRING, CMD_TIMER, "Set &Timer...", {}},
        separator,
        {MF_STRING, CMD_COLOR, "&Color...", {}},
        {MF_STRING, CMD_CHARACTERS, "Cha&racters...", {}},
        {MF_STRING, CMD_TOPMOST, "Always on to&p", {}},
        separator,
        {MF_STRING | MF_GRAYED, CMD_WEEK_SPRING, "Extend wind duration to 1 week.", {}},
        {MF_STRING | MF_GRAYED, CMD_YEAR_SPRING, "Extend wind duration to 1 year.", {}},
        separator,
        {MF_STRING, CMD_EXIT, "E&xit", {}},
    };
    return {popup};
}

/*
 * Hands the menu, bitmap, icons and dialogs to the platform by name; the About box refers to both
 * icons by these strings.
 */
#include "platform/user/resources.h"
#include "res/resources.h"

void RegisterResources() {
    platform::register_menu("PopMenu", PopMenuResource());
    platform::register_bitmap("wexbmp", WEXBMP_DIB, sizeof WEXBMP_DIB);
    platform::register_icon("rurudoro", RURUDORO_ICON, STANDARD_PALETTE);
    platform::register_icon("wex", WEX_ICON, STANDARD_PALETTE);
    RegisterDialogTemplates();
}

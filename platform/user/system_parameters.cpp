// System parameters the user sets in WIN.INI.
#include "platform/win16.h"

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT) {
    switch (action) {
    case SPI_GETICONTITLEWRAP:
        if (!value) return FALSE;
        // [Desktop] IconTitleWrap=1 wraps the labels under icons; off unless the user says so.
        *static_cast<int*>(value) = static_cast<int16_t>(GetProfileInt("Desktop", "IconTitleWrap", 0));
        return TRUE;
    default:
        return FALSE;
    }
}

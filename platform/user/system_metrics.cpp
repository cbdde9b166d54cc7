// The sizes of the screen and of the Windows 3.1 frame the layer draws.
#include "platform/runtime.h"
#include "platform/win16.h"

int GetSystemMetrics(int index) {
    platform::host::Host* host = platform::current_host();
    const platform::Rect screen = host ? host->screen_rect() : platform::Rect{0, 0, 640, 480};
    const platform::Rect work = host ? host->work_area() : screen;
    switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXICON:
    case SM_CYICON: return 32;
    // The client area of a maximised window with a caption: the work area less the frame.
    case SM_CXFULLSCREEN: return work.width();
    case SM_CYFULLSCREEN: return work.height() - 20;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK:
    case SM_CYMINTRACK: return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_KEEPABOVE: return host == nullptr || host->can_keep_above() ? 1 : 0;
    default: return 0;
    }
}

// Translation between SDL's key codes and the Windows virtual-key and scan codes the
// platform's messages carry.
#pragma once

#include <SDL.h>

namespace platform::host {

// Windows virtual-key code for a key as the layout names it (so the 'A' key of any layout
// is 'A'); 0 for keys Windows 3.1 has no code for. Keypad keys follow Num Lock as on a
// PC keyboard: digits with it on, the navigation keys with it off.
int virtual_key_from_sdl(SDL_Keycode key, Uint16 modifiers);

// The PC keyboard's scan code (set 1, without the 0xE0 prefix) of a physical key; 0 if
// the key has none.
int scan_code_from_sdl(SDL_Scancode code);

}  // namespace platform::host

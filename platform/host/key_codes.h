// Translation between xkb keysyms and keycodes and the Windows virtual-key and scan codes the
// platform's messages carry, for every host whose keyboard goes through xkbcommon.
#pragma once

#include <cstdint>

namespace platform::host {

// The virtual-key code of a key whose unshifted keysym is base and whose keysym with the
// modifiers now in force is current (the two differ on the keypad, which follows Num Lock
// as on a PC keyboard: digits with it on, the navigation keys with it off). Letters,
// digits and punctuation go by the layout's own unshifted symbol, so the 'A' key of any
// Latin layout is 'A'. 0 for keys Windows 3.1 has no code for.
int virtual_key_from_keysym(uint32_t base, uint32_t current);

// For layouts whose letters are not Latin: the virtual key of the key at this position on
// a US keyboard (evdev key code, X keycode minus 8); 0 if none.
int virtual_key_from_position(int evdev_code);

// The PC keyboard's scan code (set 1, without the 0xE0 prefix) of a physical key (evdev
// key code); 0 if the key has none.
int scan_code_from_evdev(int evdev_code);

}  // namespace platform::host

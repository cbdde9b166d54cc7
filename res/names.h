// What the resources share with the code that uses them: the product's name and the command
// ids of the popup menu and of the system menu's additions.
#pragma once

#include "platform/win16.h"

inline constexpr char PRODUCT_NAME[] = "Horovane";

inline constexpr UINT CMD_EXIT = 0;
inline constexpr UINT CMD_ABOUT = 1;
inline constexpr UINT CMD_COLOR = 2;
inline constexpr UINT CMD_CHARACTERS = 3;
inline constexpr UINT CMD_TOPMOST = 4;
inline constexpr UINT CMD_SIGNAL = 5;
inline constexpr UINT CMD_ALARM = 6;
inline constexpr UINT CMD_TIMER = 7;
inline constexpr UINT CMD_WIND = 11;
inline constexpr UINT CMD_ADJUST = 12;
inline constexpr UINT CMD_WIPE = 13;
inline constexpr UINT CMD_WEEK_SPRING = 31;
inline constexpr UINT CMD_YEAR_SPRING = 32;

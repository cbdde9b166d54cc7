// Dust on the face.
#pragma once

#include "platform/win16.h"

// Draws the next speck of the current pass and counts it.
void DrawDustSpeck(HWND hwnd);

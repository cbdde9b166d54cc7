// Dust on the face.
#pragma once

#include "platform/win16.h"

// The next speck begins a new pass from the first speck (the face was drawn again).
void RestartDust();
// Draws the next speck of the current pass and counts it.
void DrawDustSpeck(HWND hwnd);
// Whether the face still shows the last pass in full wherever nothing was drawn over since.
bool FaceHoldsLastDustPass();

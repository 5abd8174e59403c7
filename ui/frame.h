#pragma once
// The page every full screen starts from: the double-line frame around an
// empty interior, and the status area below it.
#include "ui/screen.h"

namespace faithedit {

// Clears the whole screen and draws the frame with an empty interior and an
// empty status area.
void DrawFrame(Screen& screen);
void ClearStatusArea(Screen& screen);

}  // namespace faithedit

#pragma once
// The page every full screen starts from: the double-line frame around an
// empty interior, and the status area below it.
#include "ui/grid.h"

namespace faithedit {

// Clears the whole grid and draws the frame with an empty interior and an
// empty status area.
void DrawFrame(Grid& grid);
void ClearStatusArea(Grid& grid);

}  // namespace faithedit

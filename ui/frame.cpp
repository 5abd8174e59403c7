/*
 * Draws the double-line frame and blanks the status area, both straight into the grid in code page
 * 437 bytes.
 */
#include "ui/frame.h"

#include <string>

#include "ui/layout.h"

namespace faithedit {

void DrawFrame(Grid& grid) {
  using namespace layout;
  grid.Clear();
  const std::string line(kInteriorRight - kInteriorLeft + 1, '\xCD');
  grid.Print(kFrameTop, 1, "\xC9");
  grid.Print(kFrameTop, kInteriorLeft, line);
  grid.Print(kFrameTop, kCols, "\xBB");
  for (int row = kInteriorTop; row <= kInteriorBottom; ++row) {
    grid.Print(row, 1, "\xBA");
    // Grid::Print cuts at the interior's edge only for text that starts left of the last column,
    // so the border itself can still be drawn.
    grid.Print(row, kCols, "\xBA");
  }
  grid.Print(kFrameBottom, 1, "\xC8");
  grid.Print(kFrameBottom, kCols, "\xBC");
  grid.Print(kFrameBottom, kInteriorLeft, line);
}

void ClearStatusArea(Grid& grid) {
  using namespace layout;
  const std::string blanks(kCols, ' ');
  for (int row = kStatusTop; row <= kStatusBottom; ++row) grid.Print(row, 1, blanks);
}

}  // namespace faithedit

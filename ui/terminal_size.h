#pragma once
// What a terminal of a given size can show of the grid. Every screen leaves
// row 25 blank, so 24 rows are enough; only a grid that holds something on
// row 25 needs all 25.
#include <optional>

#include "ui/grid.h"

namespace faithedit {

struct TerminalSize {
  int cols;
  int rows;
};

// The smallest terminal that shows everything the grid holds.
TerminalSize SizeNeeded(const Grid& grid);

// What a terminal of `size` shows in place of the grid when it is too small
// for it: two lines at the top that ask for more room, naming both sizes, in
// the normal colours. Nothing when it is large enough. While it shows them, a
// backend drops every key, so that nothing happens unseen.
std::optional<Grid> RoomRequest(const Grid& grid, TerminalSize size);

}  // namespace faithedit

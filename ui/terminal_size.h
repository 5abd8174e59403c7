#pragma once
// What a terminal of a given size can show of the grid. Every screen leaves
// row 25 blank, so 24 rows are enough; only a grid that holds something on
// row 25 needs all 25.
#include <array>
#include <optional>
#include <string>

#include "ui/grid.h"

namespace faithedit {

struct TerminalSize {
  int cols;
  int rows;
};

// The smallest terminal that shows everything the grid holds.
TerminalSize SizeNeeded(const Grid& grid);

// The two lines that ask for more room when a terminal of `size` is too small
// for the grid, naming both sizes; nothing when it is large enough.
std::optional<std::array<std::string, 2>> RoomRequest(const Grid& grid, TerminalSize size);

}  // namespace faithedit

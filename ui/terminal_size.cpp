/*
 * Compares a terminal's size with what the grid needs and, when it falls short, builds a separate
 * grid that asks for room. The caller's grid is left untouched.
 */
#include "ui/terminal_size.h"

#include <algorithm>
#include <string>

#include "ui/layout.h"

namespace faithedit {

TerminalSize SizeNeeded(const Grid& grid) {
  const bool cleared_row_blank = grid.RowIsBlank(layout::kClearedRow);
  return TerminalSize{Grid::kCols, cleared_row_blank ? layout::kClearedRow - 1 : Grid::kRows};
}

std::optional<Grid> RoomRequest(const Grid& grid, TerminalSize size) {
  const TerminalSize needed = SizeNeeded(grid);
  // One short dimension is enough: 100x20 still gets the request.
  if (size.cols >= needed.cols && size.rows >= needed.rows) return std::nullopt;
  const auto text = [](TerminalSize s) { return std::to_string(s.cols) + "x" + std::to_string(s.rows); };
  const std::string lines[] = {"The terminal is " + text(size) + "; faithedit needs " + text(needed) + ".",
                               "Press Ctrl-C to quit."};
  Grid request;
  for (int row = 1; row <= 2; ++row) {
    const std::string& line = lines[row - 1];
    // Columns count from 1 and characters from 0; the bound keeps a long line from running past
    // the row's last column.
    for (int col = 1; col <= std::min(static_cast<int>(line.size()), Grid::kCols); ++col)
      request.At(row, col).ch = static_cast<std::uint8_t>(line[col - 1]);
  }
  return request;
}

}  // namespace faithedit

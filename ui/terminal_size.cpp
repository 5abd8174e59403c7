#include "ui/terminal_size.h"

#include "ui/layout.h"

namespace faithedit {

TerminalSize SizeNeeded(const Grid& grid) {
  const bool cleared_row_blank = grid.RowIsBlank(layout::kClearedRow);
  return TerminalSize{Grid::kCols, cleared_row_blank ? layout::kClearedRow - 1 : Grid::kRows};
}

std::optional<std::array<std::string, 2>> RoomRequest(const Grid& grid, TerminalSize size) {
  const TerminalSize needed = SizeNeeded(grid);
  if (size.cols >= needed.cols && size.rows >= needed.rows) return std::nullopt;
  const auto text = [](TerminalSize s) { return std::to_string(s.cols) + "x" + std::to_string(s.rows); };
  return std::array<std::string, 2>{"The terminal is " + text(size) + "; faithedit needs " + text(needed) + ".",
                                    "Press Ctrl-C to quit."};
}

}  // namespace faithedit

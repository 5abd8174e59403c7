/*
 * Writes clipped text into the cell array and reads it back as UTF-8.
 */
#include "ui/grid.h"

#include "ui/cp437.h"
#include "ui/layout.h"

namespace faithedit {

void Grid::Print(int row, int col, std::string_view text, Style style) {
  if (row < 1 || row > kRows) return;
  const Colors colors = style == Style::Highlight ? kHighlightColors : kNormalColors;
  const bool inside_frame = row >= layout::kInteriorTop && row <= layout::kInteriorBottom && col < kCols;
  const int last = inside_frame ? layout::kInteriorRight : kCols;
  for (unsigned char c : text) {
    if (col > last) break;
    // Columns left of the screen are skipped but still counted: "abcd" printed at column -1 shows
    // "cd" from column 1.
    if (col >= 1) At(row, col) = Cell{c, colors.fg, colors.bg};
    ++col;
  }
}

void Grid::Clear() { cells_.fill(Cell{}); }

bool Grid::RowIsBlank(int row) const {
  // The comparison takes in the colours, so a space in the highlight colour makes the row count as
  // not blank.
  for (int col = 1; col <= kCols; ++col)
    if (At(row, col) != Cell{}) return false;
  return true;
}

std::string Grid::RowText(int row, int col, int count) const {
  std::string out;
  for (int c = col; c < col + count && c <= kCols; ++c) AppendCp437AsUtf8(out, At(row, c).ch);
  return out;
}

std::string Grid::Text() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = RowText(row);
    // On a row of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace faithedit

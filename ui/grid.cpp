#include "ui/grid.h"

#include "ui/cp437.h"

namespace faithedit {

void Grid::Clear() { cells_.fill(Cell{}); }

bool Grid::RowIsBlank(int row) const {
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
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace faithedit

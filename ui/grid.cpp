#include "ui/grid.h"

#include "ui/cp437.h"

namespace faithedit {

void Grid::Clear() { cells_.fill(Cell{}); }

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

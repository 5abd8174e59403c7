#include "ui/screen.h"

#include "ui/layout.h"

namespace faithedit {

void Screen::Print(int row, int col, std::string_view text, Style style) {
  if (row < 1 || row > layout::kRows) return;
  const Colors colors = style == Style::Highlight ? kHighlightColors : kNormalColors;
  const bool inside_frame = row >= layout::kInteriorTop && row <= layout::kInteriorBottom && col < layout::kCols;
  const int last = inside_frame ? layout::kInteriorRight : layout::kCols;
  for (unsigned char c : text) {
    if (col > last) break;
    if (col >= 1) grid_.At(row, col) = Cell{c, colors.fg, colors.bg};
    ++col;
  }
}

void Screen::Clear() {
  for (int row = 1; row <= layout::kRows; ++row)
    for (int col = 1; col <= layout::kCols; ++col) grid_.At(row, col) = Cell{' ', kNormalColors.fg, kNormalColors.bg};
}

Key Screen::WaitKey() {
  const Key k = Poll();
  if (!k.IsExtended() && k.Code() >= 'a' && k.Code() <= 'z') return Key::Char(static_cast<std::uint8_t>(k.Code() - 32));
  return k;
}

}  // namespace faithedit

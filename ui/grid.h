#pragma once
// The in-memory 80x25 text screen that every screen draws into. The terminal
// backend paints it; tests read it back as text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace faithedit {

enum class Style { Normal, Highlight };

struct Colors {
  std::uint8_t fg;
  std::uint8_t bg;
};
inline constexpr Colors kNormalColors{7, 0};
inline constexpr Colors kHighlightColors{11, 0};

struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Grid {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // Rows and columns are 1-based, as the cursor is placed.
  Cell& At(int row, int col) { return cells_[Index(row, col)]; }
  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }

  // Prints text at row, col. A text that would run past column 80 is cut
  // there; on the frame's interior rows a text that starts inside the frame
  // is cut at column 79, so the right border stays whole.
  void Print(int row, int col, std::string_view text, Style style = Style::Normal);
  // Blanks every cell in the normal colours.
  void Clear();
  // Whether every cell of the row is a blank in the normal colours.
  bool RowIsBlank(int row) const;
  // Part of a row as UTF-8, through the code page 437 table: count cells from
  // col on (the whole row by default).
  std::string RowText(int row, int col = 1, int count = kCols) const;
  // The whole screen as UTF-8, one line a row, trailing blanks dropped.
  std::string Text() const;

 private:
  static int Index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  std::array<Cell, kRows * kCols> cells_{};
};

}  // namespace faithedit

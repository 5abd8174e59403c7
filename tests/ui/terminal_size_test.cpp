/*
 * Checks when a terminal counts as too small for a grid, and the text of the replacement grid that
 * then asks for more room.
 */
#include <gtest/gtest.h>

#include "ui/terminal_size.h"

#include <string>

namespace faithedit {
namespace {

TEST(RoomRequest, TwentyFourRowsAreEnoughUntilRowTwentyFiveHoldsSomething) {
  Grid blank_row;
  for (int col = 1; col <= Grid::kCols; ++col) blank_row.At(24, col).ch = 'x';  // row 24 full to the last cell
  Grid letter = blank_row;
  letter.At(25, 80).ch = 'x';
  Grid highlighted_blank = blank_row;
  // A blank in another colour counts as content, so row 25 is needed although it holds no letter.
  highlighted_blank.At(25, 1).fg = 11;
  const std::string enough;
  struct Case {
    const Grid& grid;
    TerminalSize size;
    std::string first_line;  // empty: no request
  } cases[] = {
      {blank_row, {80, 24}, enough},
      {blank_row, {80, 25}, enough},
      {blank_row, {132, 50}, enough},
      {blank_row, {79, 24}, "The terminal is 79x24; faithedit needs 80x24."},
      {blank_row, {80, 23}, "The terminal is 80x23; faithedit needs 80x24."},
      {blank_row, {60, 20}, "The terminal is 60x20; faithedit needs 80x24."},
      {letter, {80, 24}, "The terminal is 80x24; faithedit needs 80x25."},
      {letter, {80, 25}, enough},
      {highlighted_blank, {80, 24}, "The terminal is 80x24; faithedit needs 80x25."},
  };
  for (const Case& c : cases) {
    const auto request = RoomRequest(c.grid, c.size);
    const std::string shown = std::to_string(c.size.cols) + "x" + std::to_string(c.size.rows);
    if (c.first_line.empty()) {
      // The message after << is evaluated only when the check fails, that is, when there is a
      // request to read from.
      EXPECT_FALSE(request) << shown << ": " << request->RowText(1);
      continue;
    }
    ASSERT_TRUE(request) << shown;
    // Two lines of text and Grid::kRows - 2 empty ones: the request is itself a full grid.
    EXPECT_EQ(request->Text(), c.first_line + "\nPress Ctrl-C to quit.\n" + std::string(Grid::kRows - 2, '\n'));
  }
}

}  // namespace
}  // namespace faithedit

// Which cells a paint of the console window writes.
#include <gtest/gtest.h>

#include "ui/win32/changed_rectangles.h"

#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace faithedit {
namespace {

// Rows and columns count from 0 here, as in the console's own rectangles, whereas Grid counts from
// 1.
constexpr int kWidth = 80;
constexpr int kHeight = 25;

using Cells = std::vector<CHAR_INFO>;

// Cells lie row after row. The size can be chosen so that a test can pass a window that does not
// match the current one.
Cells Blank(int width = kWidth, int height = kHeight) {
  CHAR_INFO blank{};
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = 7;
  return Cells(static_cast<std::size_t>(width) * height, blank);
}

// The row stride is fixed at kWidth, so this fits only cells of a window that wide.
CHAR_INFO& At(Cells& cells, int row, int col) { return cells[static_cast<std::size_t>(row) * kWidth + col]; }

bool Same(const CHAR_INFO& a, const CHAR_INFO& b) {
  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

std::string Shown(const SMALL_RECT& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

// What a paint of the rectangles leaves on a window that showed `before`,
// with whatever is wrong with them said through the test.
void ExpectPaintsExactly(const Cells& before, const Cells& now, const std::vector<SMALL_RECT>& rectangles,
                         const std::string& what) {
  // Plays the paint on a copy: each rectangle copies its cells from `now`, so in the end the copy
  // must equal `now` everywhere.
  Cells shown = before;
  std::vector<int> writes(now.size(), 0);
  for (const SMALL_RECT& r : rectangles) {
    // Edges are inclusive. This has to be an ASSERT, because the loops below index the cells with
    // these bounds; it leaves this function only, and the caller goes on with its next case.
    ASSERT_TRUE(0 <= r.Left && r.Left <= r.Right && r.Right < kWidth && 0 <= r.Top && r.Top <= r.Bottom &&
                r.Bottom < kHeight)
        << what << ": " << Shown(r);
    for (int row = r.Top; row <= r.Bottom; ++row) {
      // Each row of a rectangle begins and ends with a changed cell and
      // holds no long run of unchanged ones.
      EXPECT_FALSE(Same(before[row * kWidth + r.Left], now[row * kWidth + r.Left])) << what << ": " << Shown(r);
      EXPECT_FALSE(Same(before[row * kWidth + r.Right], now[row * kWidth + r.Right])) << what << ": " << Shown(r);
      // The run starts anew on each row and at each changed cell. Up to 7 unchanged cells in a row
      // may be rewritten; the eighth fails.
      int unchanged = 0;
      for (int col = r.Left; col <= r.Right; ++col) {
        const std::size_t i = static_cast<std::size_t>(row) * kWidth + col;
        unchanged = Same(before[i], now[i]) ? unchanged + 1 : 0;
        EXPECT_LT(unchanged, 8) << what << ": " << Shown(r) << " rewrites row " << row << " up to column " << col;
        ++writes[i];
        shown[i] = now[i];
      }
    }
  }
  for (std::size_t i = 0; i < now.size(); ++i) {
    // A count of 2 means that rectangles overlap. A changed cell that no rectangle covers is
    // caught by the comparison below.
    EXPECT_LE(writes[i], 1) << what << ": cell " << i << " written twice";
    EXPECT_TRUE(Same(shown[i], now[i])) << what << ": cell " << i << " left as it was";
  }
}

TEST(ChangedRectangles, WriteEveryChangedCellOnceAndFewOthers) {
  // The constant seed makes a failing pattern come back on the next run.
  std::mt19937 random(7);
  struct Case {
    std::string what;
    Cells now;
  };
  std::vector<Case> cases;
  Cells highlight_moved = Blank();
  for (int col = 29; col < 40; ++col) {
    // Attribute 7 is what a blank cell has already, so row 4 differs only at column 29, where the
    // 'S' goes, while row 5 changes in columns 29 to 39. The two rows thus need different spans.
    At(highlight_moved, 4, col).Attributes = 7;
    At(highlight_moved, 5, col).Attributes = 11;
  }
  At(highlight_moved, 4, 29).Char.UnicodeChar = L'S';
  cases.push_back({"a highlight moved", highlight_moved});
  Cells list = Blank();
  // The left edge shifts from row to row (column 6 on row 2, 4 on row 3, 5 on row 4), so
  // neighbouring rows never start at the same column.
  for (int row = 2; row < 20; ++row)
    for (int col = 4 + row % 3; col < 30; ++col) At(list, row, col).Char.UnicodeChar = L'a' + col % 26;
  cases.push_back({"a list shown", list});
  // From about 20 of the 2000 cells, mostly far apart, up to about 1800, where unchanged cells are
  // the exception.
  for (const double share : {0.01, 0.1, 0.5, 0.9}) {
    Cells scattered = Blank();
    std::bernoulli_distribution change(share);
    for (CHAR_INFO& cell : scattered)
      if (change(random)) cell.Attributes = 11;
    cases.push_back({"changes scattered over " + std::to_string(share) + " of the window", scattered});
  }
  const Cells before = Blank();
  for (const Case& c : cases) ExpectPaintsExactly(before, c.now, ChangedRectangles(before, c.now, kWidth), c.what);
}

TEST(ChangedRectangles, CostWhatChangedAlone) {
  const Cells before = Blank();
  Cells dot = before;
  At(dot, 23, 40).Char.UnicodeChar = L'.';
  Cells close_by = before;  // two changes a few cells apart: one write
  // Columns 10 and 14 have three unchanged cells between them, which is cheaper to rewrite than to
  // split; columns 10 and 40 below have 29.
  At(close_by, 10, 10).Char.UnicodeChar = L'x';
  At(close_by, 10, 14).Char.UnicodeChar = L'y';
  Cells far_apart = before;  // two far apart: two writes
  At(far_apart, 10, 10).Char.UnicodeChar = L'x';
  At(far_apart, 10, 40).Char.UnicodeChar = L'y';
  Cells column = before;  // the same columns on rows after each other: one write
  for (int row = 5; row < 12; ++row) At(column, row, 30).Attributes = 11;
  struct Case {
    std::string what;
    const Cells& now;
    // Two (column, row) pairs for each rectangle, top left and then bottom right, so four pairs
    // mean two rectangles. Their order counts too.
    std::vector<std::pair<int, int>> left_top_right_bottom;
  } cases[] = {
      {"nothing changed", before, {}},
      {"a progress dot", dot, {{40, 23}, {40, 23}}},
      {"two changes a few cells apart", close_by, {{10, 10}, {14, 10}}},
      {"two changes far apart", far_apart, {{10, 10}, {10, 10}, {40, 10}, {40, 10}}},
      {"a column", column, {{30, 5}, {30, 11}}},
  };
  for (const Case& c : cases) {
    // SMALL_RECT has no == of its own, so the corners are flattened into pairs that can be
    // compared and printed.
    std::vector<std::pair<int, int>> corners;
    for (const SMALL_RECT& r : ChangedRectangles(before, c.now, kWidth)) {
      corners.emplace_back(r.Left, r.Top);
      corners.emplace_back(r.Right, r.Bottom);
    }
    EXPECT_EQ(corners, c.left_top_right_bottom) << c.what;
  }
}

TEST(ChangedRectangles, AWindowWhoseCellsAreNotKnownIsWrittenWhole) {
  const Cells now = Blank();
  // No cells at all, and one row too few (1920 cells against 2000). The cells of the second are
  // the same blanks as in `now`, so the size alone must force the full write.
  for (const Cells& before : {Cells{}, Blank(kWidth, kHeight - 1)}) {
    const std::vector<SMALL_RECT> rectangles = ChangedRectangles(before, now, kWidth);
    // ASSERT, because the next line reads the first rectangle.
    ASSERT_EQ(rectangles.size(), 1u) << before.size();
    EXPECT_EQ(Shown(rectangles[0]), Shown(SMALL_RECT{0, 0, kWidth - 1, kHeight - 1})) << before.size();
  }
}

}  // namespace
}  // namespace faithedit

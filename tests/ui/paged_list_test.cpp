/*
 * Checks the arithmetic of PagedList, which keeps a selected index in a list split into pages of
 * column_rows times columns entries. The first test makes a single move per row and reads the
 * selection; the others cover an empty list, an entry's place on its page, the page line and a
 * start outside the list. Indexes count from 0, but the page line counts from 1.
 */
#include "ui/paged_list.h"

#include <gtest/gtest.h>

#include <string>

namespace faithedit {
namespace {

// Lets a table row name the method to call; Apply makes the call.
enum class Move { StepInList, MoveInList, StepOnPage, MoveOnPage, TurnPage };

// The step counts pages for TurnPage and entries for the other moves.
void Apply(PagedList& list, Move move, int step) {
  switch (move) {
    case Move::StepInList: list.StepInList(step); break;
    case Move::MoveInList: list.MoveInList(step); break;
    case Move::StepOnPage: list.StepOnPage(step); break;
    case Move::MoveOnPage: list.MoveOnPage(step); break;
    case Move::TurnPage: list.TurnPage(step); break;
  }
}

// The moves of the list screens: the artifact list's around the 95 names,
// the differences list's a page at a time to its ends, and the columns' of
// the chooser around and within a page and from page to page.
TEST(PagedList, EachMoveStopsOrWrapsWhereItSays) {
  struct Case {
    const char* name;
    int count, column_rows, columns, start;
    Move move;
    int step;
    int expected;
  };
  // StepInList wraps around the whole list: 4 - 12 + 95 = 87. MoveInList stops at its ends: 20 +
  // 16 becomes 29. StepOnPage wraps within the page, so 36 goes up to 49. MoveOnPage stops at the
  // page's ends: 38 + 18 becomes 49. TurnPage keeps the place, 5 + 36 = 41, or takes the last
  // entry of a shorter page.
  const Case cases[] = {
      {"down from the last name to the first", 95, 12, 2, 94, Move::StepInList, 1, 0},
      {"twelve back from the first page", 95, 12, 2, 4, Move::StepInList, -12, 87},
      {"twelve on past the end", 95, 12, 2, 89, Move::StepInList, 12, 6},
      {"a page on, short of the end", 30, 16, 1, 3, Move::MoveInList, 16, 19},
      {"a page on, to the last row", 30, 16, 1, 20, Move::MoveInList, 16, 29},
      {"a page back, to the first row", 30, 16, 1, 13, Move::MoveInList, -16, 0},
      {"up from a page's first entry to its last", 50, 18, 2, 36, Move::StepOnPage, -1, 49},
      {"down from a page's last entry to its first", 50, 18, 2, 35, Move::StepOnPage, 1, 0},
      {"right to the other column's row", 50, 18, 2, 2, Move::MoveOnPage, 18, 20},
      {"right past a short page's end", 50, 18, 2, 38, Move::MoveOnPage, 18, 49},
      {"left to the page's first entry", 50, 18, 2, 40, Move::MoveOnPage, -18, 36},
      {"the next page, same place", 80, 18, 2, 5, Move::TurnPage, 1, 41},
      {"the next page, its last entry", 50, 18, 2, 19, Move::TurnPage, 1, 49},
      {"no page after the last", 50, 18, 2, 40, Move::TurnPage, 1, 40},
      {"the page before, same place", 50, 18, 2, 39, Move::TurnPage, -1, 3},
      {"no page before the first", 50, 18, 2, 2, Move::TurnPage, -1, 2},
      {"one entry stays", 1, 18, 2, 0, Move::StepOnPage, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagedList list(c.count, c.column_rows, c.columns, c.start);
    Apply(list, c.move, c.step);
    EXPECT_EQ(list.Selection(), c.expected);
  }
}

TEST(PagedList, AnEmptyListHasNoPageAndNoMove) {
  for (const Move move : {Move::StepInList, Move::MoveInList, Move::StepOnPage, Move::MoveOnPage, Move::TurnPage}) {
    PagedList list(0, 18, 2);
    Apply(list, move, 1);
    Apply(list, move, -1);
    EXPECT_TRUE(list.Empty());
    // The selection reads 0 although no entry 0 exists, so Empty has to be asked before it is used
    // as an index.
    EXPECT_EQ(list.Selection(), 0);
    EXPECT_EQ(list.Page(), (PageSpan{0, 0}));
  }
}

TEST(PagedList, PlacesAndPagesOfTwoColumns) {
  PagedList list(50, 18, 2, 45);
  // The second page starts at 36 and holds the 14 entries left of 50.
  EXPECT_EQ(list.Page(), (PageSpan{36, 14}));
  // 45 - 36 = 9, a row of the left column.
  EXPECT_EQ(list.PlaceOf(45).column, 0);
  EXPECT_EQ(list.PlaceOf(45).row, 9);
  EXPECT_EQ(list.PlaceOf(17).column, 0);
  EXPECT_EQ(list.PlaceOf(18).column, 1);
  EXPECT_EQ(list.PlaceOf(18).row, 0);
  EXPECT_TRUE(list.HasRightNeighbour(0));
  EXPECT_TRUE(list.HasRightNeighbour(17));
  EXPECT_FALSE(list.HasRightNeighbour(18)) << "an entry of the right column";
  EXPECT_FALSE(list.HasRightNeighbour(36)) << "a last page of 14, all on the left";
  // The second page holds 36 to 55. Beside 37 stands 37 + 18 = 55, the last entry; 38 would need
  // 56.
  const PagedList longer(56, 18, 2);
  EXPECT_TRUE(longer.HasRightNeighbour(37));
  EXPECT_FALSE(longer.HasRightNeighbour(38)) << "no 57th entry beside the 39th";
  EXPECT_EQ(PagedList(5, 18, 1).HasRightNeighbour(0), false) << "one column";
}

TEST(PagedList, ThePageLineOnlyWhenThereIsMoreThanOnePage) {
  // 36 entries fill the two columns of 18 exactly, so there is no second page and no line.
  EXPECT_EQ(PagedList(36, 18, 2).PageLine("Files"), "");
  EXPECT_EQ(PagedList(37, 18, 2).PageLine("Files"), "Files 1-36 of 37. Press <PgDn> or <PgUp> to turn the page.");
  EXPECT_EQ(PagedList(37, 18, 2, 36).PageLine("Files"), "Files 37-37 of 37. Press <PgDn> or <PgUp> to turn the page.");
  // Entry 20 lies on the second page of 16, indexes 16 to 29.
  EXPECT_EQ(PagedList(30, 16, 1, 20).PageLine("Differences"),
            "Differences 17-30 of 30. Press <PgDn> or <PgUp> to turn the page.");
}

TEST(PagedList, TheSelectionStartsWithinTheList) {
  EXPECT_EQ(PagedList(5, 18, 2, 9).Selection(), 4);
  EXPECT_EQ(PagedList(5, 18, 2, -3).Selection(), 0);
  EXPECT_EQ(PagedList(0, 18, 2, 3).Selection(), 0);
}

}  // namespace
}  // namespace faithedit

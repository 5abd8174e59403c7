#pragma once
// A list shown a page at a time, each page in columns of rows, one entry
// selected: the page arithmetic and the moves that every list screen makes
// of it. Entries, pages, columns and rows count from 0.
#include <string>
#include <string_view>

namespace faithedit {

// The entries one page shows.
struct PageSpan {
  int first;
  int count;
  friend bool operator==(const PageSpan&, const PageSpan&) = default;
};

// Where an entry stands on its page.
struct PagePlace {
  int column;
  int row;
};

class PagedList {
 public:
  // The selection starts on selection, or on the last entry when there are
  // fewer.
  PagedList(int count, int column_rows, int columns = 1, int selection = 0);

  int Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  int Selection() const { return selection_; }
  int PageSize() const { return column_rows_ * columns_; }
  // The page that holds the selection.
  PageSpan Page() const;
  PagePlace PlaceOf(int entry) const;
  // Whether another entry stands in the same row of the next column.
  bool HasRightNeighbour(int entry) const;
  // "<counted> 37-50 of 50. Press <PgDn> or <PgUp> to turn the page." when
  // there is more than one page; empty otherwise.
  std::string PageLine(std::string_view counted) const;

  // The moves of the selection, each by step entries (or pages).
  // Around the whole list, from its end to its start and back.
  void StepInList(int step);
  // Within the list, stopping at its first and its last entry.
  void MoveInList(int step);
  // Around the page.
  void StepOnPage(int step);
  // Within the page, stopping at its first and its last entry.
  void MoveOnPage(int step);
  // To the same place on the next or the previous page, or the last entry of
  // a shorter one; no turn past the first or the last page.
  void TurnPage(int step);

 private:
  PageSpan PageOf(int entry) const;

  int count_;
  int column_rows_;
  int columns_;
  int selection_;
};

}  // namespace faithedit

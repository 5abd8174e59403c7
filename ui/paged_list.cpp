/*
 * Stores only the selected entry's number; the page and the place on it are worked out from that
 * number by whole division each time they are asked for. The moves therefore write nothing but the
 * selection, and the page follows. Both column_rows and columns must be above 0, since the
 * divisions use them.
 */
#include "ui/paged_list.h"

#include <algorithm>

#include "ui/cycle.h"

namespace faithedit {

PagedList::PagedList(int count, int column_rows, int columns, int selection)
    : count_(count), column_rows_(column_rows), columns_(columns),
      selection_(std::clamp(selection, 0, std::max(0, count - 1))) {}

PageSpan PagedList::PageOf(int entry) const {
  // With 18 rows, 2 columns and 50 entries, entry 40 gives 40 / 36 * 36 = 36, and the page holds
  // min(36, 14) = 14 entries.
  const int first = entry / PageSize() * PageSize();
  return {first, std::min(PageSize(), count_ - first)};
}

PageSpan PagedList::Page() const { return PageOf(selection_); }

PagePlace PagedList::PlaceOf(int entry) const {
  const int on_page = entry - PageOf(entry).first;
  return {on_page / column_rows_, on_page % column_rows_};
}

bool PagedList::HasRightNeighbour(int entry) const {
  const PageSpan page = PageOf(entry);
  return PlaceOf(entry).column + 1 < columns_ && entry + column_rows_ < page.first + page.count;
}

std::string PagedList::PageLine(std::string_view counted) const {
  if (count_ <= PageSize()) return "";
  const PageSpan page = Page();
  return std::string(counted) + " " + std::to_string(page.first + 1) + "-" + std::to_string(page.first + page.count) +
         " of " + std::to_string(count_) + ". Press <PgDn> or <PgUp> to turn the page.";
}

void PagedList::StepInList(int step) {
  if (!Empty()) selection_ = Cycle(selection_, step, count_);
}

void PagedList::MoveInList(int step) {
  // An empty list would give std::clamp an upper bound of -1, below its lower one, which is
  // undefined.
  if (!Empty()) selection_ = std::clamp(selection_ + step, 0, count_ - 1);
}

void PagedList::StepOnPage(int step) {
  if (Empty()) return;
  const PageSpan page = Page();
  selection_ = page.first + Cycle(selection_ - page.first, step, page.count);
}

void PagedList::MoveOnPage(int step) {
  if (Empty()) return;
  const PageSpan page = Page();
  selection_ = std::clamp(selection_ + step, page.first, page.first + page.count - 1);
}

void PagedList::TurnPage(int step) {
  const int first = Page().first + step * PageSize();
  if (Empty() || first < 0 || first >= count_) return;
  // From entry 30 of 50, at 36 a page, one step on reaches 66 and is cut to 49.
  selection_ = std::min(selection_ + step * PageSize(), count_ - 1);
}

}  // namespace faithedit

#include "screens/column_list.h"

#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr int kColumnRows = kColumnListPage / 2;
constexpr int kColumnOf[] = {kColumnListLeft, 46};  // [column]
// A left entry with a right one beside it is shown in at most this many
// columns, so that it never runs into it.
constexpr std::size_t kLeftColumnWidth = 40;
// The entries leave the interior's last row free.
constexpr int kCountRow = layout::kInteriorBottom;

void PrintEntry(Grid& grid, const std::vector<std::string>& entries, const PagedList& list, int entry, Style style) {
  const PagePlace place = list.PlaceOf(entry);
  const std::string& text = entries[entry];
  grid.Print(layout::kInteriorTop + place.row, kColumnOf[place.column],
             list.HasRightNeighbour(entry) ? text.substr(0, kLeftColumnWidth) : text, style);
}

}  // namespace

PagedList ColumnList(int count, int selection) { return PagedList(count, kColumnRows, 2, selection); }

void DrawColumnList(Grid& grid, const std::vector<std::string>& entries, const PagedList& list,
                    std::string_view counted) {
  if (list.Empty()) return;
  const PageSpan page = list.Page();
  for (int entry = page.first; entry < page.first + page.count; ++entry)
    PrintEntry(grid, entries, list, entry, Style::Normal);
  grid.Print(kCountRow, kColumnListLeft, list.PageLine(counted));
  PrintEntry(grid, entries, list, list.Selection(), Style::Highlight);
}

bool MoveInColumns(PagedList& list, Key key) {
  if (key.IsScan(scan::Up)) {
    list.StepOnPage(-1);
  } else if (key.IsScan(scan::Down)) {
    list.StepOnPage(1);
  } else if (key.IsScan(scan::Right)) {
    list.MoveOnPage(kColumnRows);
  } else if (key.IsScan(scan::Left)) {
    list.MoveOnPage(-kColumnRows);
  } else if (key.IsScan(scan::PgDn)) {
    list.TurnPage(1);
  } else if (key.IsScan(scan::PgUp)) {
    list.TurnPage(-1);
  } else {
    return false;
  }
  return true;
}

}  // namespace faithedit

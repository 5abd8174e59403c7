/*
 * Prints a list in pages of two columns and moves a highlight over it. Entries are numbered from 1
 * over the whole list; PageOf turns such a number into its page, and printing and moving both work
 * from the place within that page. The caller draws the page with DrawColumnList before
 * BrowseColumnList, which repaints only single entries until the page turns.
 */
#include "driver/column_list.h"

#include <algorithm>

#include "ui/cycle.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr int kColumnRows = kColumnListPage / 2;
constexpr int kRightColumn = 46;
// A left entry with a right one beside it is shown in at most this many
// columns, so that it never runs into it.
constexpr std::size_t kLeftColumnWidth = 40;
// The entries leave the interior's last row free.
constexpr int kCountRow = layout::kInteriorBottom;

// The entries one page shows: first is 1-based.
struct Page {
  int first;
  int count;
  friend bool operator==(const Page&, const Page&) = default;
};

// Needs selection from 1 to total. Of 50 entries, selection 40 gives 39 / 36 * 36 + 1 = 37 as
// first and min(36, 14) = 14 as count.
Page PageOf(int selection, int total) {
  const int first = (selection - 1) / kColumnListPage * kColumnListPage + 1;
  return {first, std::min(kColumnListPage, total - first + 1)};
}

int Total(const std::vector<std::string>& entries) { return static_cast<int>(entries.size()); }

// How much of the text is shown depends on the page and the place, not on the style, so the normal
// repaint covers what the highlight covered.
void PrintEntry(Screen& screen, const std::vector<std::string>& entries, int entry, Style style) {
  const std::string& text = entries[static_cast<std::size_t>(entry - 1)];
  const Page page = PageOf(entry, Total(entries));
  const int place = entry - page.first + 1;
  const bool left = place <= kColumnRows;
  const int row = layout::kInteriorTop + (left ? place : place - kColumnRows) - 1;
  if (!left) {
    screen.Print(row, kRightColumn, text, style);
  } else if (place + kColumnRows <= page.count) {
    // Takes columns 5 to 44 at most, which leaves column 45 blank before the right entry at 46.
    screen.Print(row, kColumnListLeft, text.substr(0, kLeftColumnWidth), style);
  } else {
    screen.Print(row, kColumnListLeft, text, style);
  }
}

void ClearInterior(Screen& screen) {
  const std::string blank(layout::kInteriorRight - layout::kInteriorLeft + 1, ' ');
  for (int row = layout::kInteriorTop; row <= layout::kInteriorBottom; ++row)
    screen.Print(row, layout::kInteriorLeft, blank);
}

bool MovesSelection(Key key) {
  return key.IsScan(scan::Up) || key.IsScan(scan::Down) || key.IsScan(scan::Right) || key.IsScan(scan::Left) ||
         key.IsScan(scan::PgDn) || key.IsScan(scan::PgUp);
}

// place and the result count from 1 on the page.
int MoveOnPage(int place, Key key, int count) {
  if (key.IsScan(scan::Up)) return Cycle(place, -1, count);
  if (key.IsScan(scan::Down)) return Cycle(place, 1, count);
  // On a page of 20 entries, right from place 5 gives min(23, 20) = 20, and left from 20 gives 2.
  if (key.IsScan(scan::Right)) return std::min(place + kColumnRows, count);
  return std::max(place - kColumnRows, 1);
}

// With 50 entries, PgDn takes 20 to min(56, 50) = 50, the end of the shorter page. PgUp needs no
// such bound, because the pages before the last are full: 40 goes to 4.
int MoveSelection(int selection, Key key, int total) {
  const Page page = PageOf(selection, total);
  if (key.IsScan(scan::PgDn))
    return page.first + kColumnListPage > total ? selection : std::min(selection + kColumnListPage, total);
  if (key.IsScan(scan::PgUp)) return page.first == 1 ? selection : selection - kColumnListPage;
  return page.first - 1 + MoveOnPage(selection - page.first + 1, key, page.count);
}

}  // namespace

void DrawColumnList(Screen& screen, const std::vector<std::string>& entries, std::string_view counted,
                    int selection) {
  const int total = Total(entries);
  if (total == 0) return;
  const Page page = PageOf(selection, total);
  for (int entry = page.first; entry < page.first + page.count; ++entry)
    PrintEntry(screen, entries, entry, Style::Normal);
  if (total > kColumnListPage)
    screen.Print(kCountRow, kColumnListLeft,
                 std::string(counted) + " " + std::to_string(page.first) + "-" +
                     std::to_string(page.first + page.count - 1) + " of " + std::to_string(total) +
                     ". Press <PgDn> or <PgUp> to turn the page.");
}

Key BrowseColumnList(Screen& screen, const std::vector<std::string>& entries, std::string_view counted, int& selection,
                     const std::function<void(int)>& highlighted) {
  const int total = Total(entries);
  for (;;) {
    if (total > 0) {
      PrintEntry(screen, entries, selection, Style::Highlight);
      if (highlighted) highlighted(selection);
    }
    const Key key = screen.Poll();
    if (total == 0 || !MovesSelection(key)) return key;
    const int moved = MoveSelection(selection, key, total);
    if (PageOf(moved, total) == PageOf(selection, total)) {
      PrintEntry(screen, entries, selection, Style::Normal);
    } else {
      // A shorter page would otherwise leave old entries standing. The new page is drawn without a
      // highlight, which the next pass of the loop adds.
      ClearInterior(screen);
      DrawColumnList(screen, entries, counted, moved);
    }
    selection = moved;
  }
}

}  // namespace faithedit

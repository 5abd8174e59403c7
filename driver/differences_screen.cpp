/*
 * Shows a list of differences in three columns, one page at a time, until Esc is pressed. Rows are
 * numbered from 1, and the selected row alone decides which page is on screen. Moved turns each
 * key into a new selection; a move within the page repaints single rows, while a move to another
 * page redraws the whole screen. An empty list shows the note instead of rows.
 */
#include "driver/differences_screen.h"

#include <algorithm>

#include "ui/cycle.h"
#include "ui/frame.h"
#include "ui/key.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr int kTitleRow = layout::kInteriorTop;
constexpr int kHeadingRow = kTitleRow + 1;
constexpr int kFirstRow = kHeadingRow + 1;
// The interior's last row tells which rows a page shows.
constexpr int kCountRow = layout::kInteriorBottom;
constexpr int kPageRows = kCountRow - kFirstRow;
constexpr int kFieldColumn = 3;
constexpr int kCurrentColumn = 33;
constexpr int kCopyColumn = 57;
// An artifact's name, the longest value, fits whole.
constexpr std::size_t kValueWidth = 23;
// Columns 3 to 31, which leaves column 32 blank before the current value.
constexpr std::size_t kFieldWidth = kCurrentColumn - 1 - kFieldColumn;

// Cuts or pads to exactly width, so that a highlight spans the whole cell.
std::string Cell(const std::string& text, std::size_t width) {
  std::string cell = text.substr(0, width);
  cell.resize(width, ' ');
  return cell;
}

// The division drops the remainder: with pages of 10 rows, rows 1 to 10 give 1 and row 11 gives
// 11.
int PageStart(int row) { return (row - 1) / kPageRows * kPageRows + 1; }

// row must lie from 1 to rows.size(), and its page must be the one on screen.
void PrintRow(Screen& screen, const std::vector<DifferenceRow>& rows, int row, Style style) {
  const DifferenceRow& r = rows[static_cast<std::size_t>(row - 1)];
  const int at = kFirstRow + row - PageStart(row);
  screen.Print(at, kFieldColumn, Cell(r.field, kFieldWidth), style);
  screen.Print(at, kCurrentColumn, Cell(r.current, kValueWidth), style);
  screen.Print(at, kCopyColumn, Cell(r.copy, kValueWidth), style);
}

void DrawPage(Screen& screen, std::string_view title, const std::vector<DifferenceRow>& rows, int selection) {
  DrawFrame(screen);
  screen.Print(kTitleRow, kFieldColumn, title);
  screen.Print(layout::kStatusTop, 1, "Use up and down arrows, <PgUp> and <PgDn> to move through the list.");
  screen.Print(layout::kStatusTop + 1, 1, "Press <ESC> to go back.");
  screen.Print(kHeadingRow, kCurrentColumn, "Current save");
  screen.Print(kHeadingRow, kCopyColumn, "This copy");
  const int total = static_cast<int>(rows.size());
  const int first = PageStart(selection);
  const int last = std::min(total, first + kPageRows - 1);
  for (int row = first; row <= last; ++row) PrintRow(screen, rows, row, Style::Normal);
  if (total > kPageRows)
    screen.Print(kCountRow, kFieldColumn,
                 "Differences " + std::to_string(first) + "-" + std::to_string(last) + " of " + std::to_string(total) +
                     ". Press <PgDn> or <PgUp> to turn the page.");
}

int Moved(int selection, Key key, int total) {
  if (key.IsScan(scan::Up)) return Cycle(selection, -1, total);
  if (key.IsScan(scan::Down)) return Cycle(selection, 1, total);
  // The page keys stop at the list's ends: with 25 rows and pages of 10, PgDn from 18 gives 25.
  if (key.IsScan(scan::PgDn)) return std::min(selection + kPageRows, total);
  if (key.IsScan(scan::PgUp)) return std::max(selection - kPageRows, 1);
  return selection;
}

}  // namespace

void ShowDifferences(Screen& screen, std::string_view title, const std::vector<DifferenceRow>& rows,
                     std::string_view note) {
  if (rows.empty()) {
    DrawFrame(screen);
    screen.Print(kTitleRow, kFieldColumn, title);
    screen.Print(kFirstRow, kFieldColumn, note);
    screen.Print(layout::kStatusTop, 1, "Press <ESC> to go back.");
    while (!screen.Poll().IsChar(ch::Esc)) {
    }
    return;
  }
  const int total = static_cast<int>(rows.size());
  int selection = 1;
  DrawPage(screen, title, rows, selection);
  for (;;) {
    // DrawPage paints its rows in the normal style, so the highlight is put on here, before each
    // wait for a key.
    PrintRow(screen, rows, selection, Style::Highlight);
    const Key key = screen.Poll();
    if (key.IsChar(ch::Esc)) return;
    const int moved = Moved(selection, key, total);
    if (PageStart(moved) != PageStart(selection)) {
      DrawPage(screen, title, rows, moved);
    } else {
      PrintRow(screen, rows, selection, Style::Normal);
    }
    selection = moved;
  }
}

}  // namespace faithedit

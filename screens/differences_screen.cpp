/*
 * Pages through rows of three cells each: a field, its current value and the copy's value.
 * ShowDifferences builds a State on its arguments and runs Draw and Press on it. Press changes
 * nothing but the state's list, and Draw takes both the page and the highlighted row from that
 * list.
 */
#include "screens/differences_screen.h"

#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/run_screen.h"

namespace faithedit {
namespace {

constexpr int kTitleRow = layout::kInteriorTop;
constexpr int kHeadingRow = kTitleRow + 1;
constexpr int kFirstRow = kHeadingRow + 1;
// The interior's last row tells which rows a page shows.
constexpr int kCountRow = layout::kInteriorBottom;
// No + 1 here: the count row itself is left out of the page.
constexpr int kPageRows = kCountRow - kFirstRow;
constexpr int kFieldColumn = 3;
constexpr int kCurrentColumn = 33;
constexpr int kCopyColumn = 57;
// An artifact's name, the longest value, fits whole.
constexpr std::size_t kValueWidth = 23;
// 33 - 1 - 3 = 29 characters, columns 3 to 31, so that column 32 stays blank before the current
// value.
constexpr std::size_t kFieldWidth = kCurrentColumn - 1 - kFieldColumn;

// Cuts or pads text to exactly width characters, so that the highlight fills the cell and not just
// the words.
std::string Cell(const std::string& text, std::size_t width) {
  std::string cell = text.substr(0, width);
  cell.resize(width, ' ');
  return cell;
}

void PrintRow(Grid& grid, const differences_screen::State& s, int row, Style style) {
  const DifferenceRow& r = s.rows[row];
  const int at = kFirstRow + s.list.PlaceOf(row).row;
  grid.Print(at, kFieldColumn, Cell(r.field, kFieldWidth), style);
  grid.Print(at, kCurrentColumn, Cell(r.current, kValueWidth), style);
  grid.Print(at, kCopyColumn, Cell(r.copy, kValueWidth), style);
}

}  // namespace

namespace differences_screen {

// Copies neither rows nor texts: what the reference and the two views refer to must outlive the
// state.
State::State(std::string_view shown_title, const std::vector<DifferenceRow>& shown_rows, std::string_view shown_note)
    : title(shown_title), rows(shown_rows), note(shown_note), list(static_cast<int>(shown_rows.size()), kPageRows) {}

void Draw(const State& s, Grid& grid) {
  DrawFrame(grid);
  grid.Print(kTitleRow, kFieldColumn, s.title);
  // Without rows the selection has nothing to index in s.rows, so this returns before PrintRow is
  // reached.
  if (s.list.Empty()) {
    grid.Print(kFirstRow, kFieldColumn, s.note);
    grid.Print(layout::kStatusTop, 1, "Press <ESC> to go back.");
    return;
  }
  grid.Print(layout::kStatusTop, 1, "Use up and down arrows, <PgUp> and <PgDn> to move through the list.");
  grid.Print(layout::kStatusTop + 1, 1, "Press <ESC> to go back.");
  grid.Print(kHeadingRow, kCurrentColumn, "Current save");
  grid.Print(kHeadingRow, kCopyColumn, "This copy");
  const PageSpan page = s.list.Page();
  for (int row = page.first; row < page.first + page.count; ++row) PrintRow(grid, s, row, Style::Normal);
  grid.Print(kCountRow, kFieldColumn, s.list.PageLine("Differences"));
  // Comes after the loop, which prints this same row in the normal style.
  PrintRow(grid, s, s.list.Selection(), Style::Highlight);
}

Outcome Press(State& s, Key key) {
  if (key.IsChar(ch::Esc)) return Outcome::Back;
  if (key.IsScan(scan::Up)) s.list.StepInList(-1);
  if (key.IsScan(scan::Down)) s.list.StepInList(1);
  if (key.IsScan(scan::PgDn)) s.list.MoveInList(kPageRows);
  if (key.IsScan(scan::PgUp)) s.list.MoveInList(-kPageRows);
  return Outcome::Stay;
}

}  // namespace differences_screen

void ShowDifferences(Screen& screen, std::string_view title, const std::vector<DifferenceRow>& rows,
                     std::string_view note) {
  differences_screen::State state(title, rows, note);
  RunScreen(screen, KeysOf::Differences, state, differences_screen::Draw, differences_screen::Press);
}

}  // namespace faithedit

/*
 * Lets the user pick a backup copy by running one screen in a loop until Enter or Esc ends it.
 * Press turns keys into outcomes and moves the highlight, Draw paints from State alone, and
 * ChooseBackup acts on the outcomes. Entries, marks, copies and differences share one index, the
 * list's selection, so they must stay in the same order. A copy's difference is worked out between
 * two paintings, which keeps the highlight from waiting for it.
 */
#include "screens/backups_screen.h"

#include "screens/column_list.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/run_screen.h"

namespace faithedit {
namespace {

std::string EntryOf(const BackupCopy& copy) { return copy.TakenAt() + "  " + std::to_string(copy.size) + " bytes"; }

constexpr std::string_view kCounted = "Backups";
// Where a list of one page, as every list of the copies kept is, leaves a row.
constexpr int kMarkRow = layout::kInteriorBottom;

std::string MarkLine(CopyMark mark) {
  switch (mark) {
    case CopyMark::Original: return MarkText(mark) + " The save as it was before faithedit first changed it.";
    case CopyMark::BeforeRestore: return MarkText(mark) + " The save as it was before a copy was restored.";
    case CopyMark::None: break;
  }
  return "";
}
// The line between the instructions that tells the highlighted copy's
// difference.
constexpr int kSummaryRow = layout::kStatusTop + 1;

}  // namespace

namespace backups_screen {

void Draw(const State& s, Grid& grid) {
  DrawFrame(grid);
  if (s.list.Empty()) {
    grid.Print(layout::kInteriorTop, kColumnListLeft, "There are no backups of " + std::string(s.save_name) + ".");
    grid.Print(layout::kStatusTop, 1, "Press <ESC> to go back.");
    return;
  }
  grid.Print(layout::kStatusTop, 1,
             "Use the arrows to hilite a backup of " + std::string(s.save_name) + ", newest first.");
  grid.Print(layout::kStatusTop + 2, 1,
             "Press <Enter> to restore it, <D> to list what it changes, <ESC> to go back.");
  DrawColumnList(grid, s.entries, s.list, kCounted);
  // With more than one page the row is not free, so the mark's line is left out.
  if (s.list.Count() <= s.list.PageSize()) grid.Print(kMarkRow, kColumnListLeft, MarkLine(s.marks[s.list.Selection()]));
  // Moving from copy 0 to a new copy 1 first prints the summary of 0, then that of 1 once Known(1)
  // holds. If neither is known, the row gets no summary.
  const int told = s.differences->Known(s.list.Selection()) ? s.list.Selection() : s.left;
  if (s.differences->Known(told))
    grid.Print(kSummaryRow, 1, s.differences->Of(told).summary.substr(0, layout::kCols - 1));
}

Outcome Press(State& s, Key key) {
  if (key.IsChar(ch::Esc)) return Outcome::Back;
  // Comes before Enter and D, whose outcomes make the caller use the selection as an index into
  // the copies.
  if (s.list.Empty()) return Outcome::Stay;
  if (key.IsChar(ch::Enter)) return Outcome::Restore;
  if (key.IsChar('D') || key.IsChar('d')) return Outcome::ListDifferences;
  // Must be noted before the move; a key that moves nothing leaves both indexes equal.
  s.left = s.list.Selection();
  MoveInColumns(s.list, key);
  return Outcome::Stay;
}

}  // namespace backups_screen

std::optional<std::size_t> ChooseBackup(Screen& screen, std::string_view save_name,
                                        const std::vector<BackupCopy>& copies, CopyDifferences& differences,
                                        int selection) {
  std::vector<std::string> entries;
  std::vector<CopyMark> marks;
  for (std::size_t copy = 0; copy < copies.size(); ++copy) {
    entries.push_back(EntryOf(copies[copy]));
    marks.push_back(MarkOf(copies, copy));
  }
  backups_screen::State state{save_name, std::move(entries), std::move(marks), &differences,
                              ColumnList(static_cast<int>(copies.size()), selection)};
  // Nothing has been left yet, so the first painting has no other copy's summary to fall back on.
  state.left = state.list.Selection();
  // The highlight moves at once, the line of the copy it left standing until
  // the new one's is worked out.
  const auto draw = [&](const backups_screen::State& s, Grid& grid) {
    backups_screen::Draw(s, grid);
    if (s.list.Empty() || differences.Known(s.list.Selection())) return;
    // Puts the first painting on the screen before the slow call to Of, whose result the second
    // Draw then finds known.
    screen.Refresh();
    differences.Of(s.list.Selection());
    backups_screen::Draw(s, grid);
  };
  // The state outlives each run, so after the list of differences closes the highlight is still on
  // the same copy.
  for (;;) {
    const backups_screen::Outcome outcome =
        RunScreen(screen, KeysOf::Backups, state, draw, backups_screen::Press);
    if (outcome == backups_screen::Outcome::Back) return std::nullopt;
    if (outcome == backups_screen::Outcome::Restore) return state.list.Selection();
    const std::size_t chosen = state.list.Selection();
    const CopyDifference& difference = differences.Of(chosen);
    ShowDifferences(screen, "What restoring the copy of " + copies[chosen].TakenAt() + " changes", difference.rows,
                    difference.summary);
  }
}

}  // namespace faithedit

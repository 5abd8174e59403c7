/*
 * Lets the user pick one backup copy from a column list and shows what restoring the highlighted
 * one would change. ChooseBackup draws the screen, then loops over BrowseColumnList, which moves
 * the highlight and calls back for the summary line before each key wait. Enter and Esc end the
 * loop with an index or with nothing; D shows the whole list of differences and comes back to the
 * same entry.
 */
#include "driver/backups_screen.h"

#include <algorithm>
#include <string>

#include "driver/column_list.h"
#include "ui/frame.h"
#include "ui/key.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

std::string EntryOf(const BackupCopy& copy) { return copy.TakenAt() + "  " + std::to_string(copy.size) + " bytes"; }

constexpr std::string_view kCounted = "Backups";
// The line between the instructions that tells the highlighted copy's
// difference.
constexpr int kSummaryRow = layout::kStatusTop + 1;

void DrawBackups(Screen& screen, std::string_view save_name, const std::vector<std::string>& entries, int selection) {
  DrawFrame(screen);
  if (entries.empty()) {
    screen.Print(layout::kInteriorTop, kColumnListLeft, "There are no backups of " + std::string(save_name) + ".");
    screen.Print(layout::kStatusTop, 1, "Press <ESC> to go back.");
    return;
  }
  screen.Print(layout::kStatusTop, 1,
               "Use the arrows to hilite a backup of " + std::string(save_name) + ", newest first.");
  screen.Print(layout::kStatusTop + 2, 1,
               "Press <Enter> to restore it, <D> to list what it changes, <ESC> to go back.");
  DrawColumnList(screen, entries, kCounted, selection);
}

// Cut and padded to one length, so that a short summary wipes out a longer one printed before it.
void ShowSummary(Screen& screen, const CopyDifference& difference) {
  std::string line = difference.summary.substr(0, layout::kCols - 1);
  line.resize(layout::kCols - 1, ' ');
  screen.Print(kSummaryRow, 1, line);
}

}  // namespace

std::optional<std::size_t> ChooseBackup(Screen& screen, std::string_view save_name,
                                        const std::vector<BackupCopy>& copies, const CopyDifferences& differences,
                                        int selection) {
  std::vector<std::string> entries;
  entries.reserve(copies.size());
  for (const BackupCopy& copy : copies) entries.push_back(EntryOf(copy));
  // The upper bound is at least 1 because std::clamp needs its low bound no greater than its high
  // one, even when there are no copies.
  selection = std::clamp(selection, 1, std::max(1, static_cast<int>(entries.size())));
  DrawBackups(screen, save_name, entries, selection);
  const auto highlighted = [&](int entry) { ShowSummary(screen, differences(static_cast<std::size_t>(entry - 1))); };
  for (;;) {
    const Key key = BrowseColumnList(screen, entries, kCounted, selection, highlighted);
    if (key.IsChar(ch::Esc)) return std::nullopt;
    // With no copies there is no entry to index below, so Enter and D do nothing.
    if (entries.empty()) continue;
    if (key.IsChar(ch::Enter)) return static_cast<std::size_t>(selection - 1);
    if (key.IsChar('D') || key.IsChar('d')) {
      const BackupCopy& copy = copies[static_cast<std::size_t>(selection - 1)];
      const CopyDifference& difference = differences(static_cast<std::size_t>(selection - 1));
      ShowDifferences(screen, "What restoring the copy of " + copy.TakenAt() + " changes", difference.rows,
                      difference.summary);
      // Redraws what the differences were shown over; the next browse adds the highlight and the
      // summary.
      DrawBackups(screen, save_name, entries, selection);
    }
  }
}

}  // namespace faithedit

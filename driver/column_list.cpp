#include "driver/column_list.h"

#include <algorithm>

#include "ui/cycle.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr int kColumnRows = kColumnListCapacity / 2;
constexpr int kRightColumn = 46;
// A left entry with a right one beside it is shown in at most this many
// columns, so that it never runs into it.
constexpr std::size_t kLeftColumnWidth = 40;

// count is the number of entries shown.
void PrintEntry(Screen& screen, const std::vector<std::string>& entries, int count, int entry, Style style) {
  const std::string& text = entries[static_cast<std::size_t>(entry - 1)];
  const bool left = entry <= kColumnRows;
  const int row = layout::kInteriorTop + (left ? entry : entry - kColumnRows) - 1;
  if (!left) {
    screen.Print(row, kRightColumn, text, style);
  } else if (entry + kColumnRows <= count) {
    screen.Print(row, kColumnListLeft, text.substr(0, kLeftColumnWidth), style);
  } else {
    screen.Print(row, kColumnListLeft, text, style);
  }
}

bool IsArrow(Key key) {
  return key.IsScan(scan::Up) || key.IsScan(scan::Down) || key.IsScan(scan::Right) || key.IsScan(scan::Left);
}

int MoveSelection(int selection, Key key, int count) {
  if (key.IsScan(scan::Up)) return Cycle(selection, -1, count);
  if (key.IsScan(scan::Down)) return Cycle(selection, 1, count);
  if (key.IsScan(scan::Right)) return std::min(selection + kColumnRows, count);
  return std::max(selection - kColumnRows, 1);
}

}  // namespace

void DrawColumnList(Screen& screen, const std::vector<std::string>& entries) {
  const int count = std::min(static_cast<int>(entries.size()), kColumnListCapacity);
  for (int entry = 1; entry <= count; ++entry) PrintEntry(screen, entries, count, entry, Style::Normal);
}

Key BrowseColumnList(Screen& screen, const std::vector<std::string>& entries, int& selection) {
  const int count = std::min(static_cast<int>(entries.size()), kColumnListCapacity);
  for (;;) {
    if (count > 0) PrintEntry(screen, entries, count, selection, Style::Highlight);
    const Key key = screen.Poll();
    if (count == 0 || !IsArrow(key)) return key;
    PrintEntry(screen, entries, count, selection, Style::Normal);
    selection = MoveSelection(selection, key, count);
  }
}

}  // namespace faithedit

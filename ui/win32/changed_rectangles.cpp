#include "ui/win32/changed_rectangles.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace faithedit {
namespace {

bool SameCell(const CHAR_INFO& a, const CHAR_INFO& b) {
  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

// A run of its own costs a write call and a move of the terminal's cursor,
// some eight bytes where a console host drives a terminal: fewer unchanged
// cells than that between two changed ones are cheaper written again.
constexpr int kJoinGap = 8;

}  // namespace

std::vector<SMALL_RECT> ChangedRectangles(const std::vector<CHAR_INFO>& before, const std::vector<CHAR_INFO>& now,
                                          int width) {
  const bool all = before.size() != now.size();
  const auto changed = [&](int row, int col) {
    const std::size_t i = static_cast<std::size_t>(row) * width + col;
    return all || !SameCell(before[i], now[i]);
  };
  const int height = static_cast<int>(now.size() / width);
  std::vector<SMALL_RECT> done;
  std::vector<SMALL_RECT> open;  // those that end on the row above
  for (int row = 0; row < height; ++row) {
    std::vector<SMALL_RECT> on_row;
    for (int col = 0; col < width; ++col) {
      if (!changed(row, col)) continue;
      int last = col;
      for (int next = col + 1; next < width && next - last <= kJoinGap; ++next)
        if (changed(row, next)) last = next;
      const auto same_columns = [&](const SMALL_RECT& r) { return r.Left == col && r.Right == last; };
      SMALL_RECT run{static_cast<SHORT>(col), static_cast<SHORT>(row), static_cast<SHORT>(last),
                     static_cast<SHORT>(row)};
      if (const auto above = std::find_if(open.begin(), open.end(), same_columns); above != open.end()) {
        run.Top = above->Top;
        open.erase(above);
      }
      on_row.push_back(run);
      col = last;
    }
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(on_row);
  }
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

}  // namespace faithedit

#pragma once
// A list of up to 36 entries in two columns inside the frame, as the chooser
// shows the save files and the backups screen the copies of one: the first 18
// on the left, the rest on the right.
#include <string>
#include <vector>

#include "ui/key.h"
#include "ui/screen.h"

namespace faithedit {

inline constexpr int kColumnListCapacity = 36;
// The column of the left column's entries; the first entry stands on the
// interior's first row.
inline constexpr int kColumnListLeft = 5;

// Prints every entry in the normal style. A left entry is cut after 40
// columns only where a right entry stands on its row; otherwise it runs to
// the frame.
void DrawColumnList(Screen& screen, const std::vector<std::string>& entries);
// Highlights entry selection (1-based) and moves it with the arrows until
// another key comes, which it returns: up and down wrap around, right and
// left go to the other column's row or stop at the list's end. An empty list
// shows no highlight and takes every key as another.
Key BrowseColumnList(Screen& screen, const std::vector<std::string>& entries, int& selection);

}  // namespace faithedit

#pragma once
// A list of entries in two columns inside the frame, as the chooser shows the
// save files and the backups screen the copies of one: pages of 36 entries,
// the first 18 of a page on the left, the rest on the right.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/key.h"
#include "ui/screen.h"

namespace faithedit {

inline constexpr int kColumnListPage = 36;
// The column of the left column's entries; the first entry stands on the
// interior's first row.
inline constexpr int kColumnListLeft = 5;

// Prints the page that holds entry selection (1-based), every entry in the
// normal style. A left entry is cut after 40 columns only where a right entry
// stands on its row; otherwise it runs to the frame. When there is more than
// one page, the interior's last row tells which entries the page shows,
// counted naming them: "Files" gives "Files 37-50 of 50.".
void DrawColumnList(Screen& screen, const std::vector<std::string>& entries, std::string_view counted,
                    int selection);
// Highlights entry selection and moves it with the arrows until another key
// comes, which it returns: up and down wrap around the page, right and left go
// to the other column's row or stop at the page's end, PgDn and PgUp turn to
// the same place on the next or the previous page (the last entry of a
// shorter one), or stay on the last and the first page. An empty list shows no
// highlight and takes every key as another. highlighted, when given, is told
// each entry the highlight is drawn on, before the key wait.
Key BrowseColumnList(Screen& screen, const std::vector<std::string>& entries, std::string_view counted, int& selection,
                     const std::function<void(int)>& highlighted = {});

}  // namespace faithedit

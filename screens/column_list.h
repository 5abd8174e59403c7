#pragma once
// A list of entries in two columns inside the frame, as the chooser shows the
// save files and the backups screen the copies of one: pages of 36 entries,
// the first 18 of a page on the left, the rest on the right.
#include <string>
#include <string_view>
#include <vector>

#include "ui/grid.h"
#include "ui/key.h"
#include "ui/paged_list.h"

namespace faithedit {

inline constexpr int kColumnListPage = 36;
// The column of the left column's entries; the first entry stands on the
// interior's first row.
inline constexpr int kColumnListLeft = 5;

// The list of count entries in its two columns, its selection on selection.
PagedList ColumnList(int count, int selection);

// Prints the page that holds the selection, the selection highlighted. A
// left entry is cut after 40 columns only where a right entry stands on its
// row; otherwise it runs to the frame. When there is more than one page, the
// interior's last row tells which entries the page shows, counted naming
// them: "Files" gives "Files 37-50 of 50.". An empty list shows nothing.
void DrawColumnList(Grid& grid, const std::vector<std::string>& entries, const PagedList& list,
                    std::string_view counted);
// Up and down wrap around the page, right and left go to the other column's
// row or stop at the page's end, PgDn and PgUp turn to the same place on the
// next or the previous page (the last entry of a shorter one), or stay on
// the last and the first page. Whether the key was one of them.
bool MoveInColumns(PagedList& list, Key key);

}  // namespace faithedit

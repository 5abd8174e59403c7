#pragma once
// The artifact list that both artifact screens share: 4 pages of 24 names in
// two columns of 12, the selected entry highlighted, moved with the arrow
// keys.
#include "tables/tables.h"
#include "ui/grid.h"
#include "ui/key.h"
#include "ui/paged_list.h"

namespace faithedit {

struct ScreenPlace {
  int row;
  int col;
};

// The list of the sorted artifacts, its selection on entry.
PagedList ArtifactList(int entry);
// Where entry stands on its page.
ScreenPlace ArtifactListPlace(int entry);

// Up and Down move the selection one entry, Left and Right twelve, around
// the 95 names; whether the key was one of them.
bool MoveArtifactEntry(PagedList& list, Key key);

// Draws the page that holds the selection, then the selection again
// highlighted.
void DrawArtifactPage(Grid& grid, const Tables& tables, const PagedList& list);

}  // namespace faithedit

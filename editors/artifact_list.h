#pragma once
// The artifact list that both artifact screens share: 4 pages of 24 names in
// two columns of 12, the current entry highlighted, moved with the arrow keys.
#include <optional>

#include "tables/tables.h"
#include "ui/key.h"
#include "ui/screen.h"

namespace faithedit {

struct ScreenPlace {
  int row;
  int col;
};

// Where entry (1 to 96) stands on its page.
ScreenPlace ArtifactListPlace(int entry);

// The entry after an arrow key, wrapping around the 95 names; none for any
// other key.
std::optional<int> MoveArtifactEntry(int entry, Key key);

// Draws the page that holds entry, then the entry again highlighted.
void DrawArtifactPage(Screen& screen, const Tables& tables, int entry);

}  // namespace faithedit

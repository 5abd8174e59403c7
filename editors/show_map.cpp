/*
 * Makes the whole map of the open save seen, as a road that FollowRoad runs. There is no value to
 * choose, so the edit step returns at once and the count of seen cells leads straight to the
 * question. That count feeds the line shown with the question; the write does not use it.
 */
#include "editors/show_map.h"

#include "savefile/layouts/map.h"
#include "savefile/records/map.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {

// Show Map works in the status area below the menu.
const RoadSteps<SeenCells, WholeMap> kShowMapRoad{
    [](const RoadContext& c) -> std::optional<SeenCells> { return SeenCells{CountSeenCells(c.file, c.index)}; },
    [](const RoadContext&, const SeenCells&) -> std::optional<WholeMap> { return WholeMap{}; },
    "Do you want to make the map visible? (Y/N)",
    [](const RoadContext& c, const SeenCells&, const WholeMap&) {
      // A file that another program changed is refused before the notice shows.
      c.file.BeginChange();
      ClearStatusArea(c.screen.grid());
      c.screen.Print(layout::kStatusTop, 1, "Making changes.");
      // Refreshed here because the notice is cleared again right after RevealMap returns.
      c.screen.Refresh();
      RevealMap(c.file, c.index);
      ClearStatusArea(c.screen.grid());
      c.screen.Print(layout::kStatusTop, 1, "Map is now visible.");
      PressAnyKey(c.screen, layout::kStatusTop + 1, 1);
      return Written::SavedAndTold;
    },
    [](const RoadContext& c, const SeenCells& seen, const WholeMap&) {
      using namespace map_layout;
      // With every cell already seen the list is empty, yet a Y still runs the write.
      if (seen.count == kCellCount) return std::vector<FieldDifference>{};
      const Offset first_cell = CellAt(SprTagOf(c.index.format_variant), 0);
      const int all = static_cast<int>(kCellCount);
      // One entry stands for the whole map, placed at its first cell whichever cells change; with
      // 10 cells unseen, its last number is 10.
      return std::vector<FieldDifference>{{Field::Map, 0, 0, {}, first_cell, seen.count, all, all - seen.count}};
    },
};

}  // namespace faithedit

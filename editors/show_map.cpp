#include "editors/show_map.h"

#include "savefile/records/map.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {

// Show Map works in the status area below the menu.
const RoadSteps<WholeMap, WholeMap> kShowMapRoad{
    [](const RoadContext&) -> std::optional<WholeMap> { return WholeMap{}; },
    [](const RoadContext&, const WholeMap&) -> std::optional<WholeMap> { return WholeMap{}; },
    "Do you want to make the map visible? (Y/N)",
    [](const RoadContext& c, const WholeMap&, const WholeMap&) {
      // A file that another program changed is refused before the notice shows.
      c.file.BeginChange();
      ClearStatusArea(c.screen.grid());
      c.screen.Print(layout::kStatusTop, 1, "Making changes.");
      c.screen.Refresh();
      RevealMap(c.file, c.index);
      ClearStatusArea(c.screen.grid());
      c.screen.Print(layout::kStatusTop, 1, "Map is now visible.");
      PressAnyKey(c.screen, layout::kStatusTop + 1, 1);
      return Written::SavedAndTold;
    },
};

}  // namespace faithedit

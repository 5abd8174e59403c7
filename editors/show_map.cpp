#include "editors/show_map.h"

#include "savefile/map_reveal.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {

void ShowMap(Screen& screen, SaveFile& file, const RecordIndex& index) {
  if (!Confirm(screen, "Do you want to make the map visible? (Y/N)")) {
    ClearStatusArea(screen);
    return;
  }
  // A file that another program changed is refused before the notice shows.
  file.BeginChange();
  ClearStatusArea(screen);
  screen.Print(layout::kStatusTop, 1, "Making changes.");
  screen.Refresh();
  RevealMap(file, index);
  Notice(screen, "Map is now visible.");
}

}  // namespace faithedit

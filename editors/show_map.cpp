#include "editors/show_map.h"

#include "savefile/records/map.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

// Show Map works in the status area below the menu, one stage after another;
// Declined clears it.
enum class Stage { Asking, Declined, Revealing, Revealed };

void Draw(Screen& screen, Stage stage) {
  ClearStatusArea(screen);
  switch (stage) {
    case Stage::Asking: screen.Print(layout::kStatusTop, 1, "Do you want to make the map visible? (Y/N)"); break;
    case Stage::Declined: break;
    case Stage::Revealing: screen.Print(layout::kStatusTop, 1, "Making changes."); break;
    case Stage::Revealed: screen.Print(layout::kStatusTop, 1, "Map is now visible."); break;
  }
}

}  // namespace

Written ShowMap(Screen& screen, SaveFile& file, const RecordIndex& index) {
  Draw(screen, Stage::Asking);
  if (!AskYesNo(screen)) {
    Draw(screen, Stage::Declined);
    return Written::Nothing;
  }
  // A file that another program changed is refused before the notice shows.
  file.BeginChange();
  Draw(screen, Stage::Revealing);
  screen.Refresh();
  RevealMap(file, index);
  Draw(screen, Stage::Revealed);
  PressAnyKey(screen, layout::kStatusTop + 1, 1);
  return Written::SavedAndTold;
}

}  // namespace faithedit

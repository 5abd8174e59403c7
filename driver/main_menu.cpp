#include "driver/main_menu.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "driver/open_save.h"
#include "driver/report.h"
#include "driver/roads.h"
#include "editors/city_editor.h"
#include "editors/resources_editor.h"
#include "editors/show_map.h"
#include "savefile/platform.h"
#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/key.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr int kEntryCount = 7;
constexpr int kEntryColumn = 30;
constexpr std::array<std::string_view, kEntryCount + 1> kEntries = {
    "", "Show Map", "Edit Cities", "Edit Resources", "Edit Unit", "Edit Artifacts", "Edit New File", "Exit"};
constexpr int kShowMap = 1, kEditCities = 2, kEditResources = 3, kEditUnit = 4, kEditArtifacts = 5,
              kEditNewFile = 6, kExit = 7;

int EntryRow(int entry) { return entry + 4; }

// Shown below the menu after an editor that says nothing itself has written a
// change, until the next key.
constexpr std::string_view kSavedMessage = "Changes saved.";
constexpr int kSavedRow = layout::kStatusTop + 2;

void DrawMenu(Screen& screen, std::string_view save_path) {
  DrawFrame(screen);
  screen.Print(layout::kInteriorTop, layout::kInteriorLeft, "Editing " + std::string(save_path));
  screen.Print(layout::kStatusTop, 1, "Use up or down arrow to make selection and press <enter>.");
}

void DrawEntries(Screen& screen, int selection) {
  for (int e = 1; e <= kEntryCount; ++e) screen.Print(EntryRow(e), kEntryColumn, kEntries[e]);
  screen.Print(EntryRow(selection), kEntryColumn, kEntries[selection], Style::Highlight);
}

// Whether the entry wrote a confirmed change that it did not tell of: Show Map
// and Edit Unit say so on their own screens.
bool RunEditor(App& app, int entry) {
  switch (entry) {
    case kShowMap: ShowMap(app.screen, app.file, app.index); return false;
    case kEditCities: return EditCities(app.screen, app.file, app.index, app.tables, app.save_path);
    case kEditResources: return EditResources(app.screen, app.file, app.index, app.save_path);
    case kEditUnit: EditUnitRoad(app); return false;
    case kEditArtifacts: return EditArtifactsRoad(app);
    default: return false;
  }
}

std::string FileNameOf(const std::string& path) {
  return std::string(std::find_if(path.rbegin(), path.rend(), IsPathSeparator).base(), path.end());
}

// Where the user goes after an entry that works on the open file: Saved is
// the menu, told that a change was written.
enum class AfterEntry { Menu, Saved, Chooser };

// A file that can no longer be read, or that another program changed, is
// chosen again: what was read from it no longer holds. A change the user
// declined to make without a backup has written nothing and needs no word.
AfterEntry RunFileEntry(App& app, int entry) {
  if (!app.file.IsOpen()) {
    Notice(app.screen, "No save file is open.");
    return AfterEntry::Menu;
  }
  try {
    if (RunEditor(app, entry)) return AfterEntry::Saved;
  } catch (const FileError& e) {
    ReportFileError(app.screen, e);
    return e.op() == FileError::Op::Read ? AfterEntry::Chooser : AfterEntry::Menu;
  } catch (const FileChangedElsewhere&) {
    Notice(app.screen, "The save file was changed by another program.");
    return AfterEntry::Chooser;
  } catch (const ChangeDeclined&) {
    return AfterEntry::Menu;
  } catch (const ChangeInProgress&) {
    Notice(app.screen, InProgressMessage(FileNameOf(app.save_path)));
    return AfterEntry::Menu;
  }
  return AfterEntry::Menu;
}

}  // namespace

MenuExit MainMenu(App& app) {
  DrawMenu(app.screen, app.save_path);
  int selection = 1;
  bool saved_shown = false;
  for (;;) {
    DrawEntries(app.screen, selection);
    const Key key = app.screen.Poll();
    if (saved_shown) {
      app.screen.Print(kSavedRow, 1, std::string(kSavedMessage.size(), ' '));
      saved_shown = false;
    }
    if (key.IsExtended()) {
      if (key.Code() == scan::Down) selection = Cycle(selection, 1, kEntryCount);
      if (key.Code() == scan::Up) selection = Cycle(selection, -1, kEntryCount);
      continue;
    }
    if (key.IsChar(ch::Esc)) return MenuExit::Chooser;
    if (!key.IsChar(ch::Enter)) return MenuExit::Exit;
    if (selection == kEditNewFile) return MenuExit::StartSequence;
    if (selection == kExit) return MenuExit::Exit;
    const AfterEntry after = RunFileEntry(app, selection);
    if (after == AfterEntry::Chooser) return MenuExit::Chooser;
    DrawMenu(app.screen, app.save_path);
    if (after == AfterEntry::Saved) {
      app.screen.Print(kSavedRow, 1, kSavedMessage);
      saved_shown = true;
    }
  }
}

}  // namespace faithedit

#include "driver/restore_road.h"

#include <optional>
#include <vector>

#include "driver/backups_screen.h"
#include "driver/file_check.h"
#include "driver/open_save.h"
#include "driver/report.h"
#include "savefile/backups.h"
#include "savefile/platform.h"
#include "savefile/restore.h"
#include "ui/dialogs.h"

namespace faithedit {
namespace {

// The copy's bytes into the open save, once the copy passed the structure
// check the save would have to pass. True when they are on disk.
bool RestoreInto(App& app, const std::string& name, const BackupCopy& copy) {
  SaveFile source;
  source.SetCalls(app.file.calls());
  if (const Expected<> opened = source.Open(copy.path, Access::ReadOnly); !opened) {
    Notice(app.screen, "Cannot open the copy of " + copy.TakenAt() + ".", opened.error());
    return false;
  }
  try {
    if (!CheckFileStructure(app.screen, source)) return false;
  } catch (const FileError& e) {
    Notice(app.screen, "Cannot read the copy: " + e.Reason(), "The save file was not changed.");
    return false;
  }
  try {
    RestoreFromCopy(app.file, *app.net, source);
  } catch (const FileError& e) {
    ReportFileError(app.screen, e);
    return false;
  } catch (const FileChangedElsewhere&) {
    Notice(app.screen, "The save file was changed by another program.");
    return false;
  } catch (const ChangeDeclined&) {
    return false;
  } catch (const ChangeInProgress&) {
    Notice(app.screen, InProgressMessage(DisplayName(name)));
    return false;
  }
  Notice(app.screen, DisplayName(name) + " was restored.");
  return true;
}

bool Restore(App& app, const std::string& name, const BackupCopy& copy) {
  if (!OpenUnderNet(app, name)) return false;
  const bool restored = RestoreInto(app, name, copy);
  app.file.Close();
  return restored;
}

// The copies of the save called name in the save folder, wherever that is
// reached from.
std::vector<BackupCopy> CopiesOf(const App& app, const std::string& name) {
  const SaveHome home = HomeOf(app.save_folder + name);
  return ListBackups(home.place.folder, home.name);
}

}  // namespace

void RestoreRoad(App& app, const std::string& name) {
  std::vector<BackupCopy> copies = CopiesOf(app, name);
  int selection = 1;
  for (;;) {
    const std::optional<std::size_t> chosen = ChooseBackup(app.screen, DisplayName(name), copies, selection);
    if (!chosen) return;
    const BackupCopy& copy = copies[*chosen];
    selection = static_cast<int>(*chosen) + 1;
    if (!Confirm(app.screen, "Restore " + DisplayName(name) + " from the copy of " + copy.TakenAt() + "? (Y/N)"))
      continue;
    if (Restore(app, name, copy)) return;
    // A restore that failed may have left a new copy of the save.
    copies = CopiesOf(app, name);
    selection = 1;
  }
}

}  // namespace faithedit

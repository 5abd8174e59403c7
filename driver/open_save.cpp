#include "driver/open_save.h"

#include "driver/report.h"
#include "savefile/backups.h"
#include "savefile/platform.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {

bool OpenUnderNet(App& app, const std::string& name) {
  // Closing ends the protection by the net that is replaced below.
  app.file.Close();
  const std::string path = app.save_folder + name;
  app.save_path = DisplayName(path);
  const std::string shown_name = DisplayName(name);
  const std::string reason = app.file.Open(path);
  if (!reason.empty()) {
    Notice(app.screen, "Cannot open " + shown_name + " for reading and writing.", reason);
    return false;
  }
  // Through the file's own calls, so that a test that fails them fails the
  // backup and the journal as well.
  app.net.emplace(BackupFolderOf(app.save_folder), name, app.file.calls());
  app.net->save_without_backup = [&screen = app.screen](const std::string& why) {
    return AskSaveWithoutBackup(screen, why);
  };
  try {
    if (app.net->Recover(app.file) == SafetyNet::Recovery::Undone)
      Notice(app.screen, "An interrupted change to " + shown_name + " was undone.");
  } catch (const FileError& e) {
    ReportFileError(app.screen, e);
    app.file.Close();
    return false;
  }
  app.file.Protect(*app.net);
  return true;
}

bool AskSaveWithoutBackup(Screen& screen, const std::string& reason) {
  ClearStatusArea(screen);
  screen.Print(layout::kStatusTop, 1, "Cannot make a backup: " + reason + ".");
  screen.Print(layout::kStatusTop + 1, 1, "Save without a backup? (Y/N)");
  return AskYesNo(screen);
}

}  // namespace faithedit

#include "driver/open_save.h"

#include "driver/report.h"
#include "savefile/backups.h"
#include "savefile/platform.h"
#include "ui/code_page.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

// What the opening found of a change that was cut short, and a journal it
// could not delete, which never stops the opening.
void TellRecovery(Screen& screen, const std::string& shown_name, const SafetyNet::Recovered& found) {
  switch (found.recovery) {
    case SafetyNet::Recovery::Undone: Notice(screen, "An interrupted change to " + shown_name + " was undone."); break;
    case SafetyNet::Recovery::LeftAsItIs:
      Notice(screen, "A change to " + shown_name + " was interrupted, but the file was changed since;",
             "it was left as it is.");
      break;
    case SafetyNet::Recovery::NotAJournal:
      TellWrapped(screen, "A journal faithedit could not have written was found beside " + shown_name +
                              "; the save was left as it is.");
      break;
    case SafetyNet::Recovery::OlderJournal:
      TellWrapped(screen, "An interrupted change by an older faithedit was found; it cannot be checked, so " +
                              shown_name + " was left as it is.");
      break;
    case SafetyNet::Recovery::NeverStarted:
      Notice(screen, shown_name + " was checked: the interrupted change had not changed it.");
      break;
    case SafetyNet::Recovery::Nothing: break;
  }
  if (found.journal_kept) TellFailure(screen, *found.journal_kept);
}

}  // namespace

bool OpenUnderNet(App& app, const std::string& name) {
  // Closing ends the protection by the net that is replaced below.
  app.file.Close();
  const std::string path = app.save_folder + name;
  app.save_path = DisplayName(path);
  const std::string shown_name = DisplayName(name);
  if (const Expected<> opened = app.file.Open(path); !opened) {
    Notice(app.screen, "Cannot open " + shown_name + " for reading and writing.", opened.error());
    return false;
  }
  // The net of the file itself, wherever it was reached from; through the
  // file's own calls, so that a test that fails them fails the backup, the
  // lock and the journal as well.
  SaveHome home = HomeOf(path);
  app.net.emplace(std::move(home.place), std::move(home.name), app.file.calls());
  app.net->save_without_backup = [&screen = app.screen](const FileError& why) {
    return AskSaveWithoutBackup(screen, why);
  };
  app.net->copy_not_deleted = [&screen = app.screen](const CopyNotDeleted& failure) {
    Notice(screen, "Cannot delete the old copy " + DisplayName(failure.file_name) + ": " +
                       FileErrorText(failure.error) + ".");
  };
  try {
    TellRecovery(app.screen, shown_name, app.net->Recover(app.file));
  } catch (const FileError& e) {
    // Only a failed undo has changed the file; the journal or the lock that
    // could not be had leaves it as the opening found it.
    if (e.subject() == FileError::Subject::Save)
      ReportFileError(app.screen, e);
    else
      TellFailure(app.screen, e);
    app.file.Close();
    return false;
  } catch (const ChangeInProgress&) {
    Notice(app.screen, InProgressMessage(shown_name));
    app.file.Close();
    return false;
  } catch (const FileChangedElsewhere& e) {
    TellChangedElsewhere(app.screen, e);
    app.file.Close();
    return false;
  }
  app.file.Protect(*app.net);
  return true;
}

bool AskSaveWithoutBackup(Screen& screen, const FileError& why) {
  // A backups folder that cannot be made is named; any other failure is
  // the copy's.
  const bool folder = why.subject() == FileError::Subject::BackupsFolder && why.op() == FileError::Op::Make;
  const auto [first, rest] = Wrapped(folder ? FailureLine(why) : "Cannot make a backup: " + why.Reason() + ".");
  ClearStatusArea(screen.grid());
  int row = layout::kStatusTop;
  screen.Print(row++, 1, first);
  if (!rest.empty()) screen.Print(row++, 1, rest);
  screen.Print(row, 1, "Save without a backup? (Y/N)");
  return AskYesNo(screen);
}

}  // namespace faithedit

#include "driver/program.h"

#include <algorithm>
#include <optional>
#include <string>

#include "driver/file_check.h"
#include "driver/main_menu.h"
#include "driver/open_save.h"
#include "driver/report.h"
#include "driver/restore_road.h"
#include "savefile/platform.h"
#include "screens/chooser.h"
#include "ui/frame.h"

namespace faithedit {
namespace {

// Where the program goes next. BackToChooser lists the save folder afresh;
// Chooser offers the list in hand.
enum class Stage { OpenStartFile, StartSequence, BackToChooser, Chooser, Menu, Exit };

// What the chooser offers: the files of the save folder, and the name its
// highlight starts on (the file chosen or opened last; none for the first).
struct ChooserState {
  SaveFileList files;
  std::string highlighted;
};

// The folder of the save files, ending in a separator.
std::string SaveFolderOf(const StartPlace& start) {
  if (start.kind == StartPlace::Kind::GameFolder) return SaveGameFolderOf(start.path);
  const auto name = std::find_if(start.path.rbegin(), start.path.rend(), IsPathSeparator).base();
  return std::string(start.path.begin(), name);
}

// Looks for the save files, the chooser's highlight on the first. When there
// are none, the menu follows their reason: of the file still open after
// Edit New File, which stays the one edited, or of no file.
Stage StartSequence(App& app, const StartPlace& start, ChooserState& chooser) {
  DrawFrame(app.screen.grid());
  app.save_folder = SaveFolderOf(start);
  chooser = {ListSaveFiles(app.screen, app.save_folder), {}};
  return chooser.files.names.empty() ? Stage::Menu : Stage::Chooser;
}

// So that no menu works on the file or names it.
void CloseSave(App& app) {
  app.file.Close();
  app.save_path.clear();
}

std::optional<RecordIndex> CheckOpenFile(App& app) {
  try {
    return CheckFileStructure(app.screen, app.file);
  } catch (const FileError& e) {
    ReportFileError(app.screen, e);
    return std::nullopt;
  }
}

// Opens the file called name in the save folder and checks it. A file that
// fails is closed.
std::optional<RecordIndex> OpenAndCheck(App& app, const std::string& name) {
  std::optional<RecordIndex> index;
  if (OpenUnderNet(app, name)) index = CheckOpenFile(app);
  if (!index) CloseSave(app);
  return index;
}

// The file named on the command line, opened as the chooser opens a file; one
// that fails sends the user to the chooser of its folder.
Stage OpenStartFile(App& app, const StartPlace& start, ChooserState& chooser) {
  DrawFrame(app.screen.grid());
  app.save_folder = SaveFolderOf(start);
  const std::string name = start.path.substr(app.save_folder.size());
  std::optional<RecordIndex> index = OpenAndCheck(app, name);
  if (!index) return Stage::StartSequence;
  app.index = *index;
  chooser.highlighted = name;
  return Stage::Menu;
}

Stage ChooseAndOpen(App& app, ChooserState& chooser) {
  CloseSave(app);
  if (chooser.files.names.empty())
    return OfferToLookAgain(app.screen, chooser.files.why_none) ? Stage::StartSequence : Stage::Exit;
  const std::optional<SaveChoice> choice = ChooseSaveFile(app.screen, chooser.files.names, chooser.highlighted);
  if (!choice) return Stage::Exit;
  chooser.highlighted = choice->name;
  if (choice->action == SaveChoice::Action::RestoreBackup) {
    RestoreRoad(app, choice->name);
    return Stage::BackToChooser;
  }
  std::optional<RecordIndex> index = OpenAndCheck(app, choice->name);
  if (!index) return Stage::BackToChooser;
  app.index = *index;
  return Stage::Menu;
}

Stage ToStage(MenuExit exit) {
  switch (exit) {
    case MenuExit::Chooser: return Stage::BackToChooser;
    case MenuExit::StartSequence: return Stage::StartSequence;
    case MenuExit::Exit: break;
  }
  return Stage::Exit;
}

}  // namespace

StartPlace CurrentGameFolder() {
  return {StartPlace::Kind::GameFolder, CurrentFolder()};
}

void RunProgram(App& app, const StartPlace& start) {
  ChooserState chooser;
  Stage stage = start.kind == StartPlace::Kind::SaveFile ? Stage::OpenStartFile : Stage::StartSequence;
  while (stage != Stage::Exit) {
    switch (stage) {
      case Stage::OpenStartFile: stage = OpenStartFile(app, start, chooser); break;
      case Stage::StartSequence: stage = StartSequence(app, start, chooser); break;
      case Stage::BackToChooser:
        // The folder as it is now: the game may have saved since, and a save
        // opened from the command line had no list yet.
        chooser.files = FindSaveFiles(app.save_folder);
        stage = Stage::Chooser;
        break;
      case Stage::Chooser: stage = ChooseAndOpen(app, chooser); break;
      case Stage::Menu: stage = ToStage(MainMenu(app)); break;
      case Stage::Exit: break;
    }
  }
  app.screen.Clear();
  app.file.Close();
}

}  // namespace faithedit

#include "driver/program.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/chooser.h"
#include "driver/file_check.h"
#include "driver/main_menu.h"
#include "driver/open_save.h"
#include "driver/report.h"
#include "driver/restore_road.h"
#include "savefile/platform.h"
#include "ui/frame.h"

namespace faithedit {
namespace {

enum class Step { OpenStartFile, StartSequence, Chooser, Menu, Exit };

// The folder of the save files, ending in a separator.
std::string SaveFolderOf(const StartPlace& start) {
  if (start.kind == StartPlace::Kind::GameFolder) return SaveGameFolderOf(start.path);
  const auto name = std::find_if(start.path.rbegin(), start.path.rend(), IsPathSeparator).base();
  return std::string(start.path.begin(), name);
}

// Looks for the save files. When there are none the menu follows, and the
// chooser later offers the names found before.
Step StartSequence(App& app, const StartPlace& start, std::vector<std::string>& names) {
  DrawFrame(app.screen);
  app.save_folder = SaveFolderOf(start);
  std::optional<std::vector<std::string>> found = ListSaveFiles(app.screen, app.save_folder);
  if (!found) return Step::Menu;
  names = std::move(*found);
  return Step::Chooser;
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
// fails is closed, so that no menu ever works on it.
std::optional<RecordIndex> OpenAndCheck(App& app, const std::string& name) {
  std::optional<RecordIndex> index;
  if (OpenUnderNet(app, name)) index = CheckOpenFile(app);
  if (!index) {
    app.file.Close();
    app.save_path.clear();
  }
  return index;
}

// The file named on the command line, opened as the chooser opens a file; one
// that fails sends the user to the chooser of its folder.
Step OpenStartFile(App& app, const StartPlace& start) {
  DrawFrame(app.screen);
  app.save_folder = SaveFolderOf(start);
  std::optional<RecordIndex> index = OpenAndCheck(app, start.path.substr(app.save_folder.size()));
  if (!index) return Step::StartSequence;
  app.index = *index;
  return Step::Menu;
}

Step ChooseAndOpen(App& app, const std::vector<std::string>& names) {
  app.file.Close();
  const std::optional<SaveChoice> choice = ChooseSaveFile(app.screen, names);
  if (!choice) return Step::Exit;
  if (choice->action == SaveChoice::Action::RestoreBackup) {
    RestoreRoad(app, choice->name);
    return Step::Chooser;
  }
  std::optional<RecordIndex> index = OpenAndCheck(app, choice->name);
  if (!index) return Step::Chooser;
  app.index = *index;
  return Step::Menu;
}

Step ToStep(MenuExit exit) {
  switch (exit) {
    case MenuExit::Chooser: return Step::Chooser;
    case MenuExit::StartSequence: return Step::StartSequence;
    case MenuExit::Exit: break;
  }
  return Step::Exit;
}

}  // namespace

StartPlace CurrentGameFolder() {
  return {StartPlace::Kind::GameFolder, CurrentFolder()};
}

void RunProgram(App& app, const StartPlace& start) {
  std::vector<std::string> names;  // the save files found last
  Step step = start.kind == StartPlace::Kind::SaveFile ? Step::OpenStartFile : Step::StartSequence;
  while (step != Step::Exit) {
    switch (step) {
      case Step::OpenStartFile: step = OpenStartFile(app, start); break;
      case Step::StartSequence: step = StartSequence(app, start, names); break;
      case Step::Chooser: step = ChooseAndOpen(app, names); break;
      case Step::Menu: step = ToStep(MainMenu(app)); break;
      case Step::Exit: break;
    }
  }
  app.screen.Clear();
  app.file.Close();
}

}  // namespace faithedit

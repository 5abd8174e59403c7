#include "driver/program.h"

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
#include "ui/frame.h"

namespace faithedit {
namespace {

enum class Step { StartSequence, Chooser, Menu, Exit };

// Looks for the save files. When there are none the menu follows, and the
// chooser later offers the names found before.
Step StartSequence(App& app, std::vector<std::string>& names) {
  DrawFrame(app.screen);
  SaveFolder folder = ListSaveFiles(app.screen);
  app.save_folder = std::move(folder.path);
  if (!folder.names) return Step::Menu;
  names = std::move(*folder.names);
  return Step::Chooser;
}

// Opens the chosen file and checks it; none sends the user back to the
// chooser.
std::optional<RecordIndex> OpenAndCheck(App& app, const std::string& name) {
  if (!OpenUnderNet(app, name)) return std::nullopt;
  try {
    return CheckFileStructure(app.screen, app.file);
  } catch (const FileError& e) {
    ReportFileError(app.screen, e);
    return std::nullopt;
  }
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

void RunProgram(App& app) {
  std::vector<std::string> names;  // the save files found last
  Step step = Step::StartSequence;
  while (step != Step::Exit) {
    switch (step) {
      case Step::StartSequence: step = StartSequence(app, names); break;
      case Step::Chooser: step = ChooseAndOpen(app, names); break;
      case Step::Menu: step = ToStep(MainMenu(app)); break;
      case Step::Exit: break;
    }
  }
  app.screen.Clear();
  app.file.Close();
}

}  // namespace faithedit

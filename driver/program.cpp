#include "driver/program.h"

#include "driver/chooser.h"
#include "driver/main_menu.h"
#include "driver/report.h"
#include "savefile/structure_check.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

enum class Step { StartSequence, Chooser, Menu, Exit };

// Opens the chosen file and checks it; false sends the user back to the
// chooser.
bool OpenAndCheck(Session& s, const std::string& name) {
  s.SaveFilePath = s.SaveFolderPath + name;
  const std::string reason = s.File.Open(s.SaveFilePath);
  if (!reason.empty()) {
    ClearStatusArea(s);
    PrintAt(s, 22, 1, "Cannot open " + name + " for reading and writing.");
    PrintAt(s, 23, 1, reason);
    PressAnyKey(s, 24, 1);
    return false;
  }
  try {
    return CheckStructure(s);
  } catch (const FileError& e) {
    ReportFileError(s, e);
    return false;
  }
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

void RunProgram(Session& s) {
  s.ScreenColors = ScreenColorsRecord{7, 0, 11, 0};
  Step step = Step::StartSequence;
  while (step != Step::Exit) {
    switch (step) {
      case Step::StartSequence:
        DrawFrame(s);
        BuildTables(s.tables);
        step = ListSaveFiles(s) ? Step::Chooser : Step::Menu;
        s.MenuSelection = 1;
        break;
      case Step::Chooser: {
        s.File.Close();
        const auto name = ChooseSaveFile(s);
        if (!name) {
          step = Step::Exit;
        } else if (OpenAndCheck(s, *name)) {
          s.MenuSelection = 1;
          step = Step::Menu;
        }
        break;
      }
      case Step::Menu:
        step = ToStep(MainMenu(s));
        break;
      case Step::Exit:
        break;
    }
  }
  ClearScreen(s);
  s.File.Close();
}

}  // namespace faithedit

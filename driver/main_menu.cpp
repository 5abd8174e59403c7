#include "driver/main_menu.h"

#include <array>
#include <string_view>

#include "driver/report.h"
#include "editors/artifact_editor.h"
#include "editors/character_lookup.h"
#include "editors/city_editor.h"
#include "editors/resources_editor.h"
#include "editors/unit_editor.h"
#include "savefile/map_reveal.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

constexpr int kEntryCount = 7;
constexpr int kEntryColumn = 30;
constexpr std::array<std::string_view, kEntryCount + 1> kEntries = {
    "", "Show Map", "Edit Cities", "Edit Resources", "Edit Unit", "Edit Artifacts", "Edit New File", "Exit"};
constexpr int kShowMap = 1, kEditCities = 2, kEditResources = 3, kEditUnit = 4, kEditArtifacts = 5,
              kEditNewFile = 6, kExit = 7;

int EntryRow(int entry) { return entry + 4; }

void DrawMenu(Session& s) {
  DrawFrame(s);
  PrintAt(s, 2, 2, "Editing " + s.SaveFilePath);
  PrintAt(s, 22, 1, "Use up or down arrow to make selection and press <enter>.");
}

void DrawEntries(Session& s) {
  for (int e = 1; e <= kEntryCount; ++e) PrintAt(s, EntryRow(e), kEntryColumn, kEntries[e]);
  PrintHighlighted(s, EntryRow(s.MenuSelection), kEntryColumn, kEntries[s.MenuSelection]);
}

void CharacterNotFound(Session& s) {
  ClearStatusArea(s);
  PrintAt(s, 22, 1, "Could not find character.");
  PressAnyKey(s, 23, 1);
}

void EditUnitRoad(Session& s) {
  FindCharacter(s);
  if (!s.CharacterOffset) return CharacterNotFound(s);
  CheckCharacter(s);
  if (s.StatusFlag == 0) return;
  EditUnit(s);
  if (s.StatusFlag == 1) return;
  SaveUnit(s);
}

void EditArtifactsRoad(Session& s) {
  FindCharacter(s);
  if (!s.CharacterOffset) return CharacterNotFound(s);
  ChooseArtifact(s);
  if (s.StatusFlag == 1) {
    s.StatusFlag = 0;
    return;
  }
  FindArtifact(s);
  if (s.ArtifactMatchCount == 1) {
    s.ArtifactOffset = s.ArtifactMatchOffsets[1];
    ChangeArtifact(s);
    return;
  }
  // These two stand on the frame's bottom line, their key prompt just below.
  ClearStatusArea(s);
  PrintAt(s, 21, 1, s.ArtifactMatchCount > 1 ? "Cannot resolve location." : "Cannot find artifact.");
  PressAnyKey(s, 22, 1);
}

// Runs an entry that works on the open file. Returns false when the file can
// no longer be read or was changed by another program, so the user must
// choose again.
bool RunFileEntry(Session& s, int entry) {
  if (!s.File.IsOpen()) {
    ClearStatusArea(s);
    PrintAt(s, 22, 1, "No save file is open.");
    PressAnyKey(s, 23, 1);
    return true;
  }
  try {
    switch (entry) {
      case kShowMap: RevealMap(s); break;
      case kEditCities: EditCities(s); break;
      case kEditResources: EditResources(s); break;
      case kEditUnit: EditUnitRoad(s); break;
      case kEditArtifacts: EditArtifactsRoad(s); break;
      default: break;
    }
  } catch (const FileError& e) {
    ReportFileError(s, e);
    return e.op() != FileError::Op::Read;
  } catch (const FileChangedElsewhere&) {
    // What was read from it no longer holds: the user opens it afresh.
    ClearStatusArea(s);
    PrintAt(s, 22, 1, "The save file was changed by another program.");
    PressAnyKey(s, 23, 1);
    return false;
  }
  return true;
}

}  // namespace

MenuExit MainMenu(Session& s) {
  DrawMenu(s);
  for (;;) {
    DrawEntries(s);
    const Key key = PollKey(s);
    if (key.IsExtended()) {
      if (key.Code() == scan::Down) s.MenuSelection = s.MenuSelection == kEntryCount ? 1 : s.MenuSelection + 1;
      if (key.Code() == scan::Up) s.MenuSelection = s.MenuSelection == 1 ? kEntryCount : s.MenuSelection - 1;
      continue;
    }
    if (key.IsChar(ch::Esc)) return MenuExit::Chooser;
    if (!key.IsChar(ch::Enter)) return MenuExit::Exit;
    if (s.MenuSelection == kEditNewFile) return MenuExit::StartSequence;
    if (s.MenuSelection == kExit) return MenuExit::Exit;
    if (!RunFileEntry(s, s.MenuSelection)) return MenuExit::Chooser;
    DrawMenu(s);
  }
}

}  // namespace faithedit

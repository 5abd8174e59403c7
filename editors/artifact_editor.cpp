#include "editors/artifact_editor.h"

#include <string>

#include "editors/artifact_list.h"
#include "savefile/records/artifact.h"
#include "ui/dialogs.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

void PrintTitles(Screen& screen, const ArtifactTitles& titles) {
  screen.Print(2, 3, "Active File " + std::string(titles.save_path));
  screen.Print(3, 3, "Active Character " + std::string(titles.character_name));
}

}  // namespace

std::uint8_t ArtifactCodeOfEntry(const Tables& tables, int entry) {
  return ArtifactCode(tables.artifact_numbers[static_cast<std::size_t>(entry)]);
}

std::optional<int> ChooseArtifact(Screen& screen, const Tables& tables, const ArtifactTitles& titles) {
  return RunArtifactList(screen, tables, 1, [&] {
    PrintTitles(screen, titles);
    screen.Print(layout::kStatusTop, 1, "Use arrow keys to hilite choice.");
    screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to select or <ESC> to exit.");
  });
}

bool ChangeArtifact(Screen& screen, SaveFile& file, const Tables& tables, const ArtifactTitles& titles, int choice,
                    Offset place) {
  const std::optional<int> replacement = RunArtifactList(screen, tables, choice, [&] {
    PrintTitles(screen, titles);
    screen.Print(4, 3, "Offset  " + std::to_string(place + 1));
    screen.Print(19, 3, "* Greater Artifacts");
    screen.Print(layout::kStatusTop, 1, tables.artifact_names[static_cast<std::size_t>(choice)] + " found!");
    screen.Print(layout::kStatusTop + 1, 1, "Use arrow keys to hilite choice.");
    screen.Print(layout::kStatusTop + 2, 1, "Press <Enter> to change or <ESC> to exit.");
  });
  if (!replacement) return false;
  if (!Confirm(screen, "Do you want to save the change? (Y/N)")) return false;
  WriteArtifact(file, place, ArtifactCodeOfEntry(tables, *replacement));
  return true;
}

}  // namespace faithedit

#include "editors/artifact_editor.h"

#include <string>

#include "editors/artifact_list.h"
#include "savefile/records/artifact.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/step.h"

namespace faithedit {
namespace {

// The artifact the changer replaces: its entry, and its place in the file.
struct Found {
  int entry;
  Offset place;
};

struct State {
  const Tables& tables;
  ArtifactTitles titles;
  std::optional<Found> found;  // the changer's; none in the chooser
  int entry;                   // the one highlighted
};

void Draw(Screen& screen, const State& s) {
  DrawFrame(screen);
  screen.Print(2, 3, "Active File " + std::string(s.titles.save_path));
  screen.Print(3, 3, "Active Character " + std::string(s.titles.character_name));
  int row = layout::kStatusTop;
  if (s.found) {
    screen.Print(4, 3, "Offset  " + std::to_string(s.found->place + 1));
    screen.Print(19, 3, "* Greater Artifacts");
    screen.Print(row++, 1, s.tables.artifact_names[static_cast<std::size_t>(s.found->entry)] + " found!");
  }
  screen.Print(row, 1, "Use arrow keys to hilite choice.");
  screen.Print(row + 1, 1,
               s.found ? "Press <Enter> to change or <ESC> to exit." : "Press <Enter> to select or <ESC> to exit.");
  DrawArtifactPage(screen, s.tables, s.entry);
}

Step Press(State& s, Key key) {
  if (key.IsChar(ch::Enter)) return Step::Accept;
  if (key.IsChar(ch::Esc)) return Step::Cancel;
  if (const std::optional<int> moved = MoveArtifactEntry(s.entry, key)) s.entry = *moved;
  return Step::Stay;
}

// The entry Enter was pressed on; none after Esc.
std::optional<int> Choose(Screen& screen, State state) {
  Step step = Step::Stay;
  while (step == Step::Stay) {
    Draw(screen, state);
    step = Press(state, screen.Poll());
  }
  if (step == Step::Cancel) return std::nullopt;
  return state.entry;
}

}  // namespace

std::uint8_t ArtifactCodeOfEntry(const Tables& tables, int entry) {
  return ArtifactCode(tables.artifact_numbers[static_cast<std::size_t>(entry)]);
}

std::optional<int> ChooseArtifact(Screen& screen, const Tables& tables, const ArtifactTitles& titles) {
  return Choose(screen, {tables, titles, std::nullopt, 1});
}

Written ChangeArtifact(Screen& screen, SaveFile& file, const Tables& tables, const ArtifactTitles& titles, int choice,
                       Offset place) {
  const std::optional<int> replacement = Choose(screen, {tables, titles, Found{choice, place}, choice});
  if (!replacement || !Confirm(screen, "Do you want to save the change? (Y/N)")) return Written::Nothing;
  WriteArtifact(file, place, ArtifactCodeOfEntry(tables, *replacement));
  return Written::Saved;
}

}  // namespace faithedit

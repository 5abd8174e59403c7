/*
 * Changes the artifact a character carries by showing one list screen twice: first the user picks
 * the artifact carried now, then, once its single place in the save is found, the one to replace
 * it. Both passes share the same drawing and key handling, and State's carried decides which
 * wording appears. kArtifactRoad ties the steps together, and only its write step changes the
 * file. Entries of the sorted list travel between the steps and become stored codes where the file
 * is searched, written or compared.
 */
#include "editors/artifact_editor.h"

#include "editors/artifact_list.h"
#include "savefile/records/artifact.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr KeyUse kKeyUses[] = {
    {"{Up}, {Down}", "move in the list of artifacts, wrapping at either end"},
    {"{Left}, {Right}", "move by a column"},
    {"{Enter}", "pick the artifact the character carries now, then the one to put in its place"},
    {"{Esc}", "leave without changing the artifact"},
    kShowKeys,
};

}  // namespace

// The extern declaration in the header gives this constant external linkage, which constexpr alone
// would not. The false says that the editor has no number fields, so NumberFieldsPart passes it
// over.
constexpr EditorKeys kArtifactKeys = {kKeyUses, false};

namespace {

std::optional<int> RunArtifactScreen(Screen& screen, artifact_editor::State state) {
  if (RunScreen(screen, kArtifactKeys, state, artifact_editor::Draw, artifact_editor::Press) == EditOutcome::Cancel)
    return std::nullopt;
  // The screen worked on this function's own state, so the selection read here is the entry
  // highlighted when Enter was pressed.
  return state.list.Selection();
}

// When the carried artifact is in no place or in more than one.
void ArtifactPlaceUnknown(Screen& screen, const ArtifactPlaces& places) {
  // These two stand on the frame's bottom line, their key prompt just below.
  ClearStatusArea(screen.grid());
  // Called only when the count is not 1, so the second text stands for a count of zero.
  screen.Print(layout::kFrameBottom, 1, places.count > 1 ? "Cannot resolve location." : "Cannot find artifact.");
  PressAnyKey(screen, layout::kFrameBottom + 1, 1);
}

}  // namespace

namespace artifact_editor {

void Draw(const State& s, Grid& grid) {
  DrawFrame(grid);
  grid.Print(2, 3, "Active File " + std::string(s.titles.save_path));
  grid.Print(3, 3, "Active Character " + std::string(s.titles.character_name));
  // The line on the found artifact pushes the two prompts down: they start at kStatusTop in the
  // chooser and one row lower in the changer.
  int row = layout::kStatusTop;
  if (s.carried) {
    grid.Print(4, 3, s.carried->found_at);
    grid.Print(19, 3, "* Greater Artifacts");
    grid.Print(row++, 1, s.tables.artifact_names[s.carried->entry] + " found!");
  }
  grid.Print(row, 1, "Use arrow keys to hilite choice.");
  grid.Print(row + 1, 1,
             s.carried ? "Press <Enter> to change or <ESC> to exit." : "Press <Enter> to select or <ESC> to exit.");
  DrawArtifactPage(grid, s.tables, s.list);
}

EditOutcome Press(State& s, Key key) {
  if (key.IsChar(ch::Enter)) return EditOutcome::Accept;
  if (key.IsChar(ch::Esc)) return EditOutcome::Cancel;
  // Whether the key moved anything is ignored, so keys other than the arrows leave the screen as
  // it is.
  MoveArtifactEntry(s.list, key);
  return EditOutcome::Stay;
}

}  // namespace artifact_editor

std::uint8_t ArtifactCodeOfEntry(const Tables& tables, int entry) {
  return ArtifactCode(tables.artifact_numbers[entry]);
}

std::optional<int> ChooseArtifact(Screen& screen, const Tables& tables, const ArtifactTitles& titles) {
  return RunArtifactScreen(screen, {tables, titles, std::nullopt, ArtifactList(0)});
}

// The place is told counted from 1.
std::optional<int> ChangeArtifact(Screen& screen, const Tables& tables, const ArtifactTitles& titles, int carried,
                                  Offset place) {
  // The file counts places from 0, the user from 1: place 499 is shown as "Offset  500".
  artifact_editor::Carried found{carried, "Offset  " + std::to_string(place + 1)};
  // The list opens on the carried artifact, so Enter pressed at once returns the same entry, which
  // the road's last step reports as no difference.
  return RunArtifactScreen(screen, {tables, titles, std::move(found), ArtifactList(carried)});
}

const RoadSteps<FoundArtifact, int> kArtifactRoad{
    [](const RoadContext& c) -> std::optional<FoundArtifact> {
      std::optional<Character> character = FindCharacterToEdit(c);
      if (!character) return std::nullopt;
      const std::optional<int> carried = ChooseArtifact(c.screen, c.tables, {c.save_path, character->name});
      if (!carried) return std::nullopt;
      const ArtifactPlaces places = FindArtifact(c.file, character->offset, ArtifactCodeOfEntry(c.tables, *carried));
      // The code is a single byte that may turn up more than once. With several matches nothing
      // tells which is the artifact, and writing to one of them could change an unrelated byte, so
      // the road goes on only with exactly one.
      if (places.count != 1) {
        ArtifactPlaceUnknown(c.screen, places);
        return std::nullopt;
      }
      return FoundArtifact{std::move(*character), *carried, places.offsets[0]};
    },
    [](const RoadContext& c, const FoundArtifact& found) {
      return ChangeArtifact(c.screen, c.tables, {c.save_path, found.character.name}, found.carried, found.place);
    },
    "Do you want to save the change? (Y/N)",
    [](const RoadContext& c, const FoundArtifact& found, const int& replacement) {
      WriteArtifact(c.file, found.place, ArtifactCodeOfEntry(c.tables, replacement));
      return Written::Saved;
    },
    [](const RoadContext& c, const FoundArtifact& found, const int& replacement) {
      const std::int32_t carried = ArtifactCodeOfEntry(c.tables, found.carried);
      const std::int32_t code = ArtifactCodeOfEntry(c.tables, replacement);
      // Codes are compared, not entries, because the code is what the file holds; an empty list
      // means that the save would stay the same.
      if (carried == code) return std::vector<FieldDifference>{};
      return std::vector<FieldDifference>{
          {Field::Artifact, 0, 0, found.character.name, found.place, carried, code, 0}};
    },
};

}  // namespace faithedit

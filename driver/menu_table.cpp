#include "driver/menu_table.h"

#include <optional>

#include "editors/artifact_editor.h"
#include "editors/character_lookup.h"
#include "editors/city_editor.h"
#include "editors/resources_editor.h"
#include "editors/show_map.h"
#include "editors/unit_editor.h"
#include "savefile/records/artifact.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

// Also after the user cancelled the prompt or named a character that may not
// be edited.
std::optional<Character> FindCharacterOrSay(App& app) {
  std::optional<Character> character = FindCharacter(app.screen, app.file, app.index);
  if (!character) Notice(app.screen, "Could not find character.");
  return character;
}

// When the carried artifact is in no place or in more than one.
void ArtifactPlaceUnknown(Screen& screen, const ArtifactPlaces& places) {
  // These two stand on the frame's bottom line, their key prompt just below.
  ClearStatusArea(screen);
  screen.Print(layout::kFrameBottom, 1, places.count > 1 ? "Cannot resolve location." : "Cannot find artifact.");
  PressAnyKey(screen, layout::kFrameBottom + 1, 1);
}

constexpr MenuEntry kEntries[] = {
    {"Show Map", ShowMapRoad},
    {"Edit Cities", EditCitiesRoad},
    {"Edit Resources", EditResourcesRoad},
    {"Edit Unit", EditUnitRoad},
    {"Edit Artifacts", EditArtifactsRoad},
    {"Edit New File", nullptr, MenuExit::StartSequence},
    {"Exit", nullptr, MenuExit::Exit},
};

}  // namespace

std::span<const MenuEntry> MenuEntries() { return kEntries; }

Written ShowMapRoad(App& app) { return ShowMap(app.screen, app.file, app.index); }

Written EditCitiesRoad(App& app) {
  return EditCities(app.screen, app.file, app.index, app.tables, app.save_path);
}

Written EditResourcesRoad(App& app) { return EditResources(app.screen, app.file, app.index, app.save_path); }

Written EditUnitRoad(App& app) {
  const std::optional<Character> character = FindCharacterOrSay(app);
  if (!character) return Written::Nothing;
  const std::optional<Unit> unit = CheckCharacter(app.screen, app.file, app.tables, character->offset);
  if (!unit) return Written::Nothing;
  const std::optional<Unit> edited = EditUnit(app.screen, app.tables, app.save_path, *character, *unit);
  if (!edited) return Written::Nothing;
  return SaveUnit(app.screen, app.file, app.tables, character->offset, *edited);
}

Written EditArtifactsRoad(App& app) {
  const std::optional<Character> character = FindCharacterOrSay(app);
  if (!character) return Written::Nothing;
  const ArtifactTitles titles{app.save_path, character->name};
  const std::optional<int> carried = ChooseArtifact(app.screen, app.tables, titles);
  if (!carried) return Written::Nothing;
  const ArtifactPlaces places = FindArtifact(app.file, character->offset, ArtifactCodeOfEntry(app.tables, *carried));
  if (places.count != 1) {
    ArtifactPlaceUnknown(app.screen, places);
    return Written::Nothing;
  }
  return ChangeArtifact(app.screen, app.file, app.tables, titles, *carried, places.offsets[0]);
}

}  // namespace faithedit

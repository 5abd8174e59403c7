#pragma once
// The artifact editor: the artifact a character carries now, then the one to
// put in its place.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editors/character_lookup.h"
#include "editors/road.h"
#include "ui/grid.h"
#include "ui/key.h"
#include "ui/key_help.h"
#include "ui/paged_list.h"
#include "ui/run_screen.h"
#include "ui/screen.h"

namespace faithedit {

// The title lines both artifact screens show.
struct ArtifactTitles {
  std::string_view save_path;
  std::string_view character_name;
};

// The code the save file stores for the artifact at entry of the sorted list.
std::uint8_t ArtifactCodeOfEntry(const Tables& tables, int entry);

namespace artifact_editor {

// The changer's artifact found: its entry, and the line that tells where
// it was found.
struct Carried {
  int entry;
  std::string found_at;
};

// The list of both screens; the changer's carried artifact, none in the
// chooser.
struct State {
  const Tables& tables;
  ArtifactTitles titles;
  std::optional<Carried> carried;
  PagedList list;
};

void Draw(const State& state, Grid& grid);
// The arrows move through the list; Enter accepts the highlighted entry, Esc
// cancels.
EditOutcome Press(State& state, Key key);

}  // namespace artifact_editor

// The entry of the sorted artifact list that the user says the character
// carries; none after Esc.
std::optional<int> ChooseArtifact(Screen& screen, const Tables& tables, const ArtifactTitles& titles);
// The entry the user picks to replace carried, found at place; none after
// Esc.
std::optional<int> ChangeArtifact(Screen& screen, const Tables& tables, const ArtifactTitles& titles, int carried,
                                  Offset place);

// The character, the entry of the artifact it carries and the one place
// that holds it.
struct FoundArtifact {
  Character character;
  int carried;
  Offset place;
};

extern const RoadSteps<FoundArtifact, int> kArtifactRoad;
// Its keys, as F1 and the documents show them.
extern const EditorKeys kArtifactKeys;

}  // namespace faithedit

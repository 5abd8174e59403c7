#pragma once
// The artifact editor: the artifact a character carries now, then the one to
// put in its place.
#include <cstdint>
#include <optional>
#include <string_view>

#include "editors/character_lookup.h"
#include "editors/written.h"

namespace faithedit {

// The title lines both artifact screens show.
struct ArtifactTitles {
  std::string_view save_path;
  std::string_view character_name;
};

// The code the save file stores for the artifact at entry of the sorted list.
std::uint8_t ArtifactCodeOfEntry(const Tables& tables, int entry);

// The entry of the sorted artifact list that the user says the character
// carries; none after Esc.
std::optional<int> ChooseArtifact(Screen& screen, const Tables& tables, const ArtifactTitles& titles);
// Lets the user pick the new artifact for the place found for entry choice,
// and writes its code there after the question: Saved after a confirmed
// change.
Written ChangeArtifact(Screen& screen, SaveFile& file, const Tables& tables, const ArtifactTitles& titles, int choice,
                       Offset place);

}  // namespace faithedit

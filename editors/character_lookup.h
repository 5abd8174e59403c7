#pragma once
// Naming a character and finding it in the save file: the prompt, the search
// for the name, and the check that the bytes before it are a unit record.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/name_list.h"
#include "editors/road.h"
#include "savefile/record_index.h"
#include "savefile/records/unit.h"
#include "savefile/save_file.h"
#include "tables/tables.h"
#include "ui/grid.h"
#include "ui/key.h"
#include "ui/run_screen.h"
#include "ui/screen.h"

namespace faithedit {

// A character found by its name.
struct Character {
  std::string name;
  Offset offset;  // of the name's first byte
};

// A unit as the unit editor shows it: faith and class as indexes of the
// tables, the numbers as read.
struct Unit {
  int faith = 0;
  int klass = 0;
  std::int32_t experience = 0;
  std::int16_t hit_points = 0;
  friend bool operator==(const Unit&, const Unit&) = default;
};

// The unit a record holds; none when its class code is no class of the
// tables.
std::optional<Unit> UnitOfRecord(const Tables& tables, const UnitRecord& record);

// The characters of the open save as the list of names shows them.
using NameFinder = std::function<std::vector<ListedName>()>;

namespace name_prompt {

// The name typed so far: typed characters enter at the right end of the
// field and the text moves left.
struct State {
  State();
  std::string field;
  // The save's characters, found when Down first opens their list, and the
  // list while it stands over the prompt.
  std::optional<std::vector<ListedName>> names;
  std::optional<name_list::State> list;
  // Until the prompt ends, its free row tells of the list.
  bool waiting = true;
};

void Draw(const State& state, Grid& grid);
// Enter accepts, X or x cancels; Backspace takes the last character back.
// Down opens the list of names: there a name taken fills the field as if it
// had been typed and accepts it, and Esc goes back to the field as it was.
EditOutcome Press(State& state, Key key, const NameFinder& find_names);

}  // namespace name_prompt

// The name typed at the prompt or taken from the list of the names that
// find_names gives, blanks trimmed; empty after X or x.
std::string PromptCharacterName(Screen& screen, const NameFinder& find_names);
// Prompts for a name and searches for it. None when the user cancelled, the
// name is refused (after its message) or it was not found.
std::optional<Character> FindCharacter(Screen& screen, SaveFile& file, const RecordIndex& index, const Tables& tables);
// FindCharacter as the roads of a named character find it: "Could not find
// character." after a none, the prompt cancelled or the name refused too.
std::optional<Character> FindCharacterToEdit(const RoadContext& context);
// The unit whose record ends before the name at name; none after its message
// when the class code there is no class of the tables.
std::optional<Unit> CheckCharacter(Screen& screen, SaveFile& file, const Tables& tables, Offset name);

}  // namespace faithedit

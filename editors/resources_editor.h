#pragma once
// The resources editor: finds the player's counters after the "LS_PLR" tag and
// lets the user change Ale, Fame, Gold and Crystals.
#include <array>
#include <optional>
#include <string_view>

#include "editors/road.h"
#include "savefile/records/counters.h"
#include "tables/tables.h"
#include "ui/grid.h"
#include "ui/key.h"
#include "ui/key_help.h"
#include "ui/number_field.h"
#include "ui/run_screen.h"
#include "ui/screen.h"

namespace faithedit {

static_assert(kCounterNames.size() == kCounterCount, "the tables name every counter");

namespace resources_editor {

// The counters, one of them in its number field; no field once the screen
// has ended.
struct State {
  State(std::string_view save_path, const Counters& counters);

  std::string_view save_path;
  Counters counters;
  int selected = 0;
  std::optional<NumberField> field;
};

void Draw(const State& state, Grid& grid);
// Up and Down move to the counter above or below, around the four; Enter or
// S accepts, Esc cancels.
EditOutcome Press(State& state, Key key);

}  // namespace resources_editor

// The counters edited on the screen; none after Esc.
std::optional<Counters> EditCounters(Screen& screen, std::string_view save_path, const Counters& counters);

// The counters and the name they hang on.
struct FoundCounters {
  Offset name;
  Counters counters;
};

extern const RoadSteps<FoundCounters, Counters> kResourcesRoad;
// Its keys, as F1 and the documents show them.
extern const EditorKeys kResourcesKeys;

}  // namespace faithedit

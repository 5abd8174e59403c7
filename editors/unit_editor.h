#pragma once
// The unit editor: a found character's faith, class, experience and hit points.
#include <optional>
#include <string_view>

#include "editors/character_lookup.h"
#include "editors/road.h"
#include "ui/grid.h"
#include "ui/key.h"
#include "ui/key_help.h"
#include "ui/number_field.h"
#include "ui/run_screen.h"
#include "ui/screen.h"

namespace faithedit {

namespace unit_editor {

// The four fields, a ring in this order.
enum class UnitField { Faiths, Class, Experience, HitPoints };

// The unit as read, which the top lines keep, and the values being chosen;
// in Experience and Current HPs the number field; no field once the screen
// has ended.
struct State {
  State(const Tables& tables, std::string_view save_path, std::string_view character_name, const Unit& unit);

  const Tables& tables;
  std::string_view save_path;
  std::string_view character_name;
  Unit read;
  Unit unit;
  UnitField active = UnitField::Faiths;
  std::optional<NumberField> field;
};

void Draw(const State& state, Grid& grid);
// Left and Right move around the fields; in Faiths and Class, Up and Down
// move through the list. Enter, or S in a number field, accepts; Esc
// cancels.
EditOutcome Press(State& state, Key key);

}  // namespace unit_editor

// Shows the unit as read and lets the user choose new values: the choice when
// the user asks to save; none after Esc.
std::optional<Unit> EditUnit(Screen& screen, const Tables& tables, std::string_view save_path,
                             std::string_view character_name, const Unit& unit);

// The character and the unit its record holds.
struct FoundUnit {
  Character character;
  Unit unit;
};

extern const RoadSteps<FoundUnit, Unit> kUnitRoad;
// Its keys, as F1 and the documents show them.
extern const EditorKeys kUnitKeys;

}  // namespace faithedit

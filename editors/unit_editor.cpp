#include "editors/unit_editor.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "savefile/layouts/unit.h"
#include "savefile/records/unit.h"
#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr KeyUse kKeyUses[] = {
    {"{Left}, {Right}", "move between Faiths, Class, Experience and Current HPs"},
    {"{Up}, {Down}", "choose a faith or a class"},
    {"{Enter}", "save; in Experience and Current HPs {S} and {s} save too"},
    {"{Esc}", "leave without saving"},
    kShowKeys,
};

}  // namespace

constexpr EditorKeys kUnitKeys = {kKeyUses, true};

namespace {

using namespace unit_editor;

constexpr int kFieldCount = 4;

UnitField Next(UnitField field, int step) {
  return static_cast<UnitField>(Cycle(static_cast<int>(field), step, kFieldCount));
}

constexpr int kTitleColumn = 5;
constexpr int kTitleValueColumn = 25;
constexpr int kHeadingRow = 9;
constexpr int kListTopRow = 11;  // item i, from 0, stands on row 11 + i
constexpr int kFaithColumn = 10;
constexpr int kClassColumn = 25;
constexpr int kValueRow = 11;
constexpr int kExperienceColumn = 47;
constexpr int kHitPointsColumn = 65;
constexpr int kExperienceWidth = 5;
constexpr int kHitPointsWidth = 3;
constexpr std::int32_t kMaxExperience = 32000;
constexpr std::int32_t kMaxHitPoints = 255;
// The class list shares row 11 with the Experience marker at column 46.
constexpr std::size_t kClassRoomOnValueRow = kExperienceColumn - 1 - kClassColumn;
// In the two list fields the selected class stands highlighted with this
// many blanks after its name.
constexpr std::size_t kClassHighlightBlanks = 10;

bool InList(const State& s) { return s.active == UnitField::Faiths || s.active == UnitField::Class; }

const std::string& FaithName(const State& s, int f) { return s.tables.faith_names[f]; }
const std::string& ClassName(const State& s, int f, int k) { return s.tables.class_names[f][k]; }

// The number field of the active field, when it is Experience or Current HPs.
std::optional<NumberField> FieldOf(const State& s) {
  switch (s.active) {
    case UnitField::Experience:
      return NumberField({kValueRow, kExperienceColumn, kExperienceWidth, 0, kMaxExperience}, s.unit.experience);
    case UnitField::HitPoints:
      return NumberField({kValueRow, kHitPointsColumn, kHitPointsWidth, 0, kMaxHitPoints}, s.unit.hit_points);
    case UnitField::Faiths:
    case UnitField::Class: break;
  }
  return std::nullopt;
}

// A class of the selected faith as its list shows it, blanks after it; on
// the value row it stops short of the Experience marker.
std::string ClassText(const State& s, int k, std::size_t blanks) {
  std::string text = ClassName(s, s.unit.faith, k) + std::string(blanks, ' ');
  if (kListTopRow + k == kValueRow && text.size() > kClassRoomOnValueRow) text.resize(kClassRoomOnValueRow);
  return text;
}

void DrawTop(Grid& grid, const State& s) {
  grid.Print(2, kTitleColumn, "File Name:");
  grid.Print(2, kTitleValueColumn, s.save_path);
  grid.Print(3, kTitleColumn, "Character Name:");
  grid.Print(3, kTitleValueColumn, s.character_name);
  grid.Print(4, kTitleColumn, "Faith:");
  grid.Print(4, kTitleValueColumn, FaithName(s, s.read.faith));
  grid.Print(5, kTitleColumn, "Character Class:");
  grid.Print(5, kTitleValueColumn, ClassName(s, s.read.faith, s.read.klass));
  grid.Print(kHeadingRow, kFaithColumn, "Faiths");
  grid.Print(kHeadingRow, kClassColumn, "Class");
  grid.Print(kHeadingRow, kExperienceColumn, "Experience");
  grid.Print(kHeadingRow, kHitPointsColumn, "Current HPs");
}

struct Place {
  int row;
  int col;
};

// Where the one ">" marker stands: in front of the active field.
Place MarkerPlace(const State& s) {
  switch (s.active) {
    case UnitField::Faiths: return {kListTopRow + s.unit.faith, kFaithColumn - 1};
    case UnitField::Class: return {kListTopRow + s.unit.klass, kClassColumn - 1};
    case UnitField::Experience: return {kValueRow, kExperienceColumn - 1};
    case UnitField::HitPoints: break;
  }
  return {kValueRow, kHitPointsColumn - 1};
}

// A key in the Faiths or Class field.
EditOutcome PressInList(State& s, Key k) {
  if (k.IsChar(ch::Enter)) return EditOutcome::Accept;
  if (k.IsChar(ch::Esc)) return EditOutcome::Cancel;
  if (k.IsScan(scan::Up) || k.IsScan(scan::Down)) {
    const int step = k.IsScan(scan::Up) ? -1 : 1;
    if (s.active == UnitField::Faiths) {
      s.unit.faith = Cycle(s.unit.faith, step, kFaithCount);
    } else {
      s.unit.klass = Cycle(s.unit.klass, step, kClassCount);
    }
  } else if (k.IsScan(scan::Left) || k.IsScan(scan::Right)) {
    s.active = Next(s.active, k.IsScan(scan::Left) ? -1 : 1);
    s.field = FieldOf(s);
  }
  return EditOutcome::Stay;
}

// How the Experience or Current HPs field was left. After an Esc that a
// crossed bound kept in the field, Left and Right still move to the next
// field, where the Esc no longer counts; any other key, Enter and S too,
// leaves without saving.
EditOutcome Leave(State& s, FieldExit exit) {
  switch (exit.key) {
    case FieldExitKey::Right: s.active = Next(s.active, 1); return EditOutcome::Stay;
    case FieldExitKey::Left: s.active = Next(s.active, -1); return EditOutcome::Stay;
    case FieldExitKey::Save: return exit.esc_pressed ? EditOutcome::Cancel : EditOutcome::Accept;
    default: return exit.esc_pressed ? EditOutcome::Cancel : EditOutcome::Stay;
  }
}

}  // namespace

namespace unit_editor {

State::State(const Tables& t, std::string_view path, std::string_view name, const Unit& values)
    : tables(t), save_path(path), character_name(name), read(values), unit(values) {}

void Draw(const State& s, Grid& grid) {
  DrawFrame(grid);
  DrawTop(grid, s);
  for (int f = 0; f < kFaithCount; ++f) grid.Print(kListTopRow + f, kFaithColumn, FaithName(s, f));
  for (int k = 0; k < kClassCount; ++k) grid.Print(kListTopRow + k, kClassColumn, ClassText(s, k, 0));
  grid.Print(kListTopRow + s.unit.faith, kFaithColumn, FaithName(s, s.unit.faith), Style::Highlight);
  grid.Print(kListTopRow + s.unit.klass, kClassColumn,
             ClassText(s, s.unit.klass, InList(s) ? kClassHighlightBlanks : 0), Style::Highlight);
  // A value as read may be wider than its field: shown whole, ending where
  // the field ends, under the marker.
  PrintRight(grid, kValueRow, kExperienceColumn + kExperienceWidth, s.unit.experience);
  PrintRight(grid, kValueRow, kHitPointsColumn + kHitPointsWidth, s.unit.hit_points);
  const Place marker = MarkerPlace(s);
  grid.Print(marker.row, marker.col, ">", Style::Highlight);
  grid.Print(layout::kStatusTop, 1, "Use up, down, right, and left arrorws to select fields.");
  grid.Print(layout::kStatusTop + 1, 1, "Press <Enter> to save or <ESC> to exit.");
  if (s.field) s.field->Draw(grid);
}

EditOutcome Press(State& s, Key key) {
  if (!s.field) return PressInList(s, key);
  const std::optional<FieldExit> exit = s.field->Press(key);
  if (!exit) return EditOutcome::Stay;
  if (s.active == UnitField::Experience) {
    s.unit.experience = s.field->Value();
  } else {
    s.unit.hit_points = static_cast<std::int16_t>(s.field->Value());
  }
  const EditOutcome outcome = Leave(s, *exit);
  s.field = outcome == EditOutcome::Stay ? FieldOf(s) : std::nullopt;
  return outcome;
}

}  // namespace unit_editor

std::optional<Unit> EditUnit(Screen& screen, const Tables& tables, std::string_view save_path,
                             std::string_view character_name, const Unit& unit) {
  unit_editor::State state(tables, save_path, character_name, unit);
  if (RunScreen(screen, kUnitKeys, state, unit_editor::Draw, unit_editor::Press) == EditOutcome::Cancel)
    return std::nullopt;
  return state.unit;
}

namespace {

// The record's fields as the unit editor's choice writes them.
UnitRecord RecordOf(const Tables& tables, const Unit& unit) {
  return {static_cast<std::uint8_t>(tables.class_codes[unit.faith][unit.klass]),
          static_cast<std::int16_t>(unit.experience), static_cast<std::uint8_t>(unit.hit_points)};
}

}  // namespace

const RoadSteps<FoundUnit, Unit> kUnitRoad{
    [](const RoadContext& c) -> std::optional<FoundUnit> {
      std::optional<Character> character = FindCharacterToEdit(c);
      if (!character) return std::nullopt;
      const std::optional<Unit> unit = CheckCharacter(c.screen, c.file, c.tables, character->offset);
      if (!unit) return std::nullopt;
      return FoundUnit{std::move(*character), *unit};
    },
    [](const RoadContext& c, const FoundUnit& found) {
      return EditUnit(c.screen, c.tables, c.save_path, found.character.name, found.unit);
    },
    "Are you sure you want to save? (Y/N)",
    [](const RoadContext& c, const FoundUnit& found, const Unit& unit) {
      WriteUnit(c.file, found.character.offset, RecordOf(c.tables, unit));
      c.screen.Print(layout::kStatusTop + 1, 1, "Not all changes will take place until after first battle.");
      PressAnyKey(c.screen, layout::kStatusTop + 2, 1);
      return Written::SavedAndTold;
    },
    // In file order, as a comparison finds them.
    [](const RoadContext& c, const FoundUnit& found, const Unit& unit) {
      const UnitRecord a = RecordOf(c.tables, found.unit);
      const UnitRecord b = RecordOf(c.tables, unit);
      const std::string& name = found.character.name;
      const Offset n = found.character.offset;
      std::vector<FieldDifference> differences;
      if (a.class_code != b.class_code)
        differences.push_back({Field::UnitClass, 0, 0, name, n + unit_layout::kClassCodeAt, a.class_code, b.class_code, 0});
      if (a.hit_points != b.hit_points)
        differences.push_back(
            {Field::UnitHitPoints, 0, 0, name, n + unit_layout::kHitPointsAt, a.hit_points, b.hit_points, 0});
      if (a.experience != b.experience)
        differences.push_back(
            {Field::UnitExperience, 0, 0, name, n + unit_layout::kExperienceAt, a.experience, b.experience, 0});
      return differences;
    },
};

}  // namespace faithedit

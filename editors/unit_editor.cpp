#include "editors/unit_editor.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "savefile/records/unit.h"
#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/key.h"
#include "ui/layout.h"
#include "ui/number_field.h"
#include "ui/step.h"

namespace faithedit {
namespace {

// The four fields form a ring in this order.
enum class Field { Faiths, Class, Experience, HitPoints };
constexpr int kFieldCount = 4;

Field Next(Field field, int step) {
  return static_cast<Field>(Cycle(static_cast<int>(field) + 1, step, kFieldCount) - 1);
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

struct State {
  const Tables& tables;
  std::string_view save_path;
  const Character& character;
  Unit read;  // the top lines keep the unit as read
  Unit unit;  // the values being chosen
  Field active = Field::Faiths;
};

bool InList(const State& s) { return s.active == Field::Faiths || s.active == Field::Class; }

const std::string& FaithName(const State& s, int f) { return s.tables.faith_names[f]; }
const std::string& ClassName(const State& s, int f, int k) { return s.tables.class_names[f][k]; }

// A class of the selected faith as its list shows it, blanks after it; on
// the value row it stops short of the Experience marker.
std::string ClassText(const State& s, int k, std::size_t blanks) {
  std::string text = ClassName(s, s.unit.faith, k) + std::string(blanks, ' ');
  if (kListTopRow + k == kValueRow && text.size() > kClassRoomOnValueRow) text.resize(kClassRoomOnValueRow);
  return text;
}

void DrawTop(Screen& screen, const State& s) {
  screen.Print(2, kTitleColumn, "File Name:");
  screen.Print(2, kTitleValueColumn, s.save_path);
  screen.Print(3, kTitleColumn, "Character Name:");
  screen.Print(3, kTitleValueColumn, s.character.name);
  screen.Print(4, kTitleColumn, "Faith:");
  screen.Print(4, kTitleValueColumn, FaithName(s, s.read.faith));
  screen.Print(5, kTitleColumn, "Character Class:");
  screen.Print(5, kTitleValueColumn, ClassName(s, s.read.faith, s.read.klass));
  screen.Print(kHeadingRow, kFaithColumn, "Faiths");
  screen.Print(kHeadingRow, kClassColumn, "Class");
  screen.Print(kHeadingRow, kExperienceColumn, "Experience");
  screen.Print(kHeadingRow, kHitPointsColumn, "Current HPs");
}

struct Place {
  int row;
  int col;
};

// Where the one ">" marker stands: in front of the active field.
Place MarkerPlace(const State& s) {
  switch (s.active) {
    case Field::Faiths: return {kListTopRow + s.unit.faith, kFaithColumn - 1};
    case Field::Class: return {kListTopRow + s.unit.klass, kClassColumn - 1};
    case Field::Experience: return {kValueRow, kExperienceColumn - 1};
    case Field::HitPoints: break;
  }
  return {kValueRow, kHitPointsColumn - 1};
}

void Draw(Screen& screen, const State& s) {
  DrawFrame(screen);
  DrawTop(screen, s);
  for (int f = 0; f < kFaithCount; ++f) screen.Print(kListTopRow + f, kFaithColumn, FaithName(s, f));
  for (int k = 0; k < kClassCount; ++k) screen.Print(kListTopRow + k, kClassColumn, ClassText(s, k, 0));
  screen.Print(kListTopRow + s.unit.faith, kFaithColumn, FaithName(s, s.unit.faith), Style::Highlight);
  screen.Print(kListTopRow + s.unit.klass, kClassColumn,
               ClassText(s, s.unit.klass, InList(s) ? kClassHighlightBlanks : 0), Style::Highlight);
  // A value as read may be wider than its field: shown whole, ending where
  // the field ends, under the marker.
  PrintLongRight(screen, kValueRow, kExperienceColumn + kExperienceWidth, s.unit.experience);
  PrintIntegerRight(screen, kValueRow, kHitPointsColumn + kHitPointsWidth, s.unit.hit_points);
  const Place marker = MarkerPlace(s);
  screen.Print(marker.row, marker.col, ">", Style::Highlight);
  screen.Print(layout::kStatusTop, 1, "Use up, down, right, and left arrorws to select fields.");
  screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to save or <ESC> to exit.");
}

// A key in the Faiths or Class field.
Step Press(State& s, Key k) {
  if (k.IsChar(ch::Enter)) return Step::Accept;
  if (k.IsChar(ch::Esc)) return Step::Cancel;
  if (k.IsScan(scan::Up) || k.IsScan(scan::Down)) {
    const int step = k.IsScan(scan::Up) ? -1 : 1;
    if (s.active == Field::Faiths) {
      s.unit.faith = CycleIndex(s.unit.faith, step, kFaithCount);
    } else {
      s.unit.klass = CycleIndex(s.unit.klass, step, kClassCount);
    }
  } else if (k.IsScan(scan::Left) || k.IsScan(scan::Right)) {
    s.active = Next(s.active, k.IsScan(scan::Left) ? -1 : 1);
  }
  return Step::Stay;
}

FieldExit EditField(Screen& screen, State& s) {
  if (s.active == Field::Experience)
    return EditLongField(screen, kValueRow, kExperienceColumn, s.unit.experience, 0, kMaxExperience,
                         kExperienceWidth);
  return EditIntegerField(screen, kValueRow, kHitPointsColumn, s.unit.hit_points, 0, kMaxHitPoints, kHitPointsWidth);
}

// How the Experience or Current HPs field was left. After an Esc that a
// crossed bound kept in the field, Left and Right still move to the next
// field, where the Esc no longer counts; any other key, Enter and S too,
// leaves without saving.
Step Take(State& s, FieldExit exit) {
  switch (exit.key) {
    case FieldKey::Right: s.active = Next(s.active, 1); return Step::Stay;
    case FieldKey::Left: s.active = Next(s.active, -1); return Step::Stay;
    case FieldKey::Save: return exit.esc_pressed ? Step::Cancel : Step::Accept;
    default: return exit.esc_pressed ? Step::Cancel : Step::Stay;
  }
}

}  // namespace

std::optional<Unit> EditUnit(Screen& screen, const Tables& tables, std::string_view save_path,
                             const Character& character, const Unit& unit) {
  State state{tables, save_path, character, unit, unit};
  Step step = Step::Stay;
  while (step == Step::Stay) {
    Draw(screen, state);
    step = InList(state) ? Press(state, screen.Poll()) : Take(state, EditField(screen, state));
  }
  if (step == Step::Cancel) return std::nullopt;
  return state.unit;
}

Written SaveUnit(Screen& screen, SaveFile& file, const Tables& tables, Offset name, const Unit& unit) {
  if (!Confirm(screen, "Are you sure you want to save? (Y/N)")) return Written::Nothing;
  const std::int16_t code = tables.class_codes[unit.faith][unit.klass];
  WriteUnit(file, name,
            {static_cast<std::uint8_t>(code), static_cast<std::int16_t>(unit.experience),
             static_cast<std::uint8_t>(unit.hit_points)});
  screen.Print(layout::kStatusTop + 1, 1, "Not all changes will take place until after first battle.");
  PressAnyKey(screen, layout::kStatusTop + 2, 1);
  return Written::SavedAndTold;
}

}  // namespace faithedit

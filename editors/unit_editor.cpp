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

namespace faithedit {
namespace {

// The four fields form a ring in this order.
enum class Field { Faiths, Class, Experience, HitPoints };
constexpr int kFieldCount = 4;

Field Step(Field field, int step) {
  return static_cast<Field>(Cycle(static_cast<int>(field) + 1, step, kFieldCount) - 1);
}

// How a turn in one field ended.
enum class Outcome { Moved, Save, Cancel };

constexpr int kTitleColumn = 5;
constexpr int kTitleValueColumn = 25;
constexpr int kHeadingRow = 9;
constexpr int kListTopRow = 10;  // item i stands on row 10 + i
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

struct UnitEditor {
  Screen& screen;
  const Tables& tables;
  Unit unit;  // the values being chosen
  int previous_faith;
  int previous_class;
  Field active = Field::Faiths;

  const std::string& FaithName(int f) const { return tables.faith_names[static_cast<std::size_t>(f)]; }
  const std::string& ClassName(int k) const {
    return tables.class_names[static_cast<std::size_t>(unit.faith)][static_cast<std::size_t>(k)];
  }
  // A class name with the blanks that wipe out a longer name of the faith
  // shown before; on the value row they stop short of the Experience marker.
  std::string PaddedClassName(int k) const {
    std::string text = ClassName(k) + std::string(10, ' ');
    if (kListTopRow + k == kValueRow && text.size() > kClassRoomOnValueRow) text.resize(kClassRoomOnValueRow);
    return text;
  }

  // The top lines keep the unit as read, whatever the user chooses below.
  void DrawStatic(std::string_view save_path, const Character& character, const Unit& read) {
    DrawFrame(screen);
    screen.Print(2, kTitleColumn, "File Name:");
    screen.Print(2, kTitleValueColumn, save_path);
    screen.Print(3, kTitleColumn, "Character Name:");
    screen.Print(3, kTitleValueColumn, character.name);
    screen.Print(4, kTitleColumn, "Faith:");
    screen.Print(4, kTitleValueColumn, FaithName(read.faith));
    screen.Print(5, kTitleColumn, "Character Class:");
    screen.Print(5, kTitleValueColumn,
                 tables.class_names[static_cast<std::size_t>(read.faith)][static_cast<std::size_t>(read.klass)]);
    screen.Print(kHeadingRow, kFaithColumn, "Faiths");
    screen.Print(kHeadingRow, kClassColumn, "Class");
    screen.Print(kHeadingRow, kExperienceColumn, "Experience");
    screen.Print(kHeadingRow, kHitPointsColumn, "Current HPs");
    for (int f = 1; f <= kFaithCount; ++f) screen.Print(kListTopRow + f, kFaithColumn, FaithName(f));
  }

  void Redraw() {
    for (int k = 1; k <= kClassCount; ++k) {
      screen.Print(kListTopRow + k, kClassColumn - 1, " ");
      screen.Print(kListTopRow + k, kClassColumn, PaddedClassName(k));
    }
    screen.Print(kListTopRow + previous_faith, kFaithColumn - 1, " ");
    screen.Print(kListTopRow + previous_class, kClassColumn - 1, " ");
    // A value as read may be wider than its field: shown whole, ending where
    // the field ends, over the blanked marker column.
    screen.Print(kValueRow, kExperienceColumn - 1, std::string(kExperienceWidth + 1, ' '));
    screen.Print(kValueRow, kHitPointsColumn - 1, std::string(kHitPointsWidth + 1, ' '));
    PrintLongRight(screen, kValueRow, kExperienceColumn + kExperienceWidth, unit.experience);
    PrintIntegerRight(screen, kValueRow, kHitPointsColumn + kHitPointsWidth, unit.hit_points);
    ClearStatusArea(screen);
    screen.Print(layout::kStatusTop, 1, "Use up, down, right, and left arrorws to select fields.");
    screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to save or <ESC> to exit.");
  }

  // The Faiths and Class fields.
  Outcome ListKeys() {
    if (active == Field::Faiths) {
      screen.Print(kListTopRow + unit.faith, kFaithColumn - 1, ">", Style::Highlight);
      screen.Print(kListTopRow + previous_faith, kFaithColumn, FaithName(previous_faith));
    } else {
      screen.Print(kListTopRow + unit.klass, kClassColumn - 1, ">", Style::Highlight);
    }
    for (;;) {
      screen.Print(kListTopRow + unit.faith, kFaithColumn, FaithName(unit.faith), Style::Highlight);
      screen.Print(kListTopRow + unit.klass, kClassColumn, PaddedClassName(unit.klass), Style::Highlight);
      const Key k = screen.Poll();
      if (k.IsChar(ch::Enter)) return Outcome::Save;
      if (k.IsChar(ch::Esc)) return Outcome::Cancel;
      if (!k.IsExtended()) continue;
      previous_faith = unit.faith;
      previous_class = unit.klass;
      if (k.IsScan(scan::Up) || k.IsScan(scan::Down)) {
        const int step = k.IsScan(scan::Up) ? -1 : 1;
        if (active == Field::Faiths) {
          unit.faith = Cycle(unit.faith, step, kFaithCount);
        } else {
          unit.klass = Cycle(unit.klass, step, kClassCount);
        }
        return Outcome::Moved;
      }
      if (k.IsScan(scan::Left) || k.IsScan(scan::Right)) {
        active = Step(active, k.IsScan(scan::Left) ? -1 : 1);
        return Outcome::Moved;
      }
    }
  }

  // The Experience and Current HPs fields. A cancel that a crossed bound kept
  // in the field still moves on Left and Right and still saves on Enter.
  Outcome NumberField() {
    const bool experience = active == Field::Experience;
    const int column = experience ? kExperienceColumn : kHitPointsColumn;
    for (;;) {
      screen.Print(kValueRow, column - 1, ">", Style::Highlight);
      screen.Print(kListTopRow + unit.klass, kClassColumn, ClassName(unit.klass), Style::Highlight);
      const FieldExit exit =
          experience
              ? EditLongField(screen, kValueRow, column, unit.experience, 0, kMaxExperience, kExperienceWidth)
              : EditIntegerField(screen, kValueRow, column, unit.hit_points, 0, kMaxHitPoints, kHitPointsWidth);
      switch (ExitKey(exit)) {
        case FieldExit::Right: active = Step(active, 1); return Outcome::Moved;
        case FieldExit::Left: active = Step(active, -1); return Outcome::Moved;
        case FieldExit::Save: return Outcome::Save;
        default: break;
      }
      if (IsCancelled(exit)) return Outcome::Cancel;
    }
  }

  std::optional<Unit> Run() {
    for (;;) {
      Redraw();
      const bool in_list = active == Field::Faiths || active == Field::Class;
      const Outcome outcome = in_list ? ListKeys() : NumberField();
      if (outcome == Outcome::Save) return unit;
      if (outcome == Outcome::Cancel) return std::nullopt;
    }
  }
};

}  // namespace

std::optional<Unit> EditUnit(Screen& screen, const Tables& tables, std::string_view save_path,
                             const Character& character, const Unit& unit) {
  UnitEditor editor{screen, tables, unit, unit.faith, unit.klass};
  editor.DrawStatic(save_path, character, unit);
  return editor.Run();
}

void SaveUnit(Screen& screen, SaveFile& file, const Tables& tables, Offset name, const Unit& unit) {
  if (!Confirm(screen, "Are you sure you want to save? (Y/N)")) return;
  const std::int16_t code =
      tables.class_codes[static_cast<std::size_t>(unit.faith)][static_cast<std::size_t>(unit.klass)];
  WriteUnit(file, name,
            {static_cast<std::uint8_t>(code), static_cast<std::int16_t>(unit.experience),
             static_cast<std::uint8_t>(unit.hit_points)});
  screen.Print(layout::kStatusTop + 1, 1, "Not all changes will take place until after first battle.");
  PressAnyKey(screen, layout::kStatusTop + 2, 1);
}

}  // namespace faithedit

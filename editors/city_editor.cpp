#include "editors/city_editor.h"

#include <array>
#include <cstddef>
#include <limits>
#include <string>

#include "savefile/records/cities.h"
#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/number_field.h"
#include "ui/step.h"

namespace faithedit {
namespace {

constexpr std::int16_t kUncappedLevels = 13;  // 4 * 2^13 no longer fits in 16 bits

enum Column { kLevel = 1, kTraining = 2, kFollowers = 3 };
constexpr int kColumnCount = 3;
constexpr int kRowsOf[kColumnCount + 1] = {0, 4, 3, 5};  // [column]
// Each column's values end in the screen column before this one.
constexpr int kCellEnd[kColumnCount + 1] = {0, 25, 41, 75};  // [column]
constexpr int kCityRow = 4;
constexpr int kUnassigned = 1;
constexpr int kHeadingRow = 10;
constexpr int kFirstValueRow = 11;  // screen row of field row r is 11 + r
constexpr int kRowNameColumn = 5;
constexpr int kFollowerNameColumn = 52;

struct Cursor {
  int faith = 0;
  int column = kLevel;
  int row = 1;
};

struct Bounds {
  std::int32_t minimum;
  std::int32_t maximum;
  int width;
};

struct State {
  const Tables& tables;
  std::string_view save_path;
  Cities cities;
  Cursor cursor;
};

const CityRecord& City(const State& s) { return s.cities[s.cursor.faith]; }
CityRecord& City(State& s) { return s.cities[s.cursor.faith]; }

void DrawFixedTexts(Screen& screen) {
  screen.Print(kHeadingRow, 20, "Level");
  screen.Print(kHeadingRow, 33, "Training");
  screen.Print(kHeadingRow, 66, "Followers");
  for (std::size_t i = 0; i < kCityLevelRows.size(); ++i)
    screen.Print(kFirstValueRow + 1 + static_cast<int>(i), kRowNameColumn, kCityLevelRows[i]);
  for (std::size_t i = 0; i < kFollowerRows.size(); ++i)
    screen.Print(kFirstValueRow + 1 + static_cast<int>(i), kFollowerNameColumn, kFollowerRows[i]);
  screen.Print(layout::kStatusTop, 1, "Use <PgUp> and <PgDn> to select faith.");
  screen.Print(layout::kStatusTop + 1, 1, "Use arrow keys to select field.");
  screen.Print(layout::kStatusTop + 2, 1, "Press <ESC> to exit or <S> to save.");
}

// The values of the faith shown; the field under the cursor is left to its
// field editor, which shows it.
void Draw(Screen& screen, const State& s) {
  DrawFrame(screen);
  DrawFixedTexts(screen);
  const CityRecord& city = City(s);
  const int left = layout::kInteriorLeft;
  screen.Print(3, left, "Editing file - " + std::string(s.save_path));
  screen.Print(4, left, "Editing - " + s.tables.faith_names[s.cursor.faith]);
  screen.Print(5, left, "City Name - " + city.name);
  const auto print = [&](int column, int r, auto value) {
    const bool edited = column == s.cursor.column && r == s.cursor.row;
    if (!edited) PrintLongRight(screen, kFirstValueRow + r, kCellEnd[column], value);
  };
  // The record's fields count from 0, the rows from 1.
  for (int r = 1; r <= 4; ++r) print(kLevel, r, city.level[r - 1]);
  for (int r = 1; r <= 3; ++r) print(kTraining, r, city.training[r - 1]);
  for (int r = 1; r <= 5; ++r) print(kFollowers, r, city.followers[r - 1]);
}

Bounds FieldBounds(const State& s) {
  switch (s.cursor.column) {
    case kLevel: return {s.cursor.row == kCityRow ? 1 : 0, 3, 1};
    case kTraining: return {0, 32000, 5};
    default:
      if (s.cursor.row == kUnassigned) return {0, 999, 3};
      return {0, FollowerLimit(City(s).level[kCityLevel]), 2};
  }
}

FieldExit EditField(Screen& screen, State& s) {
  CityRecord& city = City(s);
  const int r = s.cursor.row - 1;
  const int row = kFirstValueRow + s.cursor.row;
  const Bounds b = FieldBounds(s);
  const int col = kCellEnd[s.cursor.column] - b.width;
  switch (s.cursor.column) {
    case kLevel: return EditIntegerField(screen, row, col, city.level[r], b.minimum, b.maximum, b.width);
    case kTraining: return EditLongField(screen, row, col, city.training[r], b.minimum, b.maximum, b.width);
    default: return EditIntegerField(screen, row, col, city.followers[r], b.minimum, b.maximum, b.width);
  }
}

// A lowered city level leaves room for fewer followers; Magistrate keeps its
// count.
void ClampFollowers(CityRecord& city) {
  const std::int16_t limit = FollowerLimit(city.level[kCityLevel]);
  for (std::size_t k = 0; k < 4; ++k)
    if (city.followers[k] > limit) city.followers[k] = limit;
}

void ChangeColumn(Cursor& cursor, int step) {
  cursor.column = Cycle(cursor.column, step, kColumnCount);
  if (cursor.row > kRowsOf[cursor.column]) cursor.row = kRowsOf[cursor.column];
}

// Up and Down wrap within the column; a change of faith keeps column and row.
void Move(Cursor& cursor, FieldKey key) {
  switch (key) {
    case FieldKey::Up: cursor.row = Cycle(cursor.row, -1, kRowsOf[cursor.column]); break;
    case FieldKey::Down: cursor.row = Cycle(cursor.row, 1, kRowsOf[cursor.column]); break;
    case FieldKey::Right: ChangeColumn(cursor, 1); break;
    case FieldKey::Left: ChangeColumn(cursor, -1); break;
    case FieldKey::PageUp: cursor.faith = CycleIndex(cursor.faith, -1, kFaithCount); break;
    case FieldKey::PageDown: cursor.faith = CycleIndex(cursor.faith, 1, kFaithCount); break;
    default: break;
  }
}

// How the field was left. The city level clamps the followers whatever key
// left it; an Esc leaves the editor whatever key then left the field.
Step Take(State& s, FieldExit exit) {
  if (s.cursor.column == kLevel && s.cursor.row == kCityRow) ClampFollowers(City(s));
  if (exit.key == FieldKey::Save) return exit.esc_pressed ? Step::Cancel : Step::Accept;
  if (exit.esc_pressed) return Step::Cancel;
  Move(s.cursor, exit.key);
  return Step::Stay;
}

}  // namespace

std::int16_t FollowerLimit(std::int16_t level) {
  if (level <= 0) return 8;
  if (level >= kUncappedLevels) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(4 << level);
}

Written EditCities(Screen& screen, SaveFile& file, const RecordIndex& index, const Tables& tables,
                   std::string_view save_path) {
  if (!HasAllCityRecords(index, file.FileLength())) {
    Notice(screen, "Cannot find the cities and buildings of all eight faiths.");
    return Written::Nothing;
  }
  State state{tables, save_path, ReadCities(file, index), {}};
  Step step = Step::Stay;
  while (step == Step::Stay) {
    Draw(screen, state);
    step = Take(state, EditField(screen, state));
  }
  if (step == Step::Cancel || !Confirm(screen, "Are you sure you want to save changes? (Y/N)")) return Written::Nothing;
  WriteCities(file, index, state.cities);
  return Written::Saved;
}

}  // namespace faithedit

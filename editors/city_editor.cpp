#include "editors/city_editor.h"

#include <limits>
#include <string>

#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr KeyUse kKeyUses[] = {
    {"{PgUp}, {PgDn}", "change the faith"},
    {"arrows", "move between the Level, Training and Followers fields"},
    {"{S}, {s}, {Enter}", "ask whether to save the values of all eight faiths"},
    {"{Esc}", "leave without saving"},
    kShowKeys,
};

}  // namespace

constexpr EditorKeys kCitiesKeys = {kKeyUses, true};

namespace {

using namespace city_editor;

constexpr std::int16_t kUncappedLevels = 13;  // 4 * 2^13 no longer fits in 16 bits

constexpr int kColumnCount = 3;
constexpr int kRowsOf[kColumnCount] = {4, 3, 5};  // [column]
// Each column's values end in the screen column before this one.
constexpr int kCellEnd[kColumnCount] = {25, 41, 75};  // [column]
constexpr int kCityRow = 3;
constexpr int kUnassigned = 0;
constexpr int kHeadingRow = 10;
constexpr int kFirstValueRow = 12;  // of the fields' first row
constexpr int kRowNameColumn = 5;
constexpr int kFollowerNameColumn = 52;

struct Bounds {
  std::int32_t minimum;
  std::int32_t maximum;
  int width;
};

const CityRecord& City(const State& s) { return s.cities[s.cursor.faith]; }
CityRecord& City(State& s) { return s.cities[s.cursor.faith]; }

std::int32_t Value(const CityRecord& city, int column, int row) {
  switch (column) {
    case kLevel: return city.level[row];
    case kTraining: return city.training[row];
    default: return city.followers[row];
  }
}

void SetValue(CityRecord& city, int column, int row, std::int32_t value) {
  switch (column) {
    case kLevel: city.level[row] = static_cast<std::int16_t>(value); break;
    case kTraining: city.training[row] = value; break;
    default: city.followers[row] = static_cast<std::int16_t>(value); break;
  }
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

NumberField FieldOf(const State& s) {
  const Bounds b = FieldBounds(s);
  return NumberField({kFirstValueRow + s.cursor.row, kCellEnd[s.cursor.column] - b.width, b.width, b.minimum,
                      b.maximum},
                     Value(City(s), s.cursor.column, s.cursor.row));
}

void DrawFixedTexts(Grid& grid) {
  grid.Print(kHeadingRow, 20, "Level");
  grid.Print(kHeadingRow, 33, "Training");
  grid.Print(kHeadingRow, 66, "Followers");
  for (std::size_t i = 0; i < kCityLevelRows.size(); ++i)
    grid.Print(kFirstValueRow + static_cast<int>(i), kRowNameColumn, kCityLevelRows[i]);
  for (std::size_t i = 0; i < kFollowerRows.size(); ++i)
    grid.Print(kFirstValueRow + static_cast<int>(i), kFollowerNameColumn, kFollowerRows[i]);
  grid.Print(layout::kStatusTop, 1, "Use <PgUp> and <PgDn> to select faith.");
  grid.Print(layout::kStatusTop + 1, 1, "Use arrow keys to select field.");
  grid.Print(layout::kStatusTop + 2, 1, "Press <ESC> to exit or <S> to save.");
}

// A lowered city level leaves room for fewer followers; Magistrate keeps its
// count. Whatever key left the city level, the followers are lowered.
void ClampFollowers(const Cursor& cursor, Cities& cities) {
  if (cursor.column != kLevel || cursor.row != kCityRow) return;
  CityRecord& city = cities[cursor.faith];
  const std::int16_t limit = FollowerLimit(city.level[kCityLevel]);
  for (std::size_t k = 0; k < 4; ++k)
    if (city.followers[k] > limit) city.followers[k] = limit;
}

void ChangeColumn(Cursor& cursor, int step) {
  cursor.column = Cycle(cursor.column, step, kColumnCount);
  if (cursor.row >= kRowsOf[cursor.column]) cursor.row = kRowsOf[cursor.column] - 1;
}

// Up and Down wrap within the column; a change of faith keeps column and row.
void Move(Cursor& cursor, FieldExitKey key) {
  switch (key) {
    case FieldExitKey::Up: cursor.row = Cycle(cursor.row, -1, kRowsOf[cursor.column]); break;
    case FieldExitKey::Down: cursor.row = Cycle(cursor.row, 1, kRowsOf[cursor.column]); break;
    case FieldExitKey::Right: ChangeColumn(cursor, 1); break;
    case FieldExitKey::Left: ChangeColumn(cursor, -1); break;
    case FieldExitKey::PageUp: cursor.faith = Cycle(cursor.faith, -1, kFaithCount); break;
    case FieldExitKey::PageDown: cursor.faith = Cycle(cursor.faith, 1, kFaithCount); break;
    default: break;
  }
}

}  // namespace

std::int16_t FollowerLimit(std::int16_t level) {
  if (level <= 0) return 8;
  if (level >= kUncappedLevels) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(4 << level);
}

namespace city_editor {

State::State(const Tables& t, std::string_view path, const Cities& values)
    : tables(t), save_path(path), cities(values), field(FieldOf(*this)) {}

// The values of the faith shown, the one under the cursor in its field.
void Draw(const State& s, Grid& grid) {
  DrawFrame(grid);
  DrawFixedTexts(grid);
  const CityRecord& city = City(s);
  const int left = layout::kInteriorLeft;
  grid.Print(3, left, "Editing file - " + std::string(s.save_path));
  grid.Print(4, left, "Editing - " + s.tables.faith_names[s.cursor.faith]);
  grid.Print(5, left, "City Name - " + city.name);
  for (int column = 0; column < kColumnCount; ++column)
    for (int row = 0; row < kRowsOf[column]; ++row) {
      const bool edited = s.field && column == s.cursor.column && row == s.cursor.row;
      if (!edited) PrintRight(grid, kFirstValueRow + row, kCellEnd[column], Value(city, column, row));
    }
  if (s.field) s.field->Draw(grid);
}

// An Esc leaves the editor whatever key then left the field. The followers
// that a lowered city level leaves no room for show lowered from the next
// key on, so the save question stands over them as they were.
EditOutcome Press(State& s, Key key) {
  const std::optional<FieldExit> exit = s.field->Press(key);
  if (!exit) return EditOutcome::Stay;
  SetValue(City(s), s.cursor.column, s.cursor.row, s.field->Value());
  EditOutcome outcome = EditOutcome::Stay;
  if (exit->key == FieldExitKey::Save) {
    outcome = exit->esc_pressed ? EditOutcome::Cancel : EditOutcome::Accept;
  } else if (exit->esc_pressed) {
    outcome = EditOutcome::Cancel;
  } else {
    ClampFollowers(s.cursor, s.cities);
    Move(s.cursor, exit->key);
  }
  s.field = outcome == EditOutcome::Stay ? std::optional(FieldOf(s)) : std::nullopt;
  return outcome;
}

Cities EditedCities(const State& s) {
  Cities cities = s.cities;
  ClampFollowers(s.cursor, cities);
  return cities;
}

}  // namespace city_editor

std::optional<Cities> EditCities(Screen& screen, const Tables& tables, std::string_view save_path,
                                 const Cities& cities) {
  city_editor::State state(tables, save_path, cities);
  if (RunScreen(screen, kCitiesKeys, state, city_editor::Draw, city_editor::Press) == EditOutcome::Cancel)
    return std::nullopt;
  return city_editor::EditedCities(state);
}

const RoadSteps<Cities, Cities> kCitiesRoad{
    [](const RoadContext& c) -> std::optional<Cities> {
      if (!HasAllCityRecords(c.index, c.file.FileLength())) {
        Notice(c.screen, "Cannot find the cities and buildings of all eight faiths.");
        return std::nullopt;
      }
      return ReadCities(c.file, c.index);
    },
    [](const RoadContext& c, const Cities& cities) { return EditCities(c.screen, c.tables, c.save_path, cities); },
    "Are you sure you want to save changes? (Y/N)",
    [](const RoadContext& c, const Cities&, const Cities& cities) {
      WriteCities(c.file, c.index, cities);
      return Written::Saved;
    },
    // Faith by faith in the editor's order: the levels of the buildings and
    // of the city, the training, the followers.
    [](const RoadContext& c, const Cities& found, const Cities& cities) {
      std::vector<FieldDifference> differences;
      const auto add = [&](Field field, std::size_t faith, std::size_t part, Offset at, std::int32_t a,
                           std::int32_t b) {
        if (a != b) differences.push_back({field, static_cast<int>(faith), static_cast<int>(part), {}, at, a, b, 0});
      };
      for (std::size_t q = 0; q < cities.size(); ++q) {
        const CityRecord& a = found[q];
        const CityRecord& b = cities[q];
        const Offset city = *c.index.city_record[q];
        for (std::size_t s = 0; s < kTrainedBuildings; ++s)
          add(Field::BuildingLevel, q, s, *c.index.building_level[q][s], a.level[s], b.level[s]);
        // The fourth building's repeat of the Thieves Gulid level, written
        // with it, is told as that level when the level itself stays, as a
        // comparison tells it; its byte is in the blocks find read.
        const Offset repeat = *c.index.building_level[q][kFourthBuilding];
        if (a.level[kThievesGulid] == b.level[kThievesGulid])
          add(Field::BuildingLevel, q, kThievesGulid, repeat, c.file.ReadByte(repeat),
              static_cast<std::uint8_t>(b.level[kThievesGulid]));
        add(Field::CityLevel, q, 0, city + city_layout::kLevelAt, a.level[kCityLevel], b.level[kCityLevel]);
        for (std::size_t s = 0; s < kTrainedBuildings; ++s)
          add(Field::Training, q, s, *c.index.building_training[q][s], a.training[s], b.training[s]);
        for (std::size_t k = 0; k < a.followers.size(); ++k)
          add(Field::Followers, q, k, city + city_layout::kFollowersAt[k], a.followers[k], b.followers[k]);
      }
      return differences;
    },
};

}  // namespace faithedit

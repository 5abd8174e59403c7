#pragma once
// The cities and buildings of the eight faiths: one screen for all of them,
// whose values reach the file only when the user saves.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>

#include "editors/road.h"
#include "savefile/records/cities.h"
#include "tables/tables.h"
#include "ui/grid.h"
#include "ui/key.h"
#include "ui/key_help.h"
#include "ui/number_field.h"
#include "ui/run_screen.h"
#include "ui/screen.h"

namespace faithedit {

// The rows of the Level column are indexed as CityRecord::level, those of the
// Followers column as CityRecord::followers.
static_assert(kCityLevelRows.size() == std::tuple_size_v<decltype(CityRecord::level)> &&
              kCityLevelRows[kCityLevel] == "City");
static_assert(kFollowerRows.size() == std::tuple_size_v<decltype(CityRecord::followers)>);

// The most followers Market, Temple, Tavern and Magistrate may hold at a city
// level: 4 * 2^level, and 8 at level 0. Levels from 13 on (a file can hold up
// to 255) give INT16_MAX: every follower count is held in 16 bits, so no count
// can be larger, and the field bound and the clamp act exactly as the uncapped
// limit would.
std::int16_t FollowerLimit(std::int16_t level);

namespace city_editor {

// The columns of the screen, left to right.
enum Column { kLevel, kTraining, kFollowers };

// The field the user is in: a faith, a column, and a row of that column.
struct Cursor {
  int faith = 0;
  int column = kLevel;
  int row = 0;
};

// The cities, the one value under the cursor in its number field; no field
// once the screen has ended.
struct State {
  State(const Tables& tables, std::string_view save_path, const Cities& cities);

  const Tables& tables;
  std::string_view save_path;
  Cities cities;
  Cursor cursor;
  std::optional<NumberField> field;
};

void Draw(const State& state, Grid& grid);
// The arrows move through the faith's fields, PgUp and PgDn to the faith
// before or after; S or Enter accepts, Esc cancels.
EditOutcome Press(State& state, Key key);
// The cities a screen that ended with Accept leaves, the followers held to
// the limit of a city level it ended in.
Cities EditedCities(const State& state);

}  // namespace city_editor

// The cities edited on the screen; none after Esc.
std::optional<Cities> EditCities(Screen& screen, const Tables& tables, std::string_view save_path,
                                 const Cities& cities);

extern const RoadSteps<Cities, Cities> kCitiesRoad;
// Its keys, as F1 and the documents show them.
extern const EditorKeys kCitiesKeys;

}  // namespace faithedit

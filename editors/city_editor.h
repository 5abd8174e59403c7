#pragma once
// The cities and buildings of the eight faiths: one screen for all of them,
// whose values reach the file only when the user saves.
#include <cstdint>
#include <string_view>
#include <tuple>

#include "editors/written.h"
#include "savefile/record_index.h"
#include "savefile/records/cities.h"
#include "savefile/save_file.h"
#include "tables/tables.h"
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

// Saved after a confirmed change.
Written EditCities(Screen& screen, SaveFile& file, const RecordIndex& index, const Tables& tables,
                   std::string_view save_path);

}  // namespace faithedit

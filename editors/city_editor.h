#pragma once
// The cities and buildings of the eight faiths: one screen for all of them,
// whose values reach the file only when the user saves.
#include <array>
#include <cstdint>
#include <string_view>

#include "editors/written.h"
#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "tables/tables.h"
#include "ui/screen.h"

namespace faithedit {

// The rows of the Level column, indexed as CityRecord::level (the three
// buildings, then the city at kCityLevel), and of the Followers column, as
// the screen names them.
inline constexpr std::array<std::string_view, 4> kCityLevelRows = {"Barracks", "Thieves Gulid", "Mage Tower", "City"};
inline constexpr std::array<std::string_view, 5> kFollowerRows = {"Unassigned", "Market", "Temple", "Tavern",
                                                                  "Magistrate"};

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

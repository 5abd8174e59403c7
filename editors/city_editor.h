#pragma once
// The cities and buildings of the eight faiths: one screen for all of them,
// whose values reach the file only when the user saves.
#include <array>
#include <cstdint>
#include <string>

#include "core/session.h"

namespace faithedit {

// The values of every faith, read at the start of the screen and written back
// all at once. Indexes are 1-based as the screen counts them; entry 0 unused.
struct CityValues {
  std::array<std::string, 9> CityName;  // [faith 1..8]
  // [faith][s]: s = 1 Barracks, 2 Thieves Gulid, 3 Mage Tower, 4 City.
  std::array<std::array<std::int16_t, 5>, 9> BuildingLevel{};
  // [faith][s]: s = 1 Barracks, 2 Thieves Gulid, 3 Mage Tower.
  std::array<std::array<std::int32_t, 4>, 9> BuildingTraining{};
  // [faith][k]: k = 1 Unassigned, 2 Market, 3 Temple, 4 Tavern, 5 Magistrate.
  std::array<std::array<std::int16_t, 6>, 9> Followers{};
};

// The most followers Market, Temple, Tavern and Magistrate may hold at a city
// level: 4 * 2^level, and 8 at level 0. Levels from 13 on (a file can hold up
// to 255) give INT16_MAX: every follower count is held in 16 bits, so no count
// can be larger, and the field bound and the clamp act exactly as the uncapped
// limit would.
std::int16_t FollowerLimit(std::int16_t level);

// Whether the index holds every city, level and training offset of all eight
// faiths, each with its bytes inside a file of file_length bytes; without them
// the editor neither reads nor writes (a save never grows).
bool HasAllCityRecords(const RecordIndex& index, Offset file_length);
CityValues ReadCities(Session& s);

void EditCities(Session& s);
// Writes the 17 bytes of every faith, changed or not, then syncs. Throws
// FileChangedElsewhere, writing nothing, when another program changed the file.
void SaveCities(Session& s, const CityValues& values);

}  // namespace faithedit

#pragma once
// The city record and the four building records of each of the eight faiths,
// as the record index locates them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "savefile/layouts/city.h"
#include "savefile/record_index.h"
#include "savefile/save_file.h"

namespace faithedit {

// One faith's city and its buildings.
struct CityRecord {
  std::string name;
  // [building] as the index lists them (kBarracks, kThievesGulid,
  // kMageTower), then the city itself at kCityLevel.
  std::array<std::int16_t, 4> level{};
  // [building]. 16 bits in the file.
  std::array<std::int32_t, kTrainedBuildings> training{};
  // [follower]: Unassigned, Market, Temple, Tavern, Magistrate.
  std::array<std::int16_t, city_layout::kFollowersAt.size()> followers{};
};

// Where CityRecord::level holds the city's own level.
inline constexpr std::size_t kCityLevel = 3;

// [faith]
using Cities = std::array<CityRecord, city_layout::kRecordCount>;

// Whether the index holds every city, level and training offset of all eight
// faiths, each with its bytes inside a file of file_length bytes; without them
// nothing is read or written (a save never grows).
bool HasAllCityRecords(const RecordIndex& index, Offset file_length);

Cities ReadCities(SaveFile& file, const RecordIndex& index);
// The confirmed change of all eight faiths' 17 bytes, changed or not.
void WriteCities(SaveFile& file, const RecordIndex& index, const Cities& cities);

}  // namespace faithedit

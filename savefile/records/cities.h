#pragma once
// The city record and the four building records of each of the eight faiths,
// as the record index locates them.
#include <array>
#include <cstdint>
#include <string>

#include "savefile/record_index.h"
#include "savefile/save_file.h"

namespace faithedit {

// One faith's city and its buildings. Indexes are 1-based; entry 0 is unused.
struct CityRecord {
  std::string name;
  // [s]: 1 Barracks, 2 Thieves Gulid, 3 Mage Tower, 4 the city itself.
  std::array<std::int16_t, 5> level{};
  // [s]: 1 Barracks, 2 Thieves Gulid, 3 Mage Tower. 16 bits in the file.
  std::array<std::int32_t, 4> training{};
  // [k]: 1 Unassigned, 2 Market, 3 Temple, 4 Tavern, 5 Magistrate.
  std::array<std::int16_t, 6> followers{};
};

// [faith index 1..8]; entry 0 unused.
using Cities = std::array<CityRecord, 9>;

// Whether the index holds every city, level and training offset of all eight
// faiths, each with its bytes inside a file of file_length bytes; without them
// nothing is read or written (a save never grows).
bool HasAllCityRecords(const RecordIndex& index, Offset file_length);

Cities ReadCities(SaveFile& file, const RecordIndex& index);
// The confirmed change of all eight faiths' 17 bytes, changed or not.
void WriteCities(SaveFile& file, const RecordIndex& index, const Cities& cities);

}  // namespace faithedit

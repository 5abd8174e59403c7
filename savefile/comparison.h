#pragma once
// The differences between two saves of one layout, field by field: which
// field of which record differs, and its value in each save, as the records
// hold them. What the fields and the values are called is the tables'
// business, above this layer, but for a record of numbers, whose layout
// names its numbers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "savefile/record_index.h"
#include "savefile/records/unit.h"
#include "savefile/save_file.h"

namespace faithedit {

// Faiths and parts are indexed as the records index them, from 0.
enum class Field {
  Number,          // record: its kind in NumberRecords(); part: the number, in the kind's order
  CityLevel,       // faith
  BuildingLevel,   // faith; part: kBarracks, kThievesGulid, kMageTower
  Training,        // faith; part as for BuildingLevel
  Followers,       // faith; part: Unassigned, Market, Temple, Tavern, Magistrate
  Map,             // the values are the cells seen; cells, how many cells differ
  UnitClass,       // character; the values are class codes
  UnitExperience,  // character
  UnitHitPoints,   // character
  Artifact,        // character; the values are artifact codes
};

struct FieldDifference {
  Field field = Field::Number;
  int faith = 0;  // of a city's field
  int part = 0;
  // The name's bytes, as the save holds them, of a character's field.
  std::string character;
  Offset at = 0;  // the field's first byte
  std::int32_t old_value = 0;
  std::int32_t new_value = 0;
  int cells = 0;
  int record = 0;  // of a number
  friend bool operator==(const FieldDifference&, const FieldDifference&) = default;
};

struct ByteDifference {
  Offset at = 0;
  std::uint8_t old_value = 0;
  std::uint8_t new_value = 0;
  friend bool operator==(const ByteDifference&, const ByteDifference&) = default;
};

// Told each byte outside every known field that differs, in file order, as
// the comparison comes to it, so that however many differ none is held.
using OtherByteVisitor = std::function<void(const ByteDifference&)>;

struct SaveComparison {
  // Saves of different lengths or record indexes have no fields in common;
  // nothing else is compared then.
  bool same_layout = true;
  // The records of numbers, the cities faith by faith in the city editor's
  // order, the map, then the characters' fields in file order.
  std::vector<FieldDifference> fields;
  std::int64_t other_byte_count = 0;

  bool Same() const { return same_layout && fields.empty() && other_byte_count == 0; }
};

// Compares two saves that passed the structure check, with their indexes;
// the other bytes are counted, and told to other_bytes when it is given.
//
// A record of numbers counts when both saves hang it on the same name,
// found without asking (FindNumberRecord); the cities when both indexes hold
// all city records. The character fields are found from the bytes that
// differ: a byte at one of the unit record's places in front of a name, and
// a byte whose two values are both artifact codes within the artifact search
// after a name, the nearest one before it. A name is a zero-terminated run of
// 2 to 20 printable bytes that starts in the character search's range, with
// the same bytes in both saves, whose record's class code is one of
// unit_codes in both; of the names that end at one zero byte, the longest
// that begins with a letter, or the longest when none does.
SaveComparison CompareSaves(SaveFile& old_file, const RecordIndex& old_index, SaveFile& new_file,
                            const RecordIndex& new_index, const UnitCodes& unit_codes,
                            const OtherByteVisitor& other_bytes = {});

}  // namespace faithedit

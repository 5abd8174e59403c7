#pragma once
// The differences between two saves told in the game's terms: numbers by
// their records' labels, faiths, classes and artifacts by their names, city fields as the city
// editor names them, numbers as the editors show them. Texts are in code
// page 437, as the screen shows them; the arrow is its byte 0x1A.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "savefile/comparison.h"
#include "tables/tables.h"

namespace faithedit {

inline constexpr char kArrow = '\x1A';

struct DifferenceText {
  // What a summary names: "Gold", "the Life city", "the map", "Aldric".
  std::string subject;
  // The field, as a list of differences shows it beside the two values:
  // "Gold", "Life: Barracks level", "Map: cells seen", "Aldric: faith".
  std::string field;
  std::string old_value;
  std::string new_value;
  // The whole difference on one line: "Gold 1200 -> 5000" with the arrow,
  // "Life city: Barracks level 0 -> 3", "Map: 4,096 cells made visible".
  std::string line;
  // Names that stay the same from release to release, for scripts: the
  // record ("resources", "city", "map", "unit", "artifact") and the field
  // ("gold", "barracks_level", "cells_seen", "class", ...).
  std::string_view record_key;
  std::string field_key;
};

DifferenceText Describe(const FieldDifference& difference, const Tables& tables);

// A city's field as the city editor names its row and column: "Barracks
// level", "City level", "Mage Tower training", "Market followers".
std::string CityFieldName(Field field, int part);
// A name as a key: lower case, blanks as underscores.
std::string FieldKey(std::string_view name);

// The faith and class that a class code of a unit record stands for, as
// "Life" and "Elf Mage"; "code N" for both when the tables have none.
struct ClassNames {
  std::string faith;
  std::string klass;
};
ClassNames NamesOfClassCode(const Tables& tables, std::int32_t code);
// The name of the artifact whose code the save holds.
std::string ArtifactNameOfCode(const Tables& tables, std::int32_t code);

// "N other bytes differ", with one byte said as one.
std::string OtherBytesLine(std::int64_t count);
// A count with thousands separated: "4,096".
std::string CountText(std::int64_t count);

// What a comparison of saves of one layout is about, each subject once, in
// the order of the differences, the other bytes last as "N other bytes".
std::vector<std::string> Subjects(const SaveComparison& comparison, const Tables& tables);
// As many of the subjects as fit in width columns after lead, joined by
// commas, and how many more there are: "Gold, the map, Aldric, and 3 more".
std::string SubjectList(std::string_view lead, const std::vector<std::string>& subjects, std::size_t width);

// What a change does, as the question before it tells it on one line of at
// most width columns: each difference's line, joined by commas, as many as
// fit, and how many more there are: "Gold 3000 -> 32000, Ale 10 -> 500.",
// "Gold 3000 -> 32000, and 4 more.", "4,096 cells made visible." (the map's
// cells made visible need no subject); "Nothing changes." when the change
// leaves the save as it is.
std::string ChangeLine(const SaveComparison& change, const Tables& tables, std::size_t width);

}  // namespace faithedit

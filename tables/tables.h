#pragma once
// The game's fixed vocabulary: faith names, class names with their codes,
// the artifact names in display order with their numbers, and the names of
// the city's fields as the screens label them (a record of numbers names its
// own in its layout header). Faiths, classes and artifact entries are indexed
// from 0 in the order the screens list them.
//
// Every text here is the game's own, kept as the game spells it, "Thieves
// Gulid" and "Ring of Entanglment" included: a player finds on the screens
// the words the game shows.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace faithedit {

inline constexpr int kFaithCount = 8;
inline constexpr int kClassCount = 6;
inline constexpr int kArtifactCount = 95;

struct Tables {
  std::array<std::string, kFaithCount> faith_names;
  // [faith][class]
  std::array<std::array<std::string, kClassCount>, kFaithCount> class_names;
  std::array<std::array<std::int16_t, kClassCount>, kFaithCount> class_codes{};
  // [entry], the entries sorted by name.
  std::array<std::string, kArtifactCount> artifact_names;
  std::array<std::int16_t, kArtifactCount> artifact_numbers{};
};

// The tables, built once at start-up and only read afterwards.
Tables BuildTables();

// A class in the tables: its faith and its place in that faith's row.
struct ClassPlace {
  int faith = 0;
  int klass = 0;
};
// The class whose code a unit record holds, the first in table order; none
// for a code no class has.
std::optional<ClassPlace> PlaceOfClassCode(const Tables& tables, int code);
// Every class code of the tables, each a bit.
std::bitset<256> ClassCodes(const Tables& tables);

// The one character that may not be edited.
bool IsRefusedName(std::string_view name);

// The city's levels: its three buildings in the order the record index
// lists them, then the city itself; and the followers, in the order the city
// record holds them.
inline constexpr std::array<std::string_view, 4> kCityLevelRows = {"Barracks", "Thieves Gulid", "Mage Tower", "City"};
inline constexpr std::array<std::string_view, 5> kFollowerRows = {"Unassigned", "Market", "Temple", "Tavern",
                                                                  "Magistrate"};

}  // namespace faithedit

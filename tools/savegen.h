#pragma once
// Synthetic save files for the demo, the tests, the benchmarks and the fuzz
// corpus, built from the structure the editor knows: the map area, "LS_SPR" at
// one of its three offsets, city and building records, characters with their
// unit records and artifact bytes, "LS_USE", "LS_PLR" with a resource record,
// "LS_REG". Filler bytes never form a tag prefix, a record pattern or a name.
//
// Filler is drawn, deterministically from SaveSpec::seed, from 0x01, 0x03,
// 0x05..0x1F, 0x21..0x26, 0x28..0x2C and 0x2E..0x40: no zero, no 2 or 4, no
// 'L', 'D', 0x80 or 0xFC, no name character (A-Z a-z blank _ - ') and no
// artifact code (161..255). The map area is filler as well, so no cell starts
// with 255. Everything else is exactly the bytes a SaveSpec asks for: one
// whose own values are such bytes (a counter or a training value with name
// characters or 0xFC in it, an artifact code next to zeros) can form runs and
// patterns of its own.
//
// The record region starts at 0x30100, past all three "LS_SPR" places, and
// holds, in this order, the cities (800 bytes apart), the building records
// (tags 160 bytes apart) and the characters (at least 2048 bytes from one name
// to the next structure, so that the artifact search of a name stays in its
// own character's bytes).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace savegen {

using Offset = std::int64_t;

struct CharacterSpec {
  std::string name;  // the name's bytes, any values
  std::uint8_t class_code = 14;
  std::uint8_t hit_points = 10;
  std::uint16_t experience = 100;  // stored low byte at N - 35, high byte at N - 34
  bool terminated = true;          // a zero byte follows the name
  // Further bytes placed relative to N, the name's first byte (artifact
  // layouts and the like); applied after everything else of the character.
  std::vector<std::pair<int, std::uint8_t>> bytes;
};

struct CitySpec {
  std::string name = "Town";  // up to 20 bytes kept at A + 4; a zero byte follows when shorter
  std::uint8_t faith_number = 0;
  std::uint8_t level = 1;
  std::uint16_t unassigned = 0;
  std::uint8_t market = 0, temple = 0, tavern = 0, magistrate = 0;
};

// Four building records in file order R1..R4 (Barracks, Thieves Gulid, the
// fourth building, Mage Tower).
struct BuildingGroupSpec {
  std::uint8_t faith_number = 0;          // stored at R1 + 12
  std::array<std::uint8_t, 4> levels{};   // level byte of R1..R4 (tag + 20)
  // training[i] is the 16-bit value that belongs to record i: it is stored 31
  // bytes before the tag of the record that follows record i among all records
  // of the file, and 81 bytes after the tag for the file's last record.
  std::array<std::uint16_t, 4> training{};
};

struct ResourceSpec {
  // Runs of name characters placed one after another after "LS_PLR" + 7, each
  // ended by a non-name byte, with room between them for a resource record.
  std::vector<std::string> names = {"Hero"};
  // Index into names of the run that carries the valid resource record (the
  // four test bytes and the counters) and every other record of numbers,
  // whose numbers are 1, 2, 3 and so on; -1 for none.
  int record_at = 0;
  std::array<std::uint16_t, 4> counters = {1000, 200, 3000, 400};  // Ale, Fame, Gold, Crystals
  // A name left unterminated right before "LS_REG" (the last run touches the tag).
  bool last_name_touches_reg = false;
};

struct SaveSpec {
  int variant = 2;  // 2: "LS_SPR" at 0x30024, 3: at 0x300DC, 4: at 0x300D4
  bool spr_tag = true, use_tag = true, plr_tag = true, reg_tag = true;
  std::vector<CitySpec> cities;                   // in file order
  std::vector<BuildingGroupSpec> building_groups; // in file order
  std::vector<CharacterSpec> characters;          // in file order
  ResourceSpec resources;
  // Padding of filler before "LS_USE" so that the file is at least this long,
  // with the tags near its end.
  Offset min_size = 0;
  std::uint32_t seed = 1;
};

// Where the generator put the fields an editor writes, of one city record, one
// building record and one character's unit record.
struct CityFields {
  Offset name = -1;  // its first byte
  Offset level = -1;
  std::array<Offset, 5> followers{};  // Unassigned (16 bits), Market, Temple, Tavern, Magistrate

  friend bool operator==(const CityFields&, const CityFields&) = default;
};
struct BuildingFields {
  Offset level = -1;
  Offset training = -1;  // low byte of the record's training value

  friend bool operator==(const BuildingFields&, const BuildingFields&) = default;
};
struct UnitFields {
  Offset class_code = -1, hit_points = -1;
  Offset experience = -1;  // low byte

  friend bool operator==(const UnitFields&, const UnitFields&) = default;
};

// Where the generator put things.
struct Layout {
  Offset spr = -1, use = -1, plr = -1, reg = -1;
  std::vector<Offset> cities;          // A of each city, in spec order
  std::vector<Offset> building_tags;   // T of each building record, in file order
  std::vector<Offset> character_names; // N of each character, in spec order
  std::vector<Offset> resource_names;  // start of each resource name run
  std::vector<CityFields> city_fields;          // of each city, in spec order
  std::vector<BuildingFields> building_fields;  // of each building record, in file order
  std::vector<UnitFields> unit_fields;          // of each character, in spec order
  // Low byte of Ale, Fame, Gold and Crystals in the resource record; -1
  // without one.
  std::array<Offset, 4> counters = {-1, -1, -1, -1};
  // The low byte of each number of each record of numbers
  // (savefile/layouts/numbers.h) written, by the record's key, the
  // resources' among them.
  std::map<std::string, std::vector<Offset>, std::less<>> numbers;
  Offset size = 0;

  friend bool operator==(const Layout&, const Layout&) = default;
};

// Distance from a DefaultSpec character's name to its one artifact code.
inline constexpr int kDefaultArtifactDistance = 100;

// A character of DefaultSpec, which every demo save holds, with the texts the
// editor shows for its codes. The generator cannot use the editor's tables,
// so it keeps the texts itself; a test holds them to the tables.
struct DemoCharacter {
  std::string_view name;
  std::string_view faith;
  std::string_view class_name;
  std::uint8_t class_code;
  std::uint8_t hit_points;
  std::uint16_t experience;
  std::string_view artifact;  // the one it carries
  std::uint8_t artifact_code;
};

inline constexpr std::array<DemoCharacter, 5> kDemoCharacters = {{
    {"Aldric", "Life", "Elf Mage", 14, 25, 1500, "Thunderblade*", 161},
    {"Bobby", "Death", "Dark Elf Mage", 0, 40, 30000, "Pixie Dust", 168},
    {"Mira Stone", "Order", "Human Warrior", 29, 120, 250, "Ashes of Infestation", 233},
    {"Korven", "Chaos", "Barbarian Mage", 42, 200, 7, "Staff of Enlightenment", 200},
    {"Ysolde", "Air", "Storm Giant Mage", 98, 60, 4200, "Ring of Marksmanship", 255},
}};

// kDemoCharacters as a text table in aligned columns, a heading line first:
// name, faith, class and the artifact carried.
std::string DemoCharacterTable();

// Eight cities and eight building groups, one per faith in faith order, the
// characters of kDemoCharacters and a resource record on the first name.
// Each character carries one artifact code at N + kDefaultArtifactDistance
// that passes the artifact place tests (zeros at P + 1..7 and P + 9..14,
// 3 at P + 8). The variant must be 2, 3 or 4; Build throws
// std::invalid_argument for any other.
SaveSpec DefaultSpec(int variant = 2);

// The same SaveSpec always gives the same bytes. The seed changes only filler
// values; min_size moves only "LS_USE" and what follows it.
std::vector<std::uint8_t> Build(const SaveSpec& spec, Layout* layout = nullptr);

// Writes bytes to path; returns false with errno set on failure.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace savegen

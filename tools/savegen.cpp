#include "tools/savegen.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace savegen {
namespace {

constexpr Offset kMapSize = 65536;
// Past the last byte of every possible "LS_SPR" place, so that no record can
// spell a tag at one of the other two places.
constexpr Offset kRecordRegionStart = 0x30100;
// A city record is 765 bytes; the rest of each slot is filler.
constexpr Offset kCitySlot = 800;
constexpr Offset kCityEndMarker = 764;
// Building tags lie kBuildingSlot apart, well beyond the 111 bytes the index
// needs between two records, and the training bytes at T - 31 and T + 81 stay
// inside the slot.
constexpr Offset kBuildingSlot = 160;
constexpr Offset kBuildingTagInSlot = 40;
// Room for the unit record in front of a name (its first byte is N - 52).
constexpr Offset kCharacterLeadIn = 64;
// The artifact search reads up to N + 2017; nothing of the next character may
// lie that close.
constexpr Offset kCharacterAreaAfterName = 2048;
// Room for the resource record in front of a name (its first byte is N - 280)
// and behind it (its last byte is N + 39).
constexpr Offset kResourceLeadIn = 288;
constexpr Offset kResourceTail = 48;
constexpr Offset kTagGap = 32;
constexpr Offset kEndFiller = 64;

// Byte values that no search of the editor reacts to: no tag letter, no city or
// building marker, no name character, no artifact code, no 0x80, no zero, and
// neither 2 (building test) nor 4 (city test).
constexpr std::array<std::uint8_t, 59> kFillerBytes = [] {
  std::array<std::uint8_t, 59> bytes{};
  std::size_t n = 0;
  auto add_range = [&](int first, int last) {
    for (int b = first; b <= last; ++b) bytes[n++] = static_cast<std::uint8_t>(b);
  };
  add_range(0x01, 0x01);
  add_range(0x03, 0x03);
  add_range(0x05, 0x1F);
  add_range(0x21, 0x26);
  add_range(0x28, 0x2C);
  add_range(0x2E, 0x40);
  return bytes;
}();

Offset SprOffsetOf(int variant) {
  switch (variant) {
    case 2: return 0x30024;
    case 3: return 0x300DC;
    case 4: return 0x300D4;
    default: throw std::invalid_argument("save variant must be 2, 3 or 4");
  }
}

class Writer {
 public:
  explicit Writer(std::uint32_t seed) : state_(seed) {}

  Offset Here() const { return static_cast<Offset>(bytes_.size()); }

  void Filler(Offset count) {
    for (Offset i = 0; i < count; ++i) bytes_.push_back(NextFiller());
  }
  void FillerUpTo(Offset end) { Filler(end - Here()); }

  void Text(std::string_view text) {
    for (char c : text) bytes_.push_back(static_cast<std::uint8_t>(c));
  }
  void Byte(std::uint8_t value) { bytes_.push_back(value); }
  // A tag, or filler of the same length where the tag is left out.
  Offset TagOrFiller(bool present, std::string_view tag) {
    const Offset at = Here();
    if (!present) {
      Filler(static_cast<Offset>(tag.size()));
      return -1;
    }
    Text(tag);
    return at;
  }

  void Put(Offset at, std::uint8_t value) {
    if (at >= 0 && at < Here()) bytes_[static_cast<std::size_t>(at)] = value;
  }
  void Put16(Offset at, std::uint16_t value) {
    Put(at, static_cast<std::uint8_t>(value & 0xFF));
    Put(at + 1, static_cast<std::uint8_t>(value >> 8));
  }

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::uint8_t NextFiller() {
    state_ = state_ * 1664525u + 1013904223u;
    return kFillerBytes[(state_ >> 16) % kFillerBytes.size()];
  }

  std::uint32_t state_;
  std::vector<std::uint8_t> bytes_;
};

void WriteCities(Writer& out, const std::vector<CitySpec>& cities, Layout& layout) {
  for (const CitySpec& city : cities) {
    const Offset a = out.Here();
    out.Filler(kCitySlot);
    out.Put(a, 0xFC);
    const std::size_t name_length = std::min<std::size_t>(city.name.size(), 20);
    for (std::size_t i = 0; i < name_length; ++i)
      out.Put(a + 4 + static_cast<Offset>(i), static_cast<std::uint8_t>(city.name[i]));
    if (name_length < 20) out.Put(a + 4 + static_cast<Offset>(name_length), 0);
    out.Put(a + 48, city.faith_number);
    out.Put(a + 144, city.level);
    out.Put16(a + 156, city.unassigned);
    out.Put(a + 224, city.market);
    out.Put(a + 292, city.temple);
    out.Put(a + 360, city.tavern);
    out.Put(a + 428, city.magistrate);
    out.Put(a + kCityEndMarker, 4);
    layout.cities.push_back(a);
  }
}

void WriteBuildings(Writer& out, const std::vector<BuildingGroupSpec>& groups,
                    Layout& layout) {
  std::vector<std::uint16_t> training;
  for (const BuildingGroupSpec& group : groups) {
    for (std::size_t r = 0; r < 4; ++r) {
      const Offset t = out.Here() + kBuildingTagInSlot;
      out.Filler(kBuildingSlot);
      out.Put(t - 7, 2);
      out.Put(t, 'D');
      out.Put(t + 1, 0);
      out.Put(t + 12, group.faith_number);
      out.Put(t + 20, group.levels[r]);
      layout.building_tags.push_back(t);
      training.push_back(group.training[r]);
    }
  }
  const std::vector<Offset>& tags = layout.building_tags;
  for (std::size_t k = 0; k < tags.size(); ++k) {
    const Offset at = k + 1 < tags.size() ? tags[k + 1] - 31 : tags[k] + 81;
    out.Put16(at, training[k]);
  }
}

void WriteCharacters(Writer& out, const std::vector<CharacterSpec>& characters,
                     Layout& layout) {
  for (const CharacterSpec& character : characters) {
    out.Filler(kCharacterLeadIn);
    const Offset n = out.Here();
    out.Text(character.name);
    if (character.terminated) out.Byte(0);
    Offset area = std::max(kCharacterAreaAfterName, out.Here() - n);
    for (const auto& placed : character.bytes) area = std::max<Offset>(area, placed.first + 1);
    out.FillerUpTo(n + area);
    out.Put(n - 52, character.class_code);
    out.Put(n - 48, character.hit_points);
    out.Put16(n - 35, character.experience);
    for (const auto& [distance, value] : character.bytes) out.Put(n + distance, value);
    layout.character_names.push_back(n);
  }
}

// Everything from "LS_PLR" to the end of the file; the resource record's bytes
// go in last, since a name that touches "LS_REG" puts its N + 35 and N + 39
// behind the tag.
void WritePlayerSection(Writer& out, const SaveSpec& spec, Layout& layout) {
  const ResourceSpec& resources = spec.resources;
  layout.plr = out.TagOrFiller(spec.plr_tag, "LS_PLR");
  out.Filler(1);
  for (std::size_t i = 0; i < resources.names.size(); ++i) {
    out.Filler(kResourceLeadIn);
    layout.resource_names.push_back(out.Here());
    out.Text(resources.names[i]);
    const bool touches_reg = resources.last_name_touches_reg && i + 1 == resources.names.size();
    if (!touches_reg) out.Filler(kResourceTail);
  }
  layout.reg = out.TagOrFiller(spec.reg_tag, "LS_REG");
  out.Filler(kEndFiller);
  if (resources.record_at < 0) return;
  const Offset n = layout.resource_names.at(static_cast<std::size_t>(resources.record_at));
  out.Put(n - 280, 0);
  out.Put(n - 276, 0);
  for (std::size_t i = 0; i < resources.counters.size(); ++i)
    out.Put16(n - 103 + 12 * static_cast<Offset>(i), resources.counters[i]);
  out.Put(n + 35, 1);
  out.Put(n + 39, 1);
}

std::vector<std::uint8_t> BuildPadded(const SaveSpec& spec, Offset padding, Layout& layout) {
  layout = Layout{};
  Writer out(spec.seed);
  const Offset spr = SprOffsetOf(spec.variant);
  out.Filler(spr - kMapSize);  // the map area is filler too: no cell byte is 255
  out.Filler(kMapSize);
  layout.spr = out.TagOrFiller(spec.spr_tag, "LS_SPR");
  out.FillerUpTo(kRecordRegionStart);
  WriteCities(out, spec.cities, layout);
  WriteBuildings(out, spec.building_groups, layout);
  WriteCharacters(out, spec.characters, layout);
  out.Filler(padding);
  layout.use = out.TagOrFiller(spec.use_tag, "LS_USE");
  out.Filler(kTagGap);
  WritePlayerSection(out, spec, layout);
  layout.size = out.Here();
  return out.Take();
}

CharacterSpec Character(std::string name, std::uint8_t class_code, std::uint8_t hit_points,
                        std::uint16_t experience, std::uint8_t artifact_code) {
  CharacterSpec character;
  character.name = std::move(name);
  character.class_code = class_code;
  character.hit_points = hit_points;
  character.experience = experience;
  // One artifact place that passes every test of the artifact search: zeros
  // around a non-zero, non-255 byte at P + 8; P + 18 stays filler (never 0x80).
  const int p = kDefaultArtifactDistance;
  character.bytes.emplace_back(p, artifact_code);
  for (int i = 1; i <= 14; ++i)
    character.bytes.emplace_back(p + i, static_cast<std::uint8_t>(i == 8 ? 3 : 0));
  return character;
}

}  // namespace

SaveSpec DefaultSpec(int variant) {
  static const char* const kCityNames[8] = {"Lifehold", "Deathmoor", "Lawford",   "Wildreach",
                                            "Emberfall", "Tidewater", "Stonevale", "Skyreach"};
  SaveSpec spec;
  spec.variant = variant;
  for (std::uint8_t f = 0; f < 8; ++f) {
    CitySpec city;
    city.name = kCityNames[f];
    city.faith_number = f;
    city.level = static_cast<std::uint8_t>(1 + f % 3);
    const int limit = 4 << city.level;
    city.unassigned = static_cast<std::uint16_t>(15 + 10 * f);
    city.market = static_cast<std::uint8_t>(std::min(limit, 2 + f));
    city.temple = static_cast<std::uint8_t>(std::min(limit, 1 + 2 * f));
    city.tavern = static_cast<std::uint8_t>(limit);
    city.magistrate = static_cast<std::uint8_t>(f % 2);
    spec.cities.push_back(city);

    BuildingGroupSpec group;
    group.faith_number = f;
    const auto level = [f](int step) { return static_cast<std::uint8_t>((f + step) % 4); };
    group.levels = {level(0), level(1), level(1), level(2)};
    for (std::size_t r = 0; r < 4; ++r)
      group.training[r] = static_cast<std::uint16_t>(1000 * f + 300 * r + 150);
    spec.building_groups.push_back(group);
  }
  for (const DemoCharacter& c : kDemoCharacters)
    spec.characters.push_back(
        Character(std::string(c.name), c.class_code, c.hit_points, c.experience, c.artifact_code));
  spec.resources.names = {std::string(kDemoCharacters[0].name), std::string(kDemoCharacters[2].name)};
  spec.resources.record_at = 0;
  return spec;
}

std::string DemoCharacterTable() {
  constexpr int kColumns = 4;
  using Row = std::array<std::string_view, kColumns>;
  std::vector<Row> rows = {{"Name", "Faith", "Class", "Artifact it carries"}};
  for (const DemoCharacter& c : kDemoCharacters) rows.push_back({c.name, c.faith, c.class_name, c.artifact});
  std::array<std::size_t, kColumns> widths{};
  for (const Row& row : rows)
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], row[i].size());
  std::string table;
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < kColumns; ++i) {
      line += row[i];
      if (i + 1 < kColumns) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    table += line + '\n';
  }
  return table;
}

std::vector<std::uint8_t> Build(const SaveSpec& spec, Layout* layout) {
  Layout local;
  Layout& where = layout != nullptr ? *layout : local;
  std::vector<std::uint8_t> bytes = BuildPadded(spec, 0, where);
  if (where.size < spec.min_size) bytes = BuildPadded(spec, spec.min_size - where.size, where);
  return bytes;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int write_errno = errno;
  if (std::fclose(file) != 0) return false;
  if (!written) {
    errno = write_errno;
    return false;
  }
  return true;
}

}  // namespace savegen

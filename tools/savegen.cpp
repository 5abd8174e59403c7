#include "tools/savegen.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "savefile/layouts/artifact.h"
#include "savefile/layouts/building.h"
#include "savefile/layouts/city.h"
#include "savefile/layouts/counters.h"
#include "savefile/layouts/map.h"
#include "savefile/layouts/unit.h"
#include "savefile/records/number_records.h"

namespace savegen {
namespace {

namespace artifact = faithedit::artifact_layout;
namespace building = faithedit::building_layout;
namespace city = faithedit::city_layout;
namespace counters = faithedit::counters_layout;
namespace map = faithedit::map_layout;
namespace unit = faithedit::unit_layout;

// Past the last byte of every possible "LS_SPR" place, so that no record can
// spell a tag at one of the other two places.
constexpr Offset kRecordRegionStart = 0x30100;
// A city record fills the start of its slot; the rest is filler.
constexpr Offset kCitySlot = 800;
static_assert(city::kLength <= kCitySlot);
// Building tags lie kBuildingSlot apart, well beyond the spacing the index
// needs between two records, and the training bytes before the next tag and
// after the last one stay inside the slot.
constexpr Offset kBuildingSlot = 160;
constexpr Offset kBuildingTagInSlot = 40;
static_assert(kBuildingSlot >= building::kMinimumSpacing);
static_assert(kBuildingTagInSlot >= -building::kKindAt && kBuildingTagInSlot >= -building::kTrainingBeforeNextTag);
static_assert(kBuildingSlot - kBuildingTagInSlot > building::kLastTrainingAt + 1);
// Room for the unit record in front of a name.
constexpr Offset kCharacterLeadIn = 64;
static_assert(kCharacterLeadIn >= -unit::kFirstByteAt);
// The artifact search reads up to its last place's decisive mark; nothing of
// the next character may lie that close.
constexpr Offset kCharacterAreaAfterName = 2048;
static_assert(kCharacterAreaAfterName > artifact::kSearchLength + artifact::kDecisiveMarkAt);
// Room for the resource record in front of a name and behind it.
constexpr Offset kResourceLeadIn = 288;
constexpr Offset kResourceTail = 48;
static_assert(kResourceLeadIn >= -counters::kFirstByteAt && kResourceTail > counters::kLastByteAt);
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
  if (variant < 2 || variant > 4) throw std::invalid_argument("save variant must be 2, 3 or 4");
  return map::SprTagOf(variant);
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
    out.Put(a, city::kMark);
    constexpr auto kNameLength = static_cast<std::size_t>(city::kNameLength);
    const std::size_t name_length = std::min(city.name.size(), kNameLength);
    CityFields fields;
    fields.name = a + city::kNameAt;
    fields.level = a + city::kLevelAt;
    for (std::size_t i = 0; i < name_length; ++i)
      out.Put(fields.name + static_cast<Offset>(i), static_cast<std::uint8_t>(city.name[i]));
    if (name_length < kNameLength) out.Put(fields.name + static_cast<Offset>(name_length), 0);
    out.Put(a + city::kFaithAt, city.faith_number);
    for (std::size_t k = 0; k < fields.followers.size(); ++k) fields.followers[k] = a + city::kFollowersAt[k];
    out.Put(fields.level, city.level);
    out.Put16(fields.followers[0], city.unassigned);
    out.Put(fields.followers[1], city.market);
    out.Put(fields.followers[2], city.temple);
    out.Put(fields.followers[3], city.tavern);
    out.Put(fields.followers[4], city.magistrate);
    out.Put(a + city::kEndMarkAt, city::kEndMark);
    layout.cities.push_back(a);
    layout.city_fields.push_back(fields);
  }
}

void WriteBuildings(Writer& out, const std::vector<BuildingGroupSpec>& groups,
                    Layout& layout) {
  std::vector<std::uint16_t> training;
  for (const BuildingGroupSpec& group : groups) {
    for (std::size_t r = 0; r < 4; ++r) {
      const Offset t = out.Here() + kBuildingTagInSlot;
      out.Filler(kBuildingSlot);
      out.Put(t + building::kKindAt, building::kKind);
      out.Put(t, building::kTagMark);
      out.Put(t + building::kZeroAt, 0);
      out.Put(t + building::kFaithAt, group.faith_number);
      out.Put(t + building::kLevelAt, group.levels[r]);
      layout.building_tags.push_back(t);
      training.push_back(group.training[r]);
    }
  }
  const std::vector<Offset>& tags = layout.building_tags;
  for (std::size_t k = 0; k < tags.size(); ++k) {
    const Offset at = k + 1 < tags.size() ? tags[k + 1] + building::kTrainingBeforeNextTag
                                          : tags[k] + building::kLastTrainingAt;
    out.Put16(at, training[k]);
    layout.building_fields.push_back({tags[k] + building::kLevelAt, at});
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
    const UnitFields fields{n + unit::kClassCodeAt, n + unit::kHitPointsAt, n + unit::kExperienceAt};
    out.Put(fields.class_code, character.class_code);
    out.Put(fields.hit_points, character.hit_points);
    out.Put16(fields.experience, character.experience);
    for (const auto& [distance, value] : character.bytes) out.Put(n + distance, value);
    layout.character_names.push_back(n);
    layout.unit_fields.push_back(fields);
  }
}

// Each record of numbers on the resource record's name n, the counters
// among them.
void WriteNumberRecords(Writer& out, Offset n, const ResourceSpec& resources, Layout& layout) {
  for (const faithedit::NumberRecord& record : faithedit::NumberRecords()) {
    const bool counters = record.key == counters::kRecord.key;
    std::vector<Offset>& places = layout.numbers[std::string(record.key)];
    for (std::size_t i = 0; i < record.numbers.size(); ++i) {
      places.push_back(n + record.numbers[i]);
      out.Put16(places.back(), counters ? resources.counters[i] : static_cast<std::uint16_t>(i + 1));
    }
  }
}

// Everything from "LS_PLR" to the end of the file; the resource record's bytes
// go in last, since a name that touches "LS_REG" puts the record's last bytes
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
  for (const counters::SignatureByte& signature : counters::kSignature) out.Put(n + signature.at, signature.value);
  for (std::size_t i = 0; i < resources.counters.size(); ++i) layout.counters[i] = n + counters::kCounterAt[i];
  WriteNumberRecords(out, n, resources, layout);
}

std::vector<std::uint8_t> BuildPadded(const SaveSpec& spec, Offset padding, Layout& layout) {
  layout = Layout{};
  Writer out(spec.seed);
  const Offset spr = SprOffsetOf(spec.variant);
  out.Filler(spr - map::kAreaLength);  // the map area is filler too: no cell byte is 255
  out.Filler(map::kAreaLength);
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
  // around a value byte that is neither 0 nor 255; the decisive mark's byte
  // stays filler (never the mark).
  const int p = kDefaultArtifactDistance;
  character.bytes.emplace_back(p, artifact_code);
  for (int i = 1; i <= artifact::kLastZeroAt; ++i)
    character.bytes.emplace_back(p + i, static_cast<std::uint8_t>(i == artifact::kValueAt ? 3 : 0));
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
  // fwrite may not be given the null data of an empty vector.
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int write_errno = errno;
  if (std::fclose(file) != 0) return false;
  if (!written) {
    errno = write_errno;
    return false;
  }
  return true;
}

}  // namespace savegen

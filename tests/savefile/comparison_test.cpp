// The comparison of two saves on pairs made by the generator: a save and the
// same save with the change an editor makes, whose differences are known
// from the change alone.
#include "savefile/comparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "savefile/layouts/unit.h"
#include "savefile/records/map.h"
#include "savefile/records/number_records.h"
#include "support/savefile_support.h"
#include "tools/savegen.h"

namespace faithedit {

void PrintTo(const FieldDifference& d, std::ostream* out) {
  *out << "{field " << static_cast<int>(d.field) << ", faith " << d.faith << ", part " << d.part << ", '" << d.character
       << "' at " << d.at << ": " << d.old_value << " -> " << d.new_value << ", cells " << d.cells << "}";
}

namespace {

using testing::TempDir;

// The demo characters' class codes and those the cases change them to; the
// tables, a layer above, give the game's whole list.
UnitCodes DemoUnitCodes() {
  UnitCodes codes;
  for (const savegen::DemoCharacter& c : savegen::kDemoCharacters) codes.set(c.class_code);
  codes.set(15);  // Elf Warrior
  codes.set(1);   // Dark Elf Paladin
  return codes;
}

struct Pair {
  savegen::Layout layout;
  std::vector<std::uint8_t> old_bytes;
  std::vector<std::uint8_t> new_bytes;
};

using SpecChange = std::function<void(savegen::SaveSpec&)>;
using ByteChange = std::function<void(std::vector<std::uint8_t>&, const savegen::Layout&)>;

// The default save with base made to its spec, and the same with change
// made to its spec, then byte_change to its bytes.
Pair MakePair(const SpecChange& base_change, const SpecChange& spec_change, const ByteChange& byte_change) {
  Pair pair;
  savegen::SaveSpec base = savegen::DefaultSpec(2);
  if (base_change) base_change(base);
  pair.old_bytes = savegen::Build(base, &pair.layout);
  savegen::SaveSpec changed = base;
  if (spec_change) spec_change(changed);
  savegen::Layout changed_layout;
  pair.new_bytes = savegen::Build(changed, &changed_layout);
  EXPECT_EQ(changed_layout, pair.layout) << "a change of values moves nothing";
  if (byte_change) byte_change(pair.new_bytes, pair.layout);
  return pair;
}

// The comparison with the other bytes it told.
struct Compared : SaveComparison {
  std::vector<ByteDifference> other_bytes;
};

Compared Compare(const std::vector<std::uint8_t>& old_bytes, const std::vector<std::uint8_t>& new_bytes) {
  TempDir dir;
  SaveFile old_file, new_file;
  const RecordIndex old_index = testing::OpenChecked(old_file, dir.File("old.sav"), old_bytes);
  const RecordIndex new_index = testing::OpenChecked(new_file, dir.File("new.sav"), new_bytes);
  Compared compared;
  static_cast<SaveComparison&>(compared) =
      CompareSaves(old_file, old_index, new_file, new_index, DemoUnitCodes(),
                   [&compared](const ByteDifference& d) { compared.other_bytes.push_back(d); });
  return compared;
}

Offset Name(const savegen::Layout& layout, std::size_t character) { return layout.character_names[character]; }

// Sets the byte distance after character's name; for a byte no spec field
// holds.
void PlaceByte(savegen::SaveSpec& spec, std::size_t character, int distance, std::uint8_t value) {
  spec.characters[character].bytes.emplace_back(distance, value);
}

struct Case {
  const char* name;
  SpecChange base_change;
  SpecChange spec_change;
  ByteChange byte_change;
  std::function<std::vector<FieldDifference>(const savegen::Layout&)> fields;
  std::function<std::vector<ByteDifference>(const savegen::Layout&)> other_bytes;
};

TEST(CompareSaves, EachChangeIsToldAsItsFields) {
  const auto none = [](const savegen::Layout&) { return std::vector<ByteDifference>{}; };
  const auto no_fields = [](const savegen::Layout&) { return std::vector<FieldDifference>{}; };
  const Case cases[] = {
      {"no change", nullptr, nullptr, nullptr, no_fields, none},
      {"Edit Resources: Gold", nullptr, [](savegen::SaveSpec& s) { s.resources.counters[2] = 5000; }, nullptr,
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::Number, 0, 2, "", l.resource_names[0] - 103 + 24, 3000, 5000}};
       },
       none},
      {"Edit Resources: Ale and Crystals", nullptr,
       [](savegen::SaveSpec& s) {
         s.resources.counters[0] = 0;
         s.resources.counters[3] = 32000;
       },
       nullptr,
       [](const savegen::Layout& l) {
         const Offset n = l.resource_names[0];
         return std::vector<FieldDifference>{{Field::Number, 0, 0, "", n - 103, 1000, 0},
                                             {Field::Number, 0, 3, "", n - 103 + 36, 400, 32000}};
       },
       none},
      {"Edit Cities: Chaos Barracks level, Order Market, Air city level", nullptr,
       [](savegen::SaveSpec& s) {
         s.building_groups[3].levels[0] = 1;
         s.cities[2].market = 9;
         s.cities[7].level = 3;
       },
       nullptr,
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::Followers, 2, 1, "", l.cities[2] + 224, 4, 9},
                                             {Field::BuildingLevel, 3, 0, "", l.building_tags[12] + 20, 3, 1},
                                             {Field::CityLevel, 7, 0, "", l.cities[7] + 144, 2, 3}};
       },
       none},
      // The city editor writes the Thieves Gulid level twice: its own record
      // and the repeat in the group's third.
      {"Edit Cities: Thieves Gulid level", nullptr,
       [](savegen::SaveSpec& s) { s.building_groups[0].levels[1] = s.building_groups[0].levels[2] = 3; }, nullptr,
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::BuildingLevel, 0, 1, "", l.building_tags[1] + 20, 1, 3}};
       },
       none},
      {"the repeat of the Thieves Gulid level alone", nullptr,
       [](savegen::SaveSpec& s) { s.building_groups[1].levels[2] = 0; }, nullptr,
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::BuildingLevel, 1, 1, "", l.building_tags[6] + 20, 2, 0}};
       },
       none},
      // Each record's training lies before the next record's tag; the
      // group's third record's is no field of the editor's.
      {"Edit Cities: Life Barracks and Mage Tower training, the third record's", nullptr,
       [](savegen::SaveSpec& s) {
         s.building_groups[0].training = {100, 450, 0x0101, 1234};
       },
       nullptr,
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::Training, 0, 0, "", l.building_tags[1] - 31, 150, 100},
                                             {Field::Training, 0, 2, "", l.building_tags[4] - 31, 1050, 1234}};
       },
       [](const savegen::Layout& l) {
         // 750 = 0x02EE became 0x0101.
         return std::vector<ByteDifference>{{l.building_tags[3] - 31, 0xEE, 0x01},
                                            {l.building_tags[3] - 30, 0x02, 0x01}};
       }},
      {"Show Map", nullptr, nullptr,
       [](std::vector<std::uint8_t>& b, const savegen::Layout& l) {
         for (Offset i = 0; i < 16384; ++i) b[static_cast<std::size_t>(l.spr - 65536 + 4 * i)] = 255;
       },
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::Map, 0, 0, "", l.spr - 65536, 0, 16384, 16384}};
       },
       none},
      {"a map cell's other bytes", nullptr, nullptr,
       [](std::vector<std::uint8_t>& b, const savegen::Layout& l) {
         b[static_cast<std::size_t>(l.spr - 65536 + 1)] ^= 1;
         b[static_cast<std::size_t>(l.spr - 65536 + 2)] ^= 1;
         b[static_cast<std::size_t>(l.spr - 5)] = 255;
       },
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::Map, 0, 0, "", l.spr - 65536, 0, 0, 2}};
       },
       none},
      {"Edit Unit: Aldric's experience and hit points", nullptr,
       [](savegen::SaveSpec& s) {
         s.characters[0].experience = 3000;
         s.characters[0].hit_points = 30;
       },
       nullptr,
       [](const savegen::Layout& l) {
         const Offset n = Name(l, 0);
         return std::vector<FieldDifference>{{Field::UnitHitPoints, 0, 0, "Aldric", n - 48, 25, 30},
                                             {Field::UnitExperience, 0, 0, "Aldric", n - 35, 1500, 3000}};
       },
       none},
      {"Edit Unit: the experience's high byte alone", nullptr,
       [](savegen::SaveSpec& s) { s.characters[3].experience = 263; }, nullptr,
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::UnitExperience, 0, 0, "Korven", Name(l, 3) - 35, 7, 263}};
       },
       none},
      {"Edit Unit: Mira Stone's class, Bobby's faith", nullptr,
       [](savegen::SaveSpec& s) {
         s.characters[2].class_code = 98;
         s.characters[1].class_code = 1;
       },
       nullptr,
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::UnitClass, 0, 0, "Bobby", Name(l, 1) - 52, 0, 1},
                                             {Field::UnitClass, 0, 0, "Mira Stone", Name(l, 2) - 52, 29, 98}};
       },
       none},
      {"Edit Artifacts: Aldric's Thunderblade* for Pixie Dust", nullptr,
       [](savegen::SaveSpec& s) { PlaceByte(s, 0, savegen::kDefaultArtifactDistance, 168); }, nullptr,
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::Artifact, 0, 0, "Aldric", Name(l, 0) + 100, 161, 168}};
       },
       none},
      // The artifact search reaches 1999 bytes past the name's first.
      {"artifact codes at the end of the search and past it",
       [](savegen::SaveSpec& s) {
         PlaceByte(s, 4, 1999, 170);
         PlaceByte(s, 4, 2000, 170);
       },
       nullptr,
       [](std::vector<std::uint8_t>& b, const savegen::Layout& l) {
         b[static_cast<std::size_t>(Name(l, 4) + 1999)] = 200;
         b[static_cast<std::size_t>(Name(l, 4) + 2000)] = 200;
       },
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::Artifact, 0, 0, "Ysolde", Name(l, 4) + 1999, 170, 200}};
       },
       [](const savegen::Layout& l) {
         return std::vector<ByteDifference>{{Name(l, 4) + 2000, 170, 200}};
       }},
      {"an artifact code that becomes another byte", nullptr, nullptr,
       [](std::vector<std::uint8_t>& b, const savegen::Layout& l) {
         b[static_cast<std::size_t>(Name(l, 1) + 100)] = 3;
       },
       no_fields,
       [](const savegen::Layout& l) {
         return std::vector<ByteDifference>{{Name(l, 1) + 100, 168, 3}};
       }},
      // A unit check that fails in one of the saves: no unit, no name.
      {"a class code that is none", nullptr, [](savegen::SaveSpec& s) { s.characters[0].class_code = 115; }, nullptr,
       no_fields,
       [](const savegen::Layout& l) {
         return std::vector<ByteDifference>{{Name(l, 0) - 52, 14, 115}};
       }},
      // A printable byte before the name whose own record would pass: the
      // name that starts with a letter is taken.
      {"a printable byte before the name",
       [](savegen::SaveSpec& s) {
         PlaceByte(s, 0, -1, '#');
         PlaceByte(s, 0, -53, 14);
       },
       [](savegen::SaveSpec& s) { s.characters[0].hit_points = 99; }, nullptr,
       [](const savegen::Layout& l) {
         return std::vector<FieldDifference>{{Field::UnitHitPoints, 0, 0, "Aldric", Name(l, 0) - 48, 25, 99}};
       },
       none},
      {"a filler byte", nullptr, nullptr, [](std::vector<std::uint8_t>& b, const savegen::Layout&) { b[1000] ^= 0x40; },
       no_fields,
       [](const savegen::Layout&) {
         const std::uint8_t old_byte = savegen::Build(savegen::DefaultSpec(2))[1000];
         return std::vector<ByteDifference>{{1000, old_byte, static_cast<std::uint8_t>(old_byte ^ 0x40)}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pair pair = MakePair(c.base_change, c.spec_change, c.byte_change);
    const Compared comparison = Compare(pair.old_bytes, pair.new_bytes);
    EXPECT_TRUE(comparison.same_layout);
    EXPECT_EQ(comparison.fields, c.fields(pair.layout));
    EXPECT_EQ(comparison.other_bytes, c.other_bytes(pair.layout));
    EXPECT_EQ(comparison.other_byte_count, static_cast<std::int64_t>(comparison.other_bytes.size()));
    EXPECT_EQ(comparison.Same(), comparison.fields.empty() && comparison.other_bytes.empty());
  }
}

// The changes of every editor at once come in the order of the records, and
// the other bytes are told in file order.
TEST(CompareSaves, EveryRoadAtOnceInRecordOrder) {
  const Pair pair = MakePair(
      nullptr,
      [](savegen::SaveSpec& s) {
        s.characters[4].experience = 5;
        s.resources.counters[1] = 7;
        s.cities[0].tavern = 1;
        PlaceByte(s, 1, savegen::kDefaultArtifactDistance, 255);
      },
      [](std::vector<std::uint8_t>& b, const savegen::Layout& l) {
        b[static_cast<std::size_t>(l.spr - 65536)] = 255;
        b[10] ^= 1;
        b[20] ^= 1;
      });
  const Compared comparison = Compare(pair.old_bytes, pair.new_bytes);
  std::vector<Field> fields;
  for (const FieldDifference& d : comparison.fields) fields.push_back(d.field);
  EXPECT_EQ(fields,
            (std::vector<Field>{Field::Number, Field::Followers, Field::Map, Field::Artifact, Field::UnitExperience}));
  EXPECT_EQ(comparison.other_byte_count, 2);
  ASSERT_EQ(comparison.other_bytes.size(), 2u);
  EXPECT_EQ(comparison.other_bytes[0].at, 10);
  EXPECT_EQ(comparison.other_bytes[1].at, 20);
}

// A character's record is found wherever the reads of the two files split
// it: between its fields, inside its name, between its name and its
// artifact. Copies of Aldric's record, from its class code to its artifact,
// are put into the filler of a long save across the 64 KiB boundaries there,
// and their experience and artifact changed.
TEST(CompareSaves, RecordsSplitByTheReadsAreFound) {
  savegen::SaveSpec spec = savegen::DefaultSpec(2);
  spec.min_size = 640 * 1024;
  savegen::Layout layout;
  const std::vector<std::uint8_t> base = savegen::Build(spec, &layout);
  const Offset name = Name(layout, 0);
  const auto record_begin = base.begin() + name + unit_layout::kFirstByteAt;
  const std::vector<std::uint8_t> record(record_begin, base.begin() + name + savegen::kDefaultArtifactDistance + 1);
  // Where the boundary falls, from the copied name.
  for (const Offset split : {-40, -30, -2, 2, 50}) {
    for (const Offset boundary : {256 * 1024, 320 * 1024, 512 * 1024}) {
      SCOPED_TRACE(std::to_string(split) + " from the name to " + std::to_string(boundary));
      const Offset copy = boundary - split;
      std::vector<std::uint8_t> old_bytes = base;
      std::copy(record.begin(), record.end(), old_bytes.begin() + copy + unit_layout::kFirstByteAt);
      std::vector<std::uint8_t> new_bytes = old_bytes;
      new_bytes[static_cast<std::size_t>(copy + unit_layout::kExperienceAt)] ^= 0x04;
      new_bytes[static_cast<std::size_t>(copy + savegen::kDefaultArtifactDistance)] = 168;
      EXPECT_EQ(Compare(old_bytes, new_bytes).fields,
                (std::vector<FieldDifference>{
                    {Field::UnitExperience, 0, 0, "Aldric", copy + unit_layout::kExperienceAt, 1500, 1500 ^ 0x04},
                    {Field::Artifact, 0, 0, "Aldric", copy + savegen::kDefaultArtifactDistance, 161, 168}}));
    }
  }
}

TEST(CompareSaves, SavesOfAnotherLayoutHaveNoFieldsInCommon) {
  savegen::SaveSpec longer = savegen::DefaultSpec(2);
  longer.min_size = 300000;
  savegen::SaveSpec moved = savegen::DefaultSpec(2);
  moved.characters.pop_back();
  const std::vector<std::uint8_t> base = savegen::Build(savegen::DefaultSpec(2));
  for (const std::vector<std::uint8_t>& other :
       {savegen::Build(savegen::DefaultSpec(3)), savegen::Build(longer), savegen::Build(moved)}) {
    const SaveComparison comparison = Compare(base, other);
    EXPECT_FALSE(comparison.same_layout);
    EXPECT_FALSE(comparison.Same());
    EXPECT_TRUE(comparison.fields.empty());
    EXPECT_EQ(comparison.other_byte_count, 0);
  }
}

// A record of numbers is found on the player's checked name only when all
// its bytes lie in the file: up to the file's last byte and from its first,
// not past them.
TEST(NumberRecords, AreFoundOnThePlayersNameWithAllTheirBytesInTheFile) {
  TempDir dir;
  savegen::Layout layout;
  const std::vector<std::uint8_t> bytes = savegen::Build(savegen::DefaultSpec(2), &layout);
  SaveFile file;
  const RecordIndex index = testing::OpenChecked(file, dir.File("save"), bytes);
  const Offset n = layout.resource_names[0];
  const Offset to_end[] = {-n, layout.size - n - 2};
  const Offset past_end[] = {-n, layout.size - n - 1};
  const Offset before_start[] = {-n - 1, 0};
  const struct {
    NumberRecord record;
    MaybeOffset found;
  } cases[] = {
      {NumberRecords()[0], n},
      {{"test", to_end, {}}, n},
      {{"test", past_end, {}}, std::nullopt},
      {{"test", before_start, {}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.numbers.front());
    EXPECT_EQ(FindNumberRecord(file, index, c.record), c.found);
  }
  EXPECT_EQ(ReadNumbers(file, NumberRecords()[0], n),
            (std::vector<std::int16_t>{1000, 200, 3000, 400}));
}

}  // namespace
}  // namespace faithedit

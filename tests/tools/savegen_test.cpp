/*
 * Builds synthetic saves from a SaveSpec and compares three things: what the spec asked for, where
 * the returned Layout says it sits, and what the bytes at those offsets hold. The helpers below
 * search the raw bytes themselves, so a record that turns up where Layout does not list it fails a
 * test just as a missing one does. Tests that need a single structure start from EmptySpec and add
 * to it, while the others start from DefaultSpec for one of the variants 2, 3 and 4. The last
 * tests cover the demo characters, the refusal of a bad variant and the writing of a file.
 */
#include "tools/savegen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace savegen {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads outside the file, on either side, give 0. The scans below rely on this when they look at o
// - 7 or o + 764 near an end without checking bounds. It also means that a name running up to the
// end of the file counts as ended by 0.
std::uint8_t At(const Bytes& bytes, Offset at) {
  return at >= 0 && at < static_cast<Offset>(bytes.size()) ? bytes[static_cast<std::size_t>(at)]
                                                           : 0;
}

// Low byte first and unsigned: 40000 is stored as 0x40, 0x9C and read as 64 + 256 * 156. The
// result lies in 0 to 65535, so 0x8000 reads as 32768 and not as a negative number.
int Read16(const Bytes& bytes, Offset at) { return At(bytes, at) + 256 * At(bytes, at + 1); }

// The result has exactly `length` characters, zeros included, so a text cut off by the end of the
// file compares unequal instead of being read out of bounds.
std::string TextAt(const Bytes& bytes, Offset at, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i)
    text += static_cast<char>(At(bytes, at + static_cast<Offset>(i)));
  return text;
}

// Digits and dots end a name, while a space does not: "Mira Stone" is one run. The underscore
// makes the tags, such as LS_REG, runs of name characters too.
bool IsNameCharacter(std::uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == ' ' || b == '_' || b == '-' ||
         b == '\'';
}

// Bytes that some search of the editor reacts to; filler must hold none.
bool IsForbiddenFiller(std::uint8_t b) {
  // 'L' and 'D' are also caught as name characters and 0xFC by the range from 161 up. What remains
  // is 101 values: the 161 below 161, less 52 letters, the four other name characters and 0, 2, 4
  // and 0x80.
  return b == 0 || b == 2 || b == 4 || b == 'L' || b == 'D' || b == 0x80 || b == 0xFC ||
         b >= 161 || IsNameCharacter(b);
}

// Starts of the runs of two or more name characters in [from, to), with the
// byte that ends each run accepted only when `ended_by` says so.
template <typename EndTest>
std::set<Offset> NameRuns(const Bytes& bytes, Offset from, Offset to, EndTest ended_by) {
  // A run is reported once, by its first byte, because the scan resumes behind its end.
  std::set<Offset> starts;
  Offset o = from;
  while (o < to) {
    if (!IsNameCharacter(At(bytes, o))) {
      ++o;
      continue;
    }
    // The run is followed up to the end of the file and not just to `to`, so one that starts
    // inside the range and crosses its end is still measured whole and judged by its real end
    // byte.
    const Offset start = o;
    while (o < static_cast<Offset>(bytes.size()) && IsNameCharacter(At(bytes, o))) ++o;
    // Single characters do not count. The 'D' of a building tag, which has a 0 behind it, would
    // otherwise pass for a name of one letter.
    if (o - start >= 2 && ended_by(At(bytes, o))) starts.insert(start);
  }
  return starts;
}

// A byte of 161 or more counts in either of two surroundings: with 0x80 eighteen bytes on, or with
// the fourteen bytes behind it all zero except the eighth, which must be neither 0 nor 255. The
// 0x80 is tested first and settles the matter whatever the other bytes hold.
bool IsArtifactPlace(const Bytes& bytes, Offset p) {
  if (At(bytes, p) < 161) return false;
  if (At(bytes, p + 18) == 0x80) return true;
  if (At(bytes, p + 8) == 0 || At(bytes, p + 8) == 255) return false;
  for (Offset i = 1; i <= 14; ++i)
    if (i != 8 && At(bytes, p + i) != 0) return false;
  return true;
}

// A spec whose save is filler from end to end, so that a test sees just the structures it adds. A
// record_at of -1 means that no name gets the resource record, which has to go with the empty list
// of names.
SaveSpec EmptySpec() {
  SaveSpec spec;
  spec.spr_tag = spec.use_tag = spec.plr_tag = spec.reg_tag = false;
  spec.resources.names.clear();
  spec.resources.record_at = -1;
  return spec;
}

TEST(Savegen, TagsSitAtTheirOffsetsInEveryVariant) {
  const struct {
    int variant;
    Offset spr;
  } kCases[] = {{2, 0x30024}, {3, 0x300DC}, {4, 0x300D4}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("variant " + std::to_string(c.variant));
    Layout layout;
    const Bytes bytes = Build(DefaultSpec(c.variant), &layout);
    ASSERT_EQ(layout.size, static_cast<Offset>(bytes.size()));
    EXPECT_EQ(layout.spr, c.spr);
    // All three possible places are tried for each variant, so the tag must be at its own place
    // and absent from the two that belong to the other variants.
    for (const Offset place : {0x30024, 0x300DC, 0x300D4})
      EXPECT_EQ(TextAt(bytes, place, 6) == "LS_SPR", place == c.spr) << "at " << place;
    EXPECT_EQ(TextAt(bytes, layout.use, 6), "LS_USE");
    EXPECT_EQ(TextAt(bytes, layout.plr, 6), "LS_PLR");
    EXPECT_EQ(TextAt(bytes, layout.reg, 6), "LS_REG");
    EXPECT_LT(layout.spr, layout.cities.front());
    EXPECT_LT(layout.cities.back(), layout.building_tags.front());
    EXPECT_LT(layout.building_tags.back(), layout.character_names.front());
    // The artifact search begins at up to 1999 bytes behind a name's start and looks another 18
    // bytes ahead, 2017 in all. The last name needs that much room before LS_USE, or the search
    // would read the tag.
    EXPECT_LT(layout.character_names.back() + 2017, layout.use);
    EXPECT_LT(layout.use, layout.plr);
    EXPECT_LT(layout.plr + 6, layout.resource_names.front());
    EXPECT_LT(layout.resource_names.back(), layout.reg);
    EXPECT_LT(layout.reg + 6, layout.size);
    // The 65536 bytes in front of LS_SPR are taken in steps of four, which gives 16384 cells, and
    // only the first byte of each is tested. ASSERT ends the test at the first bad cell instead of
    // reporting thousands.
    for (Offset cell = layout.spr - 65536; cell < layout.spr; cell += 4)
      ASSERT_NE(At(bytes, cell), 255) << "map cell at " << cell;
  }
}

TEST(Savegen, FillerHoldsNoByteThatASearchReactsTo) {
  for (const std::uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // With no structures in the save, each byte is filler and can be judged without knowing where
    // records sit.
    SaveSpec spec = EmptySpec();
    spec.seed = seed;
    const Bytes bytes = Build(spec);
    std::set<std::uint8_t> seen;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      ASSERT_FALSE(IsForbiddenFiller(bytes[i])) << "byte " << int{bytes[i]} << " at " << i;
      seen.insert(bytes[i]);
    }
    // Of the 101 values that filler may take more than half must occur, so a constant or barely
    // changing filler fails.
    EXPECT_GT(seen.size(), 50u);
  }
}

// Every pattern the editor searches for occurs in the default save only where
// the generator put it.
TEST(Savegen, DefaultSaveHoldsNoAccidentalStructure) {
  for (const int variant : {2, 3, 4}) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    const SaveSpec spec = DefaultSpec(variant);
    Layout layout;
    const Bytes bytes = Build(spec, &layout);
    const Offset size = layout.size;

    std::set<Offset> tags, cities, buildings;
    for (Offset o = 0; o < size; ++o) {
      const std::uint8_t b = At(bytes, o);
      // Three characters are enough to count as a tag, so a stray "LS_" with any ending is found
      // as well.
      if (b == 'L' && At(bytes, o + 1) == 'S' && At(bytes, o + 2) == '_') tags.insert(o);
      if (b == 0xFC && At(bytes, o + 764) == 4) cities.insert(o);
      // For the first seven offsets o - 7 is negative and At gives 0, which cannot match the 2.
      if (b == 'D' && At(bytes, o + 1) == 0 && At(bytes, o - 7) == 2) buildings.insert(o);
    }
    EXPECT_EQ(tags, (std::set<Offset>{layout.spr, layout.use, layout.plr, layout.reg}));
    EXPECT_EQ(cities, std::set<Offset>(layout.cities.begin(), layout.cities.end()));
    EXPECT_EQ(buildings,
              std::set<Offset>(layout.building_tags.begin(), layout.building_tags.end()));

    std::set<Offset> expected_names(layout.character_names.begin(), layout.character_names.end());
    // City names also end in 0 and lie between LS_SPR and LS_USE, four bytes behind the 0xFC of
    // their record, so the name search meets them along with the characters.
    for (const Offset a : layout.cities) expected_names.insert(a + 4);
    // The search starts on LS_SPR, itself a run of six name characters. It stays out of the result
    // only as long as the byte behind it is not 0.
    EXPECT_EQ(NameRuns(bytes, layout.spr, layout.use, [](std::uint8_t end) { return end == 0; }),
              expected_names);
    // Here any end byte will do, so the search has to start behind the tag: LS_PLR would otherwise
    // be reported as a name.
    EXPECT_EQ(NameRuns(bytes, layout.plr + 7, layout.reg, [](std::uint8_t) { return true; }),
              std::set<Offset>(layout.resource_names.begin(), layout.resource_names.end()));

    for (std::size_t i = 0; i < layout.character_names.size(); ++i) {
      const Offset n = layout.character_names[i];
      std::set<Offset> places;
      // The window covers 2000 starting places, and exactly one may match. A second match would
      // leave it open which byte is the character's artifact.
      for (Offset p = n; p < n + 2000; ++p)
        if (IsArtifactPlace(bytes, p)) places.insert(p);
      EXPECT_EQ(places, std::set<Offset>{n + kDefaultArtifactDistance})
          << spec.characters[i].name;
    }
  }
}

TEST(Savegen, DefaultSpecCoversEveryFaithWithinTheEditorsLimits) {
  const SaveSpec spec = DefaultSpec(2);
  ASSERT_EQ(spec.cities.size(), 8u);
  ASSERT_EQ(spec.building_groups.size(), 8u);
  for (std::uint8_t f = 0; f < 8; ++f) {
    SCOPED_TRACE("faith number " + std::to_string(f));
    const CitySpec& city = spec.cities[f];
    EXPECT_EQ(city.faith_number, f);
    ASSERT_GE(city.level, 1);
    ASSERT_LE(city.level, 3);
    // The limit doubles with the level: 8, 16 and 32 for levels 1, 2 and 3. The ASSERTs above keep
    // the shift within that range.
    const int limit = 4 << city.level;
    for (const int followers : {city.market, city.temple, city.tavern, city.magistrate})
      EXPECT_LE(followers, limit);
    EXPECT_LE(city.unassigned, 999);
    const BuildingGroupSpec& group = spec.building_groups[f];
    EXPECT_EQ(group.faith_number, f);
    // Counted from zero these are indexes 2 and 1, so the third record must carry the same level
    // as the second.
    EXPECT_EQ(group.levels[2], group.levels[1]) << "record 3 repeats the Thieves Gulid level";
    for (const int level : group.levels) EXPECT_LE(level, 3);
    for (const int training : group.training) EXPECT_LE(training, 32000);
  }
  // The row is the faith number. No code stands in two rows, so the search below finds at most one
  // faith and needs no early exit.
  static const int kClassCodesByFaith[8][6] = {
      {14, 15, 16, 27, 116, 26}, {0, 1, 2, 13, 11, 12},     {28, 29, 30, 41, 39, 40},
      {42, 43, 44, 53, 54, 55},  {56, 57, 58, 67, 68, 69},  {70, 71, 72, 81, 82, 83},
      {84, 85, 86, 95, 96, 97},  {98, 99, 100, 109, 110, 111}};
  std::set<int> faiths;
  for (const CharacterSpec& character : spec.characters) {
    SCOPED_TRACE(character.name);
    EXPECT_NE(character.name, "Balkoth");
    EXPECT_EQ(character.name.find_first_of("Xx"), std::string::npos) << "cannot be typed";
    int faith = -1;
    for (int f = 0; f < 8; ++f)
      for (const int code : kClassCodesByFaith[f])
        if (code == character.class_code) faith = f;
    EXPECT_NE(faith, -1) << "class code " << int{character.class_code};
    faiths.insert(faith);
  }
  // An unknown code would add -1 to the set, but the check inside the loop has already failed by
  // then.
  EXPECT_GE(faiths.size(), 4u);
}

TEST(Savegen, CityRecordsHoldTheirFields) {
  SaveSpec spec = EmptySpec();
  CitySpec full_name;
  full_name.name = "Twentycharactersname";  // exactly 20 bytes: no terminator
  full_name.faith_number = 7;
  full_name.level = 3;
  // Does not fit a signed 16-bit number and has two different non-zero bytes, so a lost high byte
  // or swapped bytes would show.
  full_name.unassigned = 40000;
  full_name.market = 32;
  full_name.temple = 1;
  full_name.tavern = 0;
  full_name.magistrate = 255;
  spec.cities = DefaultSpec(2).cities;
  // Must stay the last city, because the check behind the loop finds it with back().
  spec.cities.push_back(full_name);
  Layout layout;
  const Bytes bytes = Build(spec, &layout);
  ASSERT_EQ(layout.cities.size(), spec.cities.size());
  for (std::size_t i = 0; i < spec.cities.size(); ++i) {
    const CitySpec& city = spec.cities[i];
    const Offset a = layout.cities[i];
    SCOPED_TRACE(city.name);
    if (i > 0) {
      // The last byte of a record is the 4 at offset 764, so records that do not overlap start at
      // least 765 bytes apart.
      EXPECT_GE(a - layout.cities[i - 1], 765);
    }
    EXPECT_EQ(At(bytes, a), 0xFC);
    EXPECT_EQ(TextAt(bytes, a + 4, city.name.size()), city.name);
    if (city.name.size() < 20) {
      EXPECT_EQ(At(bytes, a + 4 + static_cast<Offset>(city.name.size())), 0);
    }
    EXPECT_EQ(At(bytes, a + 48), city.faith_number);
    EXPECT_EQ(At(bytes, a + 144), city.level);
    // Only this number takes two bytes. The four behind it are single bytes, and all five lie 68
    // bytes apart: 156, 224, 292, 360, 428.
    EXPECT_EQ(Read16(bytes, a + 156), city.unassigned);
    EXPECT_EQ(At(bytes, a + 224), city.market);
    EXPECT_EQ(At(bytes, a + 292), city.temple);
    EXPECT_EQ(At(bytes, a + 360), city.tavern);
    EXPECT_EQ(At(bytes, a + 428), city.magistrate);
    EXPECT_EQ(At(bytes, a + 764), 4);
    EXPECT_EQ(layout.city_fields.at(i), (CityFields{a + 4, a + 144, {a + 156, a + 224, a + 292, a + 360, a + 428}}));
  }
  // Offset 24 is the first byte behind a name of 20 at offset 4. It must not be 0, which shows
  // that the full-length name got no terminator.
  EXPECT_NE(At(bytes, layout.cities.back() + 24), 0);
}

TEST(Savegen, BuildingRecordsCarryLevelsAndTraining) {
  const SaveSpec spec = DefaultSpec(3);
  Layout layout;
  const Bytes bytes = Build(spec, &layout);
  const std::vector<Offset>& tags = layout.building_tags;
  ASSERT_EQ(tags.size(), 32u);
  for (std::size_t k = 0; k < tags.size(); ++k) {
    // Each group yields four records in a row: record 13 is group 3, entry 1.
    const BuildingGroupSpec& group = spec.building_groups[k / 4];
    const Offset t = tags[k];
    SCOPED_TRACE("record " + std::to_string(k));
    if (k > 0) {
      // With the smallest gap allowed, 112, the training value 31 bytes in front of the next tag
      // lies at t + 81. A smaller gap would move it closer to its own tag than that.
      EXPECT_GT(t - tags[k - 1], 111);
    }
    EXPECT_EQ(At(bytes, t - 7), 2);
    EXPECT_EQ(At(bytes, t), 'D');
    EXPECT_EQ(At(bytes, t + 1), 0);
    EXPECT_EQ(At(bytes, t + 12), group.faith_number);
    EXPECT_EQ(At(bytes, t + 20), group.levels[k % 4]);
    // Training is found by counting back from the next tag, so it moves with the gap between
    // records. The last record has no next tag and uses the fixed distance of 81.
    const Offset training_at = k + 1 < tags.size() ? tags[k + 1] - 31 : t + 81;
    EXPECT_EQ(Read16(bytes, training_at), group.training[k % 4]);
    EXPECT_EQ(layout.building_fields.at(k), (BuildingFields{t + 20, training_at}));
  }
}

TEST(Savegen, CharacterRecordsSitInFrontOfTheirNames) {
  SaveSpec spec = EmptySpec();
  // The tag is needed as the bound behind the last character in the loop below.
  spec.use_tag = true;
  CharacterSpec negative;
  negative.name = "Bobby";
  negative.class_code = 116;
  // The largest byte, and below it a 16-bit value with just the top bit set: read as signed they
  // would be -1 and -32768.
  negative.hit_points = 255;
  negative.experience = 0x8000;
  CharacterSpec unterminated;
  unterminated.name = "Mira Stone";
  unterminated.terminated = false;
  unterminated.bytes = {{-52, 115}, {2999, 0xE0}};  // overrides the class code; reaches far
  CharacterSpec last;
  last.name = "Aldric";
  last.class_code = 0;
  spec.characters = {negative, unterminated, last};
  Layout layout;
  const Bytes bytes = Build(spec, &layout);
  ASSERT_EQ(layout.character_names.size(), 3u);
  for (std::size_t i = 0; i < spec.characters.size(); ++i) {
    const CharacterSpec& character = spec.characters[i];
    const Offset n = layout.character_names[i];
    const Offset after_name = n + static_cast<Offset>(character.name.size());
    SCOPED_TRACE(character.name);
    EXPECT_EQ(TextAt(bytes, n, character.name.size()), character.name);
    // Tests both directions: a terminated name is followed by 0, and an unterminated one by
    // anything else.
    EXPECT_EQ(At(bytes, after_name) == 0, character.terminated);
    EXPECT_EQ(At(bytes, n - 48), character.hit_points);
    EXPECT_EQ(Read16(bytes, n - 35), character.experience);
    // For the second character the entry {-52, 115} must win over class_code, so extra bytes have
    // to be written after the regular fields.
    EXPECT_EQ(At(bytes, n - 52), i == 1 ? 115 : character.class_code);
    EXPECT_EQ(layout.unit_fields.at(i), (UnitFields{n - 52, n - 48, n - 35}));
    // A character's bytes begin 52 in front of its name with the class code, so that is where the
    // next record starts and not at the name.
    const Offset next = i + 1 < spec.characters.size() ? layout.character_names[i + 1] - 52
                                                       : layout.use;
    EXPECT_GT(next, n + 2017);
  }
  const Offset far = layout.character_names[1] + 2999;
  EXPECT_EQ(At(bytes, far), 0xE0);
  // The byte at 2999 lies beyond the usual 2017, so the next character must be moved back to leave
  // it in place.
  EXPECT_GT(layout.character_names[2] - 52, far);
}

TEST(Savegen, ResourceRecordSurroundsTheChosenName) {
  const struct {
    const char* name;
    std::vector<std::string> names;
    int record_at;
    bool touches_reg;
  } kCases[] = {
      {"record on the first name", {"Aldric", "Mira Stone"}, 0, false},
      {"record on the second name", {"Aldric", "Mira Stone", "Korven"}, 1, false},
      {"no record", {"Aldric", "Bobby"}, -1, false},
      {"last name touches LS_REG", {"Aldric", "Bobby"}, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SaveSpec spec = DefaultSpec(4);
    spec.resources.names = c.names;
    spec.resources.record_at = c.record_at;
    // The last value has the same byte twice, 0xE0, and the first and last lie above 32000, so the
    // generator must store counters as given without cutting them to a limit.
    spec.resources.counters = {40000, 0, 32000, 0xE0E0};
    spec.resources.last_name_touches_reg = c.touches_reg;
    Layout layout;
    const Bytes bytes = Build(spec, &layout);
    ASSERT_EQ(layout.resource_names.size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const Offset n = layout.resource_names[i];
      const Offset end = n + static_cast<Offset>(c.names[i].size());
      EXPECT_EQ(TextAt(bytes, n, c.names[i].size()), c.names[i]);
      // If a name character stood in front, the run would start earlier and the name would be
      // found at the wrong offset.
      EXPECT_FALSE(IsNameCharacter(At(bytes, n - 1)));
      const bool touches = c.touches_reg && i + 1 == c.names.size();
      if (touches) {
        // LS_REG consists of name characters, so "Bobby" and the tag form one run, "BobbyLS_REG".
        // The end is therefore compared with the tag's offset and not judged by its byte.
        EXPECT_EQ(end, layout.reg);
      } else {
        EXPECT_FALSE(IsNameCharacter(At(bytes, end))) << c.names[i];
      }
      const bool has_record = static_cast<int>(i) == c.record_at;
      // These four bytes mark the name that owns the record. A name without it must miss at least
      // one of them, or two names would qualify.
      const bool passes = At(bytes, n - 280) == 0 && At(bytes, n - 276) == 0 &&
                          At(bytes, n + 35) == 1 && At(bytes, n + 39) == 1;
      EXPECT_EQ(passes, has_record) << c.names[i];
      if (!has_record) continue;
      // The four counters are two bytes each and start 12 bytes apart, from 103 to 67 bytes in
      // front of the name.
      for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(Read16(bytes, n - 103 + 12 * static_cast<Offset>(k)),
                  spec.resources.counters[k]);
      EXPECT_EQ(layout.counters, (std::array<Offset, 4>{n - 103, n - 91, n - 79, n - 67}));
      EXPECT_EQ(layout.numbers.at("resources"), (std::vector<Offset>{n - 103, n - 91, n - 79, n - 67}));
    }
    if (c.record_at < 0) {
      EXPECT_EQ(layout.counters, (std::array<Offset, 4>{-1, -1, -1, -1}));
      EXPECT_FALSE(layout.numbers.contains("resources"));
    }
    EXPECT_EQ(TextAt(bytes, layout.reg, 6), "LS_REG");
  }
}

TEST(Savegen, MinSizePadsInFrontOfTheUseTag) {
  SaveSpec spec = DefaultSpec(2);
  Layout natural;
  const Bytes unpadded = Build(spec, &natural);
  spec.min_size = 1'000'000;
  Layout padded;
  const Bytes bytes = Build(spec, &padded);
  EXPECT_EQ(padded.size, 1'000'000);
  // Shows that the added bytes went in front of LS_USE and not behind LS_REG: the tag moves
  // towards the end with everything that follows it.
  EXPECT_GT(padded.use, padded.size - 2000);
  EXPECT_EQ(TextAt(bytes, padded.use, 6), "LS_USE");
  EXPECT_EQ(TextAt(bytes, padded.reg, 6), "LS_REG");
  EXPECT_EQ(padded.cities, natural.cities);
  EXPECT_EQ(padded.building_tags, natural.building_tags);
  EXPECT_EQ(padded.character_names, natural.character_names);
  // The bytes up to the old place of LS_USE stay the same, filler included, so padding does not
  // disturb what was generated before it.
  EXPECT_TRUE(std::equal(unpadded.begin(), unpadded.begin() + natural.use, bytes.begin()));
  for (Offset o = natural.use; o < padded.use; ++o)
    ASSERT_FALSE(IsForbiddenFiller(At(bytes, o))) << "padding at " << o;

  // The size is a minimum: one byte less than the natural size changes nothing.
  spec.min_size = natural.size - 1;
  EXPECT_EQ(Build(spec), unpadded);
}

TEST(Savegen, SameSpecGivesSameBytesAndSeedOnlyChangesFiller) {
  SaveSpec spec = DefaultSpec(3);
  Layout first_layout, second_layout, reseeded_layout;
  const Bytes first = Build(spec, &first_layout);
  EXPECT_EQ(Build(spec, &second_layout), first);
  EXPECT_EQ(second_layout, first_layout);
  spec.seed = 99;
  const Bytes reseeded = Build(spec, &reseeded_layout);
  EXPECT_NE(reseeded, first);
  // Offsets must not depend on the seed, while the bytes as a whole do.
  EXPECT_EQ(reseeded_layout, first_layout);
  EXPECT_EQ(TextAt(reseeded, reseeded_layout.spr, 6), "LS_SPR");
}

TEST(Savegen, LeftOutTagsAppearNowhere) {
  const struct {
    const char* tag;
    // Pointers to members let one loop body switch off a flag and read the matching offset for
    // each of the four tags.
    bool SaveSpec::*flag;
    Offset Layout::*offset;
  } kCases[] = {{"LS_SPR", &SaveSpec::spr_tag, &Layout::spr},
                {"LS_USE", &SaveSpec::use_tag, &Layout::use},
                {"LS_PLR", &SaveSpec::plr_tag, &Layout::plr},
                {"LS_REG", &SaveSpec::reg_tag, &Layout::reg}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tag);
    SaveSpec spec = DefaultSpec(3);
    spec.*c.flag = false;
    Layout layout;
    const Bytes bytes = Build(spec, &layout);
    EXPECT_EQ(layout.*c.offset, -1);
    // Built from iterators, the string keeps the zeros of the save, so find looks through the
    // whole file and does not stop at the first one.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find(c.tag), std::string::npos);
  }
}

// Each demo character stands in every demo save with its codes, and its one
// artifact code where the artifact search looks.
TEST(Savegen, DefaultSpecHoldsTheDemoCharacters) {
  for (const int variant : {2, 3, 4}) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    Layout layout;
    const Bytes bytes = Build(DefaultSpec(variant), &layout);
    ASSERT_EQ(layout.character_names.size(), kDemoCharacters.size());
    for (std::size_t i = 0; i < kDemoCharacters.size(); ++i) {
      const DemoCharacter& c = kDemoCharacters[i];
      SCOPED_TRACE(std::string(c.name));
      const Offset n = layout.character_names[i];
      // One character more than the name is compared, so the terminating 0 is checked along with
      // it.
      EXPECT_EQ(TextAt(bytes, n, c.name.size() + 1), std::string(c.name) + '\0');
      EXPECT_EQ(At(bytes, n - 52), c.class_code);
      EXPECT_EQ(At(bytes, n - 48), c.hit_points);
      EXPECT_EQ(Read16(bytes, n - 35), c.experience);
      EXPECT_EQ(At(bytes, n + kDefaultArtifactDistance), c.artifact_code);
      EXPECT_TRUE(IsArtifactPlace(bytes, n + kDefaultArtifactDistance));
    }
  }
}

TEST(Savegen, DemoCharacterTableLinesUpItsColumns) {
  // Each column but the last is as wide as its longest entry plus two spaces, for example 12 for
  // "Mira Stone". The last one has no padding, so the lines carry no trailing spaces.
  const std::string expected =
      "Name        Faith  Class             Artifact it carries\n"
      "Aldric      Life   Elf Mage          Thunderblade*\n"
      "Bobby       Death  Dark Elf Mage     Pixie Dust\n"
      "Mira Stone  Order  Human Warrior     Ashes of Infestation\n"
      "Korven      Chaos  Barbarian Mage    Staff of Enlightenment\n"
      "Ysolde      Air    Storm Giant Mage  Ring of Marksmanship\n";
  EXPECT_EQ(DemoCharacterTable(), expected);
}

TEST(Savegen, UnknownVariantIsRefused) {
  SaveSpec spec = DefaultSpec(2);
  // One above the highest known variant, in an otherwise valid spec, so that nothing else can
  // cause the exception.
  spec.variant = 5;
  EXPECT_THROW(Build(spec), std::invalid_argument);
}

TEST(Savegen, WriteFileStoresEveryByteOrReportsFailure) {
  const std::string path = ::testing::TempDir() + "savegen_write_test.sav";
  const Bytes bytes = Build(DefaultSpec(4));
  ASSERT_TRUE(WriteFile(path, bytes));
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as the declaration
  // of a function.
  const Bytes read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(read, bytes);
  std::remove(path.c_str());

  // A successful call need not reset errno, so an old value could satisfy the check below.
  errno = 0;
  EXPECT_FALSE(WriteFile(::testing::TempDir() + "no-such-folder/x.sav", bytes));
  EXPECT_NE(errno, 0);
}

}  // namespace
}  // namespace savegen

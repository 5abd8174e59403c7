// The differences as the user reads them: the tables' names, the city
// editor's rows and columns, numbers as the editors show them.
#include "editors/difference_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/character_lookup.h"

namespace faithedit {
namespace {

// The line with its arrow written as "->".
std::string Readable(std::string line) {
  // The search restarts from the front after each replacement and still ends, because "->" does
  // not contain kArrow. Each arrow makes the line one character longer, so widths have to be
  // measured on the line before this conversion.
  for (std::size_t at = line.find(kArrow); at != std::string::npos; at = line.find(kArrow)) line.replace(at, 1, "->");
  return line;
}

TEST(DescribeDifference, NamesTheFieldAndBothValuesInTheGamesTerms) {
  const Tables tables = BuildTables();
  struct Case {
    // For city fields the first number is the faith counted from 0 and the second the row:
    // Followers, 1, 0 is Death's Unassigned count. For Field::Number the second number picks the
    // counter, 2 being Gold. Units are told apart by the name, and the two values before the
    // optional cell count are old and new.
    FieldDifference difference;
    std::string subject, field, old_value, new_value, line, field_key;
  };
  // The map cases turn on the last number, the cells that differ. From 12288 to 16384 the count
  // rises by 4096, the same as the cells that differ, so all of them became visible. With 7 before
  // and after but 3 cells differing, the totals alone would hide the change. The class cases pair
  // codes such as 14 and 0, which hold the same place in the lists of Life and Death, so only the
  // faith is named.
  const Case cases[] = {
      {{Field::Number, 0, 2, "", 0, 1200, 5000}, "Gold", "Gold", "1200", "5000", "Gold 1200 -> 5000", "gold"},
      {{Field::Number, 0, 3, "", 0, -1, 0}, "Crystals", "Crystals", "-1", "0", "Crystals -1 -> 0", "crystals"},
      {{Field::BuildingLevel, 0, 1, "", 0, 1, 3},
       "the Life city",
       "Life: Thieves Gulid level",
       "1",
       "3",
       "Life city: Thieves Gulid level 1 -> 3",
       "thieves_gulid_level"},
      {{Field::CityLevel, 7, 0, "", 0, 2, 3},
       "the Air city",
       "Air: City level",
       "2",
       "3",
       "Air city: City level 2 -> 3",
       "city_level"},
      {{Field::Training, 4, 2, "", 0, 0, 32000},
       "the Fire city",
       "Fire: Mage Tower training",
       "0",
       "32000",
       "Fire city: Mage Tower training 0 -> 32000",
       "mage_tower_training"},
      {{Field::Followers, 1, 0, "", 0, 15, 999},
       "the Death city",
       "Death: Unassigned followers",
       "15",
       "999",
       "Death city: Unassigned followers 15 -> 999",
       "unassigned_followers"},
      {{Field::Map, 0, 0, "", 0, 12288, 16384, 4096},
       "the map",
       "Map: cells seen",
       "12,288",
       "16,384",
       "Map: 4,096 cells made visible",
       "cells_seen"},
      {{Field::Map, 0, 0, "", 0, 16384, 0, 16384},
       "the map",
       "Map: cells seen",
       "16,384",
       "0",
       "Map: 16,384 cells differ",
       "cells_seen"},
      {{Field::Map, 0, 0, "", 0, 7, 7, 3}, "the map", "Map: cells seen", "7", "7", "Map: 3 cells differ", "cells_seen"},
      {{Field::UnitExperience, 0, 0, "Aldric", 0, 1500, 3000},
       "Aldric",
       "Aldric: experience",
       "1500",
       "3000",
       "Aldric: experience 1500 -> 3000",
       "experience"},
      {{Field::UnitHitPoints, 0, 0, "Mira Stone", 0, 120, 0},
       "Mira Stone",
       "Mira Stone: hit points",
       "120",
       "0",
       "Mira Stone: hit points 120 -> 0",
       "hit_points"},
      // The same place in another faith's list is a change of faith; Mage
      // Lord of Life for Mage Lord of Death too.
      {{Field::UnitClass, 0, 0, "Aldric", 0, 14, 0},
       "Aldric",
       "Aldric: faith",
       "Life",
       "Death",
       "Aldric: faith Life -> Death",
       "class"},
      {{Field::UnitClass, 0, 0, "Aldric", 0, 27, 13},
       "Aldric",
       "Aldric: faith",
       "Life",
       "Death",
       "Aldric: faith Life -> Death",
       "class"},
      {{Field::UnitClass, 0, 0, "Aldric", 0, 14, 116},
       "Aldric",
       "Aldric: class",
       "Elf Mage",
       "Warrior Lord",
       "Aldric: class Elf Mage -> Warrior Lord",
       "class"},
      {{Field::UnitClass, 0, 0, "Aldric", 0, 14, 2},
       "Aldric",
       "Aldric: faith, class",
       "Life, Elf Mage",
       "Death, Dark Elf Thief",
       "Aldric: faith Life -> Death, class Elf Mage -> Dark Elf Thief",
       "class"},
      {{Field::Artifact, 0, 0, "Aldric", 0, 161, 168},
       "Aldric",
       "Aldric: artifact",
       "Thunderblade*",
       "Pixie Dust",
       "Aldric: artifact Thunderblade* -> Pixie Dust",
       "artifact"},
      {{Field::Artifact, 0, 0, "Ysolde", 0, 255, 233},
       "Ysolde",
       "Ysolde: artifact",
       "Ring of Marksmanship",
       "Ashes of Infestation",
       "Ysolde: artifact Ring of Marksmanship -> Ashes of Infestation",
       "artifact"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const DifferenceText text = Describe(c.difference, tables);
    EXPECT_EQ(text.subject, c.subject);
    EXPECT_EQ(text.field, c.field);
    EXPECT_EQ(text.old_value, c.old_value);
    EXPECT_EQ(text.new_value, c.new_value);
    // Only the full line joins old and new value with an arrow, so the other texts are compared as
    // they come.
    EXPECT_EQ(Readable(text.line), c.line);
    EXPECT_EQ(text.field_key, c.field_key);
  }
}

// The values sit at the edges of the grouping: 999 takes no comma, 1000 is the first that does,
// and 16777216 needs two. The minus of -4096 stands before the first group and is not counted as a
// digit.
TEST(DescribeDifference, CountsAreWrittenWithThousandsSeparated) {
  EXPECT_EQ(CountText(0), "0");
  EXPECT_EQ(CountText(999), "999");
  EXPECT_EQ(CountText(1000), "1,000");
  EXPECT_EQ(CountText(16777216), "16,777,216");
  EXPECT_EQ(CountText(-4096), "-4,096");
  // A count of one changes both the noun and the verb, so the singular needs a case of its own.
  EXPECT_EQ(OtherBytesLine(1), "1 other byte differs");
  EXPECT_EQ(OtherBytesLine(1234), "1,234 other bytes differ");
}

// Every artifact is named by its code, the first and the last of the sorted
// list too; a code of none is told as a code.
TEST(DescribeDifference, AnArtifactIsNamedByTheCodeTheSaveHolds) {
  const Tables tables = BuildTables();
  struct Case {
    std::int32_t code;
    std::string name;
  };
  // A code is 160 plus the artifact's number, so 161 is number 1. Code 160 would be number 0,
  // which no artifact has, and falls back to the text with the code.
  const Case cases[] = {
      {160 + 88, "Amulet of Chance"}, {160 + 85, "Waterstaff"}, {161, "Thunderblade*"}, {160, "code 160"},
  };
  for (const Case& c : cases) EXPECT_EQ(ArtifactNameOfCode(tables, c.code), c.name) << "code " << c.code;
  // Names and numbers share the index of the sorted list, but that index is not the artifact's
  // number: the list begins with Amulet of Chance, whose number is 88. Going through all entries
  // catches a lookup that confuses the two.
  for (int entry = 0; entry < kArtifactCount; ++entry)
    EXPECT_EQ(ArtifactNameOfCode(tables, 160 + tables.artifact_numbers[entry]), tables.artifact_names[entry]);
}

TEST(SubjectList, NamesEachSubjectOnceAndAsManyAsFit) {
  const Tables tables = BuildTables();
  SaveComparison comparison;
  // Eight differences come down to six subjects: the building level and the followers both belong
  // to Life's city, and class and experience both to Aldric. The two counters stay apart, since
  // each is a subject itself.
  comparison.fields = {{Field::Number, 0, 2, "", 0, 1, 2},
                       {Field::Number, 0, 3, "", 0, 1, 2},
                       {Field::BuildingLevel, 0, 0, "", 0, 1, 2},
                       {Field::Followers, 0, 1, "", 0, 1, 2},
                       {Field::Map, 0, 0, "", 0, 0, 16384, 16384},
                       {Field::UnitClass, 0, 0, "Aldric", 0, 14, 0},
                       {Field::UnitExperience, 0, 0, "Aldric", 0, 1, 2},
                       {Field::Artifact, 0, 0, "Bobby", 0, 161, 162}};
  // The bytes outside the fields add a single last subject however many they are, which makes
  // seven in all.
  comparison.other_byte_count = 3;
  const std::vector<std::string> subjects = Subjects(comparison, tables);
  EXPECT_EQ(subjects, (std::vector<std::string>{"Gold", "Crystals", "the Life city", "the map", "Aldric", "Bobby",
                                                "3 other bytes"}));
  const std::string lead = "Restoring undoes: ";
  EXPECT_EQ(SubjectList(lead, subjects, 200),
            "Restoring undoes: Gold, Crystals, the Life city, the map, Aldric, Bobby, 3 other bytes.");
  // The full sentence takes 87 characters. Five names with "and 2 more." take 77, while adding
  // Bobby with "and 1 more." would take 84, so the list stops at Aldric.
  EXPECT_EQ(SubjectList(lead, subjects, 79),
            "Restoring undoes: Gold, Crystals, the Life city, the map, Aldric, and 2 more.");
  // Gold alone gives 35 characters; with Crystals it would be 45, over the 40 allowed.
  EXPECT_EQ(SubjectList(lead, subjects, 40), "Restoring undoes: Gold, and 6 more.");
  // The lead and the bare count are the shortest form and are returned even when they exceed the
  // width, here 25 characters for a width of 10. Callers cannot take the width as a hard limit.
  EXPECT_EQ(SubjectList(lead, subjects, 10), "Restoring undoes: 7 more.");
  EXPECT_EQ(SubjectList(lead, {"the map"}, 79), "Restoring undoes: the map.");
}

// The line a question shows of the change Y makes: the differences' lines,
// the map's cells without their subject, cut to the width with how many
// more there are.
TEST(ChangeLine, TellsTheChangeOnOneLineCutToTheWidth) {
  const Tables tables = BuildTables();
  const FieldDifference gold{Field::Number, 0, 2, "", 0, 3000, 32000};
  const FieldDifference ale{Field::Number, 0, 0, "", 0, 10, 500};
  const FieldDifference barracks{Field::BuildingLevel, 0, 0, "", 0, 0, 3};
  const FieldDifference followers{Field::Followers, 5, 4, "", 0, 2, 40};
  struct Case {
    const char* name;
    SaveComparison change;
    std::size_t width;
    std::string line;
  };
  // The room for the closing count is part of the fit. With the arrow as one character, the
  // barracks text takes 31 and the followers text 39, so the two alone make a line of 73 and fit
  // in 79. Out of four differences the same two would need ", and 2 more." as well, 85 in all, so
  // only the first is named.
  const Case cases[] = {
      {"counters", {true, {gold, ale}, 0}, 79, "Gold 3000 -> 32000, Ale 10 -> 500."},
      {"the map made visible", {true, {{Field::Map, 0, 0, "", 0, 12288, 16384, 4096}}, 0}, 79,
       "4,096 cells made visible."},
      {"the map's cells otherwise changed", {true, {{Field::Map, 0, 0, "", 0, 16384, 0, 16384}}, 0}, 79,
       "Map: 16,384 cells differ."},
      {"an artifact", {true, {{Field::Artifact, 0, 0, "Aldric", 0, 161, 168}}, 0}, 79,
       "Aldric: artifact Thunderblade* -> Pixie Dust."},
      {"a unit's faith and experience",
       {true, {{Field::UnitClass, 0, 0, "Bobby", 0, 0, 28}, {Field::UnitExperience, 0, 0, "Bobby", 0, 30000, 5}}, 0},
       79, "Bobby: faith Death -> Order, Bobby: experience 30000 -> 5."},
      {"cities cut to the width",
       {true, {barracks, followers, barracks, followers}, 0},
       79, "Life city: Barracks level 0 -> 3, and 3 more."},
      {"cities, two of them", {true, {barracks, followers}, 0}, 79,
       "Life city: Barracks level 0 -> 3, Water city: Magistrate followers 2 -> 40."},
      {"cut to one", {true, {gold, ale, barracks}, 0}, 40, "Gold 3000 -> 32000, and 2 more."},
      {"bytes outside every field", {true, {gold}, 5}, 79, "Gold 3000 -> 32000, 5 other bytes differ."},
      {"nothing", {true, {}, 0}, 79, "Nothing changes."},
      {"the same values written again", SaveComparison{}, 79, "Nothing changes."},
      {"another layout", {false, {}, 0}, 79, "The saves have different layouts."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = ChangeLine(c.change, tables, c.width);
    EXPECT_EQ(Readable(line), c.line);
    // The width is checked on the line as returned, where an arrow is one character; the readable
    // form is longer by one for each arrow and could fail without cause.
    EXPECT_LE(line.size(), c.width);
  }
}

TEST(UnitOfRecord, TheTablesCodesAreTheUnitCheck) {
  const Tables tables = BuildTables();
  const UnitCodes codes = ClassCodes(tables);
  // The set holds exactly the codes that stand for a class. They are not one unbroken range, as
  // 116 is in and its neighbour 115 is not, so a check against a lowest and highest code could not
  // replace it.
  EXPECT_EQ(codes.count(), 48u);
  EXPECT_TRUE(codes[116]);
  EXPECT_FALSE(codes[115]);
  // Code 116 is found as faith 0, class 4, the Warrior Lord of Life, and the other two values pass
  // through unchanged. A code outside the tables gives no unit at all, even with the same
  // plausible values beside it.
  EXPECT_EQ(UnitOfRecord(tables, {116, 300, 7}), (Unit{0, 4, 300, 7}));
  EXPECT_EQ(UnitOfRecord(tables, {115, 300, 7}), std::nullopt);
}

}  // namespace
}  // namespace faithedit

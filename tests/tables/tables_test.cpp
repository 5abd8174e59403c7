/*
 * Checks the tables that BuildTables returns: the faith names, the class names and codes by faith
 * and class, and the artifact names with their numbers. Each test builds its own copy, so no test
 * depends on another or on the order they run in. The artifact list is held against a second list
 * kept here by number, while faiths and picked classes are held against literals. The last test
 * leaves the tables alone and pins down the string ordering that the sorted artifact list relies
 * on.
 */
#include "tables/tables.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace faithedit {
namespace {

// The artifact names by number (entry n - 1 is artifact n), kept apart from the
// program's own copy so a slip in either shows up.
const std::array<std::string, kArtifactCount> kNamesByNumber = {
    "Thunderblade*", "Feather Chain Mail", "Kapelke's Ring", "Staff of Asphyxiation*", "Ring of Four Winds",
    "Eyes of the Hawk", "Bow of Quall*", "Pixie Dust", "Aramoug's Amulet", "Sword of Flames*",
    "Ring of Brimstone", "Dragonscale Armor", "Staff of Incineration*", "Eternal Flame", "Ring of Embers",
    "Spitfire*", "Ring of Dancing Flame", "Borchert's Torch", "Axe of Mauling*", "Crystal Ring",
    "Obsidian Plate", "Gordar's Staff", "Stone Ring", "Crystalmight", "Bow of Balladine*",
    "Ring of Entanglment", "Luckstone", "Tidalblade*", "Coral Shield", "Sharktooth",
    "Staff of Drowning*", "Rocca's Chalice", "Ring of Elements", "Blowgun of the*", "Ring of Shelter",
    "Amulet of Persuasion", "Guardian*", "Armor of Inspiration", "Shield of Righteousness", "Staff of Enlightenment",
    "Ring of Productivity*", "Amulet of Control", "Crossbow of Balance*", "Ring of Coincidence", "Amulet of Order",
    "Axe of Chaos*", "Amulet of Indecision", "Helm of Asymmetry", "Polymorph Self*", "Amulet of Illusion",
    "Ring of Anything", "Amulet of Fate*", "Ring of Mazes", "Chakram of Entropy", "Staff of Light*",
    "Elven Chainmail", "Ring of Healing", "Resurrection Staff*", "Chalice of Life", "Ring of Arcana",
    "Bow of Bakal*", "Ring of Redemption", "Amulet of Revelation", "Balkoth's Scythe*", "Soul Stealer*",
    "Ebony Plate of the Void", "Ring of Leeches", "Staff of Animation*", "Ring of Azz'taroth", "Lich Cloak",
    "Life Stealing Blade*", "Amulet of Poison", "Ashes of Infestation", "Stormbreaker", "Burning Blade",
    "Swift Axe", "Ice Sword", "Sword of Quality", "Peace Maker", "Great Axe",
    "Darkblade", "Cloudstaff", "Flameshaft", "Goldenrod", "Waterstaff",
    "Ring of Protection", "Healthbringer", "Amulet of Chance", "Shadowstaff", "Faerie Ring",
    "Flint Ring", "Reed Bow", "Aqua Ring", "Amulet of Defence", "Ring of Marksmanship",
};

Tables Built() { return BuildTables(); }

// The position matters as much as the spelling: the class tables take the faith as their first
// index, so a swapped pair here would put classes under the wrong faith.
TEST(TablesTest, FaithNamesInFaithOrder) {
  const Tables t = Built();
  const std::array<std::string, kFaithCount> expected = {"Life",  "Death", "Order", "Chaos",
                                                         "Fire",  "Water", "Earth", "Air"};
  EXPECT_EQ(t.faith_names, expected);
}

TEST(TablesTest, ClassCodesAreDistinctSoACodeNamesFaithAndClass) {
  const Tables t = Built();
  std::set<std::int16_t> codes;
  for (int f = 0; f < kFaithCount; ++f) {
    for (int k = 0; k < kClassCount; ++k) {
      // insert reports false in second when the code is already in the set, so a clash is named at
      // the faith and class that repeat it.
      EXPECT_TRUE(codes.insert(t.class_codes[f][k]).second) << "faith " << f << " class " << k;
    }
  }
  // 8 faiths of 6 classes each; the literal also fails if either count changes.
  EXPECT_EQ(codes.size(), 48u);
}

TEST(TablesTest, ClassesThatAreEasyToGetWrong) {
  const Tables t = Built();
  // Faith and class as the unit editor's lists number them, from 1.
  struct Case {
    int faith, klass;
    std::string name;
    std::int16_t code;
  };
  // Names alone do not identify a class: "Thief Lord" stands under both faith 1 and faith 8, and
  // only the codes 26 and 111 tell them apart. Code 0 is a real class, not a mark for none.
  const Case cases[] = {
      {1, 5, "Warrior Lord", 116},       {2, 1, "Dark Elf Mage", 0},  {2, 2, "Dark Elf Paladin", 1},
      {5, 3, "Dwarf Thief", 58},         {7, 2, "Dwarf Warrior", 85}, {7, 5, "Earth Lord Warrior", 96},
      {8, 6, "Thief Lord", 111},         {1, 6, "Thief Lord", 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "faith " << c.faith << " class " << c.klass);
    // The lists count from 1 and the arrays from 0: faith 7, class 5 is read at [6][4].
    EXPECT_EQ(t.class_names[c.faith - 1][c.klass - 1], c.name);
    EXPECT_EQ(t.class_codes[c.faith - 1][c.klass - 1], c.code);
  }
}

TEST(TablesTest, ArtifactEdgeEntries) {
  const Tables t = Built();
  struct Case {
    // Counts from 0 in the sorted list, while number counts from 1: entry 0 carries number 88, and
    // the last entry, 94, carries 85.
    int entry;
    std::string name;
    std::int16_t number;
  };
  const Case cases[] = {
      {0, "Amulet of Chance", 88},
      {9, "Amulet of Revelation", 63},
      {10, "Aqua Ring", 93},
      {92, "Thunderblade*", 1},
      {94, "Waterstaff", 85},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.artifact_names[c.entry], c.name) << "entry " << c.entry;
    EXPECT_EQ(t.artifact_numbers[c.entry], c.number) << "entry " << c.entry;
  }
}

// Sorting must move a name and its number together. Order is checked first, then each number is
// looked up in kNamesByNumber, which fails if names were sorted without their numbers.
TEST(TablesTest, ArtifactsSortedWithEachNumberCarriedAlong) {
  const Tables t = Built();
  for (int k = 0; k + 1 < kArtifactCount; ++k) {
    EXPECT_LE(t.artifact_names[k], t.artifact_names[k + 1])
        << "entries " << k << " and " << k + 1 << ": " << t.artifact_names[k] << " / " << t.artifact_names[k + 1];
  }
  std::set<int> seen;
  for (int k = 0; k < kArtifactCount; ++k) {
    const int number = t.artifact_numbers[k];
    // These two stop the test instead of going on, because number - 1 indexes kNamesByNumber below
    // and would run outside it.
    ASSERT_GE(number, 1) << "entry " << k;
    ASSERT_LE(number, kArtifactCount) << "entry " << k;
    // Numbers in range and without repeats, one for each entry, mean that every artifact appears
    // exactly once.
    EXPECT_TRUE(seen.insert(number).second) << "number " << number << " twice";
    EXPECT_EQ(t.artifact_names[k], kNamesByNumber[number - 1]) << "entry " << k;
  }
}

// Fails if a build leaves something behind that alters the next one. The comparison goes field by
// field, so a table added later needs its own line here.
TEST(TablesTest, BuildingAgainGivesTheSameTables) {
  const Tables first = Built();
  const Tables again = Built();
  EXPECT_EQ(again.faith_names, first.faith_names);
  EXPECT_EQ(again.class_names, first.class_names);
  EXPECT_EQ(again.class_codes, first.class_codes);
  EXPECT_EQ(again.artifact_names, first.artifact_names);
  EXPECT_EQ(again.artifact_numbers, first.artifact_numbers);
}

// The artifact names are sorted as std::string orders them: byte by byte as
// unsigned values, on every system the program is built for.
TEST(TablesTest, TextsOrderByteByByteAsUnsignedValues) {
  struct Case {
    std::string a, b;
    // The expected result of a > b, strictly: equal texts give false, and so does a smaller a.
    bool greater;
  };
  const Case cases[] = {
      {"Ring", "Ring of Mazes", false},  // a prefix is the smaller
      {"Ring of Mazes", "Ring", true},
      {"Ring", "Ring", false},
      {"", "A", false},
      {"A", "", true},
      {"SAVE9", "SAVEA", false},  // digits sort before letters
      {"Amulet of Revelation", "Aqua Ring", false},
      {"Z", "a", false},  // upper case before lower case
      {"\x80", "z", true},  // bytes above 0x7F are large, not negative
      {"\xFF", "\x7F", true},
      {"ab\x82", "ab\x81", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a > c.b, c.greater) << "\"" << c.a << "\" vs \"" << c.b << "\"";
  }
}

}  // namespace
}  // namespace faithedit

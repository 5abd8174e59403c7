#include "editors/city_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editors/difference_text.h"
#include "savefile/comparison.h"
#include "support/test_support.h"
#include "tables/tables.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

using testing::Cells;
using testing::ChangedOffsets;
using testing::GridRecordingTerminal;
using testing::OpenChecked;
using testing::PushKeys;
using testing::ReadAll;
using testing::RowStartsWith;
using testing::TempDir;
using testing::WriteAll;

// Columns 2 to 79 of a row with the texts placed at their columns.
std::string InsideFrame(const std::vector<std::pair<int, std::string>>& texts) {
  std::string row(78, ' ');
  for (const auto& [col, text] : texts) row.replace(static_cast<std::size_t>(col - 2), text.size(), text);
  return row;
}

// The highlighted cells of the value rows 12 to 16 as "row:first column".
std::string HighlightedField(const Grid& grid) {
  std::string found;
  for (int row = 12; row <= 16; ++row)
    for (int col = 2; col <= 79; ++col)
      if (grid.At(row, col).fg == 11 && (col == 2 || grid.At(row, col - 1).fg != 11))
        found += (found.empty() ? "" : " ") + std::to_string(row) + ":" + std::to_string(col);
  return found;
}

// The generated default: eight cities and groups in faith order. Every group's
// third record carries a level one above the Thieves Gulid level, so any save
// shows in that byte; Life's Barracks training and Unassigned count are stored
// as 40000 and Death's Barracks training as the bytes 0x30, 0x75.
savegen::SaveSpec CitySpec() {
  savegen::SaveSpec spec = savegen::DefaultSpec(2);
  for (auto& group : spec.building_groups) group.levels[2] = static_cast<std::uint8_t>((group.levels[1] + 1) % 4);
  spec.building_groups[0].training[0] = 40000;
  spec.building_groups[1].training[0] = 0x7530;
  spec.cities[0].unassigned = 40000;
  return spec;
}

// CitySpec with every value inside its field's bounds, so that moving through
// the fields never stops at a crossed bound.
savegen::SaveSpec InBoundsCitySpec() {
  savegen::SaveSpec spec = CitySpec();
  spec.building_groups[0].training[0] = 150;
  spec.cities[0].unassigned = 15;
  return spec;
}

// The default with Order's city at level 3 and all its follower counts but
// Temple's above the limit of level 1.
savegen::SaveSpec CrowdedOrderSpec() {
  savegen::SaveSpec spec = savegen::DefaultSpec(2);
  savegen::CitySpec& order = spec.cities[2];
  order.level = 3;
  order.unassigned = 30;
  order.market = 20;
  order.temple = 5;
  order.tavern = 32;
  order.magistrate = 25;
  return spec;
}

class CityEditorTest : public ::testing::Test {
 protected:
  void Open(const savegen::SaveSpec& spec, const std::function<void(std::vector<std::uint8_t>&)>& patch = nullptr) {
    file.Close();
    term.grids.clear();
    original = savegen::Build(spec, &layout);
    if (patch) patch(original);
    index = OpenChecked(file, dir.File("save"), original);
  }
  bool Edit() { return FollowRoad({screen, file, index, tables, "SAVEGAME\\GAME1.SAV"}, kCitiesRoad) == Written::Saved; }
  // Whether the editor wrote a confirmed change.
  bool Run(const std::string& keys) {
    PushKeys(term, keys);
    bool written = false;
    EXPECT_NO_THROW(written = Edit());
    EXPECT_EQ(term.KeysLeft(), 0u) << "keys left over";
    return written;
  }
  std::map<Offset, std::uint8_t> Changes() const {
    const auto after = ReadAll(dir.File("save"));
    std::map<Offset, std::uint8_t> changes;
    for (const std::int64_t at : ChangedOffsets(original, after)) changes[at] = after[static_cast<std::size_t>(at)];
    return changes;
  }

  // Offsets from the generator's layout, independent of the record index;
  // public for the case tables.
 public:
  // Faith q and row s count from 1, as the screen shows them.
  const savegen::CityFields& City(int q) const { return layout.city_fields[static_cast<std::size_t>(q - 1)]; }
  Offset CityLevelAt(int q) const { return City(q).level; }
  // k = 1 Unassigned (16 bits), 2 Market, 3 Temple, 4 Tavern, 5 Magistrate.
  Offset FollowerAt(int q, int k) const { return City(q).followers[static_cast<std::size_t>(k - 1)]; }
  // Record r, 1 to 4, of faith q's group in file order.
  const savegen::BuildingFields& Record(int q, int r) const {
    return layout.building_fields[static_cast<std::size_t>(4 * (q - 1) + r - 1)];
  }
  // s = 1 Barracks, 2 Thieves Gulid, 3 Mage Tower (record 4), 4 record 3.
  Offset LevelAt(int q, int s) const { return Record(q, s == 3 ? 4 : s == 4 ? 3 : s).level; }
  Offset TrainingAt(int q, int s) const { return Record(q, s == 3 ? 4 : s).training; }

 protected:

  TempDir dir;
  std::vector<std::uint8_t> original;
  savegen::Layout layout;
  GridRecordingTerminal term;
  Screen screen{term};
  SaveFile file;
  RecordIndex index;
  const Tables tables = BuildTables();
};

TEST(FollowerLimit, DoublesWithTheLevelAndIsCappedAtTheLargest16BitCount) {
  const std::pair<std::int16_t, std::int16_t> cases[] = {{0, 8},      {1, 8},      {2, 16},     {3, 32},
                                                         {12, 16384}, {13, 32767}, {64, 32767}, {255, 32767}};
  for (const auto& [level, limit] : cases) EXPECT_EQ(FollowerLimit(level), limit) << "level " << level;
}

TEST_F(CityEditorTest, ShowsTheFixedTextsAndTheValuesOfLife) {
  savegen::SaveSpec spec = CitySpec();
  spec.cities[0].name = "\x82" "bcdefghijklmnopqrstuvwxyz";  // longer than the 20 bytes kept
  Open(spec);
  Run("{Esc}");
  const Grid& g = term.grids.front();
  EXPECT_EQ(Cells(g, 3, 2, 34), "Editing file - SAVEGAME\\GAME1.SAV ");
  EXPECT_EQ(Cells(g, 4, 2, 25), "Editing - Life           ");
  EXPECT_EQ(Cells(g, 5, 2, 42), "City Name - \x82" "bcdefghijklmnopqrst          ");
  EXPECT_NE(g.RowText(5).find("City Name - \xC3\xA9" "bcd"), std::string::npos) << "shown as its code page 437 glyph";
  EXPECT_EQ(Cells(g, 10, 2, 78), InsideFrame({{20, "Level"}, {33, "Training"}, {66, "Followers"}}));
  // Level ends in column 24, training in 40, followers in 74.
  EXPECT_EQ(Cells(g, 12, 2, 78),
            InsideFrame({{5, "Barracks"}, {24, "0"}, {35, "-25536"}, {52, "Unassigned"}, {69, "-25536"}}));
  EXPECT_EQ(Cells(g, 13, 2, 78),
            InsideFrame({{5, "Thieves Gulid"}, {24, "1"}, {38, "450"}, {52, "Market"}, {74, "2"}}));
  EXPECT_EQ(Cells(g, 14, 2, 78), InsideFrame({{5, "Mage Tower"}, {24, "2"}, {37, "1050"}, {52, "Temple"}, {74, "1"}}));
  EXPECT_EQ(Cells(g, 15, 2, 78), InsideFrame({{5, "City"}, {24, "1"}, {52, "Tavern"}, {74, "8"}}));
  EXPECT_EQ(Cells(g, 16, 2, 78), InsideFrame({{52, "Magistrate"}, {74, "0"}}));
  EXPECT_TRUE(RowStartsWith(g, 22, "Use <PgUp> and <PgDn> to select faith. "));
  EXPECT_TRUE(RowStartsWith(g, 23, "Use arrow keys to select field. "));
  EXPECT_TRUE(RowStartsWith(g, 24, "Press <ESC> to exit or <S> to save. "));
  EXPECT_EQ(HighlightedField(g), "12:24");
  EXPECT_TRUE(Changes().empty());
}

TEST_F(CityEditorTest, AnotherFaithWipesTheLongerNameAndShowsItsOwnValues) {
  Open(CitySpec());
  Run("{PgDn}{PgDn}{Esc}");
  EXPECT_EQ(Cells(term.grids[1], 12, 36, 5), "30000") << "Death's Barracks training, stored as 0x30, 0x75";
  const Grid& g = term.grids.back();
  EXPECT_EQ(Cells(g, 4, 2, 78), InsideFrame({{2, "Editing - Order"}}));
  EXPECT_EQ(Cells(g, 5, 2, 78), InsideFrame({{2, "City Name - Lawford"}}));
  EXPECT_EQ(Cells(g, 12, 24, 1) + Cells(g, 12, 36, 5) + Cells(g, 12, 72, 3), "2 2150 35");
}

TEST_F(CityEditorTest, MovesTheCursorAsTheTableSays) {
  struct Case {
    const char* keys;
    const char* faith;
    const char* field;  // row:first column of the highlighted field
  };
  const Case cases[] = {
      {"", "Life", "12:24"},
      {"{Up}", "Life", "15:24"},                   // Barracks -> City
      {"{Right}{Up}", "Life", "14:36"},            // Training: Barracks -> Mage Tower
      {"{Left}{Up}", "Life", "16:73"},             // Unassigned -> Magistrate
      {"{Left}{Up}{Down}", "Life", "12:72"},       // Magistrate -> Unassigned
      {"{Right}{Up}{Down}", "Life", "12:36"},      // Training wraps down
      {"{Up}{Down}", "Life", "12:24"},             // City -> Barracks
      {"{Left}{Up}{Right}", "Life", "15:24"},      // Magistrate -> City
      {"{Up}{Right}", "Life", "14:36"},            // City -> Mage Tower training
      {"{Left}", "Life", "12:72"},                 // Barracks level -> Unassigned
      {"{Left}{Up}{Left}", "Life", "14:36"},       // Magistrate -> Mage Tower training
      {"{Down}{Right}{Right}", "Life", "13:73"},   // Thieves Gulid row stays through the columns
      {"{Down}{PgUp}", "Air", "13:24"},            // Life -> Air, same field
      {"{PgUp}{PgDn}", "Life", "12:24"},           // Air -> Life
      {"{Left}{Down}{PgDn}", "Death", "13:73"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Open(InBoundsCitySpec());
    Run(std::string(c.keys) + "{Esc}");
    const Grid& g = term.grids.back();
    EXPECT_TRUE(RowStartsWith(g, 4, std::string("\xBA") + "Editing - " + c.faith + " ")) << g.RowText(4);
    EXPECT_EQ(HighlightedField(g), c.field);
    EXPECT_TRUE(Changes().empty());
  }
}

TEST_F(CityEditorTest, EachFieldKeepsItsBounds) {
  struct Case {
    const char* name;
    int life_level;  // the city level stored for Life; -1 keeps the generated 1
    const char* keys;
    std::function<Offset(const CityEditorTest&)> at;
    int width;  // bytes
    int stored;
  };
  using T = const CityEditorTest&;
  const Case cases[] = {
      {"Barracks level at most 3", -1, "9", [](T t) { return t.LevelAt(1, 1); }, 1, 3},
      {"Mage Tower level at most 3", -1, "{Down}{Down}7", [](T t) { return t.LevelAt(1, 3); }, 1, 3},
      {"Thieves Gulid level down to 0", -1, "{Down}0", [](T t) { return t.LevelAt(1, 2); }, 1, 0},
      {"City level at most 3", -1, "{Up}9", [](T t) { return t.CityLevelAt(1); }, 1, 3},
      {"City level at least 1", -1, "{Up}0", [](T t) { return t.CityLevelAt(1); }, 1, 1},
      {"training at most 32000", -1, "{Right}99999", [](T t) { return t.TrainingAt(1, 1); }, 2, 32000},
      {"Unassigned up to 999", -1, "{Left}9999", [](T t) { return t.FollowerAt(1, 1); }, 2, 999},
      {"Market at city level 1", -1, "{Left}{Down}99", [](T t) { return t.FollowerAt(1, 2); }, 1, 8},
      {"Market at city level 2", -1, "{PgDn}{Left}{Down}99", [](T t) { return t.FollowerAt(2, 2); }, 1, 16},
      {"Magistrate at city level 3", -1, "{PgDn}{PgDn}{Left}{Up}99", [](T t) { return t.FollowerAt(3, 5); }, 1, 32},
      {"Tavern at city level 0 as read", 0, "{Left}{Up}{Up}99", [](T t) { return t.FollowerAt(1, 4); }, 1, 8},
      {"Temple at the edited city level", -1, "{Up}3{Left}{Up}99", [](T t) { return t.FollowerAt(1, 3); }, 1, 32},
      {"Market at city level 13 as read", 13, "{Left}{Down}99", [](T t) { return t.FollowerAt(1, 2); }, 1, 99},
      {"Market at city level 255 as read", 255, "{Left}{Down}99", [](T t) { return t.FollowerAt(1, 2); }, 1, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    savegen::SaveSpec spec = InBoundsCitySpec();
    if (c.life_level >= 0) spec.cities[0].level = static_cast<std::uint8_t>(c.life_level);
    Open(spec);
    // A crossed bound keeps the field open; the second Enter then leaves it, or
    // is ignored by the save question.
    Run(std::string(c.keys) + "{Enter}{Enter}Y");
    const auto after = ReadAll(dir.File("save"));
    const auto at = static_cast<std::size_t>(c.at(*this));
    const int value = c.width == 1 ? after[at] : after[at] | (after[at + 1] << 8);
    EXPECT_EQ(value, c.stored);
  }
}

TEST_F(CityEditorTest, LoweringTheCityLevelClampsAllButMagistrate) {
  Open(CrowdedOrderSpec());
  Run("{PgDn}{PgDn}{Up}1{Down}{Enter}Y");
  const Grid& g = term.grids[term.grids.size() - 2];  // back on Barracks, before the question
  EXPECT_EQ(Cells(g, 12, 72, 3) + Cells(g, 13, 72, 3) + Cells(g, 14, 72, 3) + Cells(g, 15, 72, 3) +
                Cells(g, 16, 72, 3),
            "  8  8  5  8 25");
  const std::map<Offset, std::uint8_t> expected = {
      {CityLevelAt(3), 1}, {FollowerAt(3, 1), 8}, {FollowerAt(3, 2), 8}, {FollowerAt(3, 4), 8}};
  EXPECT_EQ(Changes(), expected);
}

// Saved from the city level itself, the followers are written lowered but
// the question stands over them as they were, with no pass of the screen
// between the key and the question.
TEST_F(CityEditorTest, SavingFromTheCityLevelAsksOverTheFollowersAsTheyWere) {
  Open(CrowdedOrderSpec());
  Run("{PgDn}{PgDn}{Up}1{Enter}Y");
  const Grid& g = term.grids.back();
  ASSERT_TRUE(RowStartsWith(g, 22, "Are you sure you want to save changes? (Y/N) "));
  EXPECT_EQ(Cells(g, 15, 24, 1), "1");
  EXPECT_EQ(Cells(g, 12, 72, 3) + Cells(g, 13, 72, 3) + Cells(g, 14, 72, 3) + Cells(g, 15, 72, 3) +
                Cells(g, 16, 72, 3),
            " 30 20  5 32 25");
  const std::map<Offset, std::uint8_t> expected = {
      {CityLevelAt(3), 1}, {FollowerAt(3, 1), 8}, {FollowerAt(3, 2), 8}, {FollowerAt(3, 4), 8}};
  EXPECT_EQ(Changes(), expected);
}

TEST_F(CityEditorTest, SavingWritesTheValuesOfAllFaithsOnlyAfterY) {
  struct Case {
    const char* keys;
    bool asked;
    bool saved;
    // Bytes expected to change besides each group's record 3, which takes the
    // Thieves Gulid level at every save.
    std::function<std::map<Offset, std::uint8_t>(const CityEditorTest&)> changes;
  };
  using T = const CityEditorTest&;
  using ByteMap = std::map<Offset, std::uint8_t>;
  const Case cases[] = {
      {"{Enter}Y", true, true, [](T) { return ByteMap{}; }},  // the negative values go back as read
      {"sy", true, true, [](T) { return ByteMap{}; }},
      {"{Enter}N", true, false, [](T) { return ByteMap{}; }},
      {"2{Esc}", false, false, [](T) { return ByteMap{}; }},
      {"{Down}2{PgDn}{Esc}", false, false, [](T) { return ByteMap{}; }},
      {"{Up}{Left}{Up}5{Enter}Y", true, true, [](T t) { return ByteMap{{t.FollowerAt(1, 3), 5}}; }},
      {"{Down}3{Enter}Y", true, true, [](T t) { return ByteMap{{t.LevelAt(1, 2), 3}, {t.LevelAt(1, 4), 3}}; }},
      {"{Down}3{PgDn}0{Enter}Y", true, true,
       [](T t) {
         return ByteMap{{t.LevelAt(1, 2), 3}, {t.LevelAt(1, 4), 3}, {t.LevelAt(2, 2), 0}, {t.LevelAt(2, 4), 0}};
       }},
      {"{PgDn}{Right}{Up}12345{Enter}Y", true, true,
       [](T t) { return ByteMap{{t.TrainingAt(2, 3), 0x39}, {t.TrainingAt(2, 3) + 1, 0x30}}; }},
      {"{PgUp}{Right}{Up}7{Enter}Y", true, true,
       [](T t) { return ByteMap{{t.TrainingAt(8, 3), 7}, {t.TrainingAt(8, 3) + 1, 0}}; }},
      {"{Right}{Enter}{Enter}Y", true, true,  // visited: the stored 40000, read as -25536, comes up to 0
       [](T t) { return ByteMap{{t.TrainingAt(1, 1), 0}, {t.TrainingAt(1, 1) + 1, 0}}; }},
      {"{Left}300{Enter}Y", true, true, [](T t) { return ByteMap{{t.FollowerAt(1, 1), 0x2C}, {t.FollowerAt(1, 1) + 1, 0x01}}; }},
      {"{Up}3{Enter}Y", true, true, [](T t) { return ByteMap{{t.CityLevelAt(1), 3}}; }},
  };
  const savegen::SaveSpec spec = CitySpec();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Open(spec);
    ByteMap expected;
    if (c.saved)
      for (int q = 1; q <= 8; ++q) expected[LevelAt(q, 4)] = spec.building_groups[static_cast<std::size_t>(q - 1)].levels[1];
    for (const auto& [at, value] : c.changes(*this)) expected[at] = value;
    EXPECT_EQ(Run(c.keys), c.saved);
    EXPECT_EQ(Changes(), expected);
    const bool asked = RowStartsWith(term.grids.back(), 22, "Are you sure you want to save changes? (Y/N) ");
    EXPECT_EQ(asked, c.asked);
  }
}

TEST_F(CityEditorTest, RefusesWithoutTheRecordsOfAllEightFaiths) {
  struct Case {
    const char* name;
    std::function<void(savegen::SaveSpec&)> change;
    bool drop_last_building;
  };
  const Case cases[] = {
      {"seven cities", [](savegen::SaveSpec& spec) { spec.cities.pop_back(); }, false},
      {"31 building records", [](savegen::SaveSpec&) {}, true},
      {"two cities of one faith", [](savegen::SaveSpec& spec) { spec.cities[7].faith_number = 0; }, false},
      {"two groups of one faith", [](savegen::SaveSpec& spec) { spec.building_groups[7].faith_number = 0; }, false},
      {"a city with faith number 8", [](savegen::SaveSpec& spec) { spec.cities[7].faith_number = 8; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    savegen::SaveSpec spec = CitySpec();
    c.change(spec);
    Open(spec, [&](std::vector<std::uint8_t>& bytes) {
      if (c.drop_last_building) bytes[static_cast<std::size_t>(layout.building_tags.back())] = 'E';
    });
    const Grid before = screen.grid();
    Run(" ");
    EXPECT_TRUE(RowStartsWith(screen.grid(), 22, "Cannot find the cities and buildings of all eight faiths. "))
        << screen.grid().RowText(22);
    EXPECT_TRUE(RowStartsWith(screen.grid(), 23, "Press any key to continue ")) << screen.grid().RowText(23);
    for (int row = 1; row <= 21; ++row) EXPECT_EQ(screen.grid().RowText(row), before.RowText(row)) << "row " << row;
    EXPECT_TRUE(Changes().empty());
  }
}

TEST_F(CityEditorTest, WritesNothingIntoAFileThatAnotherProgramChanged) {
  Open(CitySpec());
  auto changed_elsewhere = original;
  changed_elsewhere.push_back(0);
  WriteAll(dir.File("save"), changed_elsewhere);
  PushKeys(term, "{Enter}Y");
  EXPECT_THROW(Edit(), FileChangedElsewhere);
  EXPECT_EQ(ReadAll(dir.File("save")), changed_elsewhere);
}

}  // namespace
}  // namespace faithedit

namespace faithedit {
namespace {

TEST_F(CityEditorTest, AWideValueLeavesNothingBehindForTheNextFaith) {
  Open(CitySpec());
  Run("{PgDn}{Esc}");
  // Life's Barracks training of 40000 shows as -25536 in columns 35 to 40;
  // Death's 30000 must not keep its minus.
  EXPECT_EQ(Cells(term.grids.front(), 12, 35, 6), "-25536");
  EXPECT_EQ(Cells(term.grids.back(), 12, 35, 6), " 30000");
}

// A value read from the file that is wider than its field is shown whole and,
// once its field is visited, held to the field's bounds as a typed one is.
TEST_F(CityEditorTest, AStoredValueWiderThanItsFieldIsShownWholeAndHeldToItsBounds) {
  struct Case {
    const char* name;
    std::function<void(savegen::SaveSpec&)> change;
    const char* keys;
    int entered_at;  // the key wait at which the field is entered; 0 when it is not
    int row;
    const char* shown;          // columns 69 to 74 then
    const char* highlighted;    // row:first column
    const char* after_the_key;  // columns 69 to 74 at the next key wait
    std::function<Offset(const CityEditorTest&)> at;
    int width;  // bytes
    int stored;
  };
  using T = const CityEditorTest&;
  using Spec = savegen::SaveSpec&;
  const Case cases[] = {
      {"an Unassigned count of 1500 is not taken for 500", [](Spec spec) { spec.cities[0].unassigned = 1500; },
       "{Left}{Down}{Down}{Enter}Y", 1, 12, "  1500", "12:71", "   999", [](T t) { return t.FollowerAt(1, 1); }, 2, 999},
      {"a Market of 100 inside the bound of city level 5 is kept",
       [](Spec spec) {
         spec.cities[0].level = 5;
         spec.cities[0].market = 100;
       },
       "{Left}{Down}{Down}{Enter}Y", 2, 13, "   100", "13:72", "   100", [](T t) { return t.FollowerAt(1, 2); }, 1, 100},
      {"an Unassigned count of 1500 is written back as read when not visited",
       [](Spec spec) { spec.cities[0].unassigned = 1500; }, "{Enter}Y", 0, 12, "  1500", "", "",
       [](T t) { return t.FollowerAt(1, 1); }, 2, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    savegen::SaveSpec spec = InBoundsCitySpec();
    c.change(spec);
    Open(spec);
    Run(c.keys);
    const auto after = ReadAll(dir.File("save"));
    const auto at = static_cast<std::size_t>(c.at(*this));
    EXPECT_EQ(c.width == 1 ? after[at] : after[at] | (after[at + 1] << 8), c.stored);
    EXPECT_EQ(Cells(term.grids.front(), c.row, 69, 6), c.shown) << "shown whole before the field is entered";
    if (c.entered_at == 0) continue;
    const Grid& entered = term.grids[static_cast<std::size_t>(c.entered_at)];
    EXPECT_EQ(Cells(entered, c.row, 69, 6), c.shown);
    EXPECT_EQ(HighlightedField(entered), c.highlighted);
    EXPECT_EQ(Cells(term.grids[static_cast<std::size_t>(c.entered_at + 1)], c.row, 69, 6), c.after_the_key);
  }
}

// A file that ends right after its last building record holds no room for
// that record's training value; saving would make the file longer.
TEST_F(CityEditorTest, RefusesWhenTheLastTrainingValueLiesBeyondTheEnd) {
  Open(CitySpec(), [&](std::vector<std::uint8_t>& bytes) {
    const auto last = static_cast<std::size_t>(layout.building_tags.back());
    const std::string tags = "LS_USELS_PLRLS_REG";
    std::copy(tags.begin(), tags.end(), bytes.begin() + static_cast<std::ptrdiff_t>(last + 30));
    bytes.resize(last + 30 + tags.size());
  });
  Run(" ");
  EXPECT_TRUE(RowStartsWith(screen.grid(), 22, "Cannot find the cities and buildings of all eight faiths. "))
      << screen.grid().RowText(22);
  EXPECT_EQ(ReadAll(dir.File("save")), original);
}

// The line below the question is what a comparison of the save before and
// after the Y then tells, the fourth buildings' repeats of the Thieves Gulid
// level that the save brings rewritten among them.
TEST_F(CityEditorTest, TheQuestionTellsWhatAComparisonThenFinds) {
  const char* const edits[] = {"{Enter}", "3{Enter}", "3{Down}{Down}2{PgDn}{Right}7{Enter}"};
  for (const char* keys : edits) {
    SCOPED_TRACE(keys);
    Open(InBoundsCitySpec());
    EXPECT_TRUE(Run(std::string(keys) + "Y"));
    std::string asked;
    for (const Grid& grid : term.grids)
      if (grid.RowText(22).find("(Y/N)") != std::string::npos) asked = grid.RowText(24);
    asked.erase(asked.find_last_not_of(' ') + 1);
    // The screen's arrow is code page 437's byte 0x1A.
    const std::string arrow = "\u2192";
    for (std::size_t at = asked.find(arrow); at != std::string::npos; at = asked.find(arrow))
      asked.replace(at, arrow.size(), std::string(1, kArrow));

    SaveFile before;
    const RecordIndex before_index = OpenChecked(before, dir.File("before"), original);
    const SaveComparison found = CompareSaves(before, before_index, file, index, ClassCodes(tables));
    EXPECT_GT(found.fields.size(), 0u);
    EXPECT_EQ(found.other_byte_count, 0);
    EXPECT_EQ(asked, ChangeLine(found, tables, 79));
  }
}

// Driven key by key without a terminal: a lowered city level, left by any
// key, lowers the followers above its new limit but Magistrate's, and a
// change of faith keeps the cursor's column and row.
TEST(CityEditorPress, LeavingTheCityLevelClampsTheFollowers) {
  const Tables tables = BuildTables();
  Cities cities{};
  cities[0].level = {0, 0, 0, 3};
  cities[0].followers = {30, 30, 30, 30, 30};
  city_editor::State state(tables, "GAME1.SAV", cities);
  for (const Key key : testing::ParseKeys("{Up}1{PgDn}"))
    EXPECT_EQ(city_editor::Press(state, key), EditOutcome::Stay);
  EXPECT_EQ(state.cities[0].level[kCityLevel], 1);
  EXPECT_EQ(state.cities[0].followers, (std::array<std::int16_t, 5>{8, 8, 8, 8, 30}));
  EXPECT_EQ(state.cursor.faith, 1);
  EXPECT_EQ(state.cursor.column, city_editor::kLevel);
  EXPECT_EQ(state.cursor.row, 3);
  ASSERT_TRUE(state.field);
  EXPECT_EQ(city_editor::Press(state, Key::Char('S')), EditOutcome::Stay) << "the next city's level 0 shows as 1";
  EXPECT_EQ(city_editor::Press(state, Key::Char('S')), EditOutcome::Accept);
  EXPECT_EQ(state.cities[1].level[kCityLevel], 1);
  EXPECT_FALSE(state.field) << "no field once the screen has ended";
}

// S on a lowered city level ends the screen with the followers still shown
// as they were, and the cities it leaves lowered.
TEST(CityEditorPress, SavingFromTheCityLevelLowersTheFollowersOfTheCitiesLeft) {
  const Tables tables = BuildTables();
  Cities cities{};
  cities[0].level = {0, 0, 0, 3};
  cities[0].followers = {30, 30, 30, 30, 30};
  city_editor::State state(tables, "GAME1.SAV", cities);
  for (const Key key : testing::ParseKeys("{Up}1")) EXPECT_EQ(city_editor::Press(state, key), EditOutcome::Stay);
  EXPECT_EQ(city_editor::Press(state, Key::Char('S')), EditOutcome::Accept);
  EXPECT_EQ(state.cities[0].followers, (std::array<std::int16_t, 5>{30, 30, 30, 30, 30}));
  EXPECT_EQ(city_editor::EditedCities(state)[0].followers, (std::array<std::int16_t, 5>{8, 8, 8, 8, 30}));
}

}  // namespace
}  // namespace faithedit

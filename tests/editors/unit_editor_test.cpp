#include "editors/unit_editor.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editors/character_lookup.h"
#include "support/test_support.h"
#include "tools/savegen.h"
#include "ui/key.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

using testing::Cells;
using testing::OpenChecked;
using testing::PushKeys;
using testing::ReadAll;

struct Marker {
  int row, col;
  friend bool operator==(const Marker&, const Marker&) = default;
};

// Every ">" inside the frame; the instruction lines below it hold their own.
std::vector<Marker> Markers(const Grid& grid) {
  std::vector<Marker> found;
  for (int row = 2; row <= 20; ++row)
    for (int col = 2; col <= 79; ++col)
      if (grid.At(row, col).ch == '>') found.push_back({row, col});
  return found;
}

std::ostream& operator<<(std::ostream& out, const Marker& m) { return out << "(" << m.row << "," << m.col << ")"; }

savegen::CharacterSpec Stored(std::string name, std::uint8_t class_code, std::uint16_t experience,
                              std::uint8_t hit_points) {
  savegen::CharacterSpec c;
  c.name = std::move(name);
  c.class_code = class_code;
  c.experience = experience;
  c.hit_points = hit_points;
  return c;
}

// Characters of the generated save, by index.
enum : std::size_t { kBobby, kYsolde, kNegative, kAbove };
const char* const kNames[] = {"Bobby", "Ysolde", "Minus", "Above"};

// A generated save, with a character found and checked the way the "Edit
// Unit" road does it.
class UnitEditorTest : public ::testing::Test {
 protected:
  testing::GridRecordingTerminal term;
  Screen screen{term};
  SaveFile file;
  const Tables tables = BuildTables();
  const std::string save_path = "SAVEGAME/test.sav";
  Character character;
  Unit read;
  savegen::Layout layout;
  faithedit::testing::TempDir dir;
  std::string path;
  std::vector<std::uint8_t> original;

  void SetUp() override {
    savegen::SaveSpec spec = savegen::DefaultSpec(2);
    spec.characters = {
        Stored(kNames[kBobby], 0, 30000, 40),   // Death, Dark Elf Mage
        Stored(kNames[kYsolde], 98, 4200, 60),  // Air, Storm Giant Mage
        Stored(kNames[kNegative], 29, 0x8000, 7),  // Order, Human Warrior; reads -32768
        Stored(kNames[kAbove], 99, 32001, 1),   // Air, Storm Giant Warrior
    };
    original = savegen::Build(spec, &layout);
    path = dir.File("unit_editor.sav");
    ASSERT_TRUE(savegen::WriteFile(path, original));
  }

  // Opens the save afresh and leaves the character ready for EditUnit.
  void Choose(std::size_t stored) {
    OpenChecked(file, path);
    character = {"Someone", layout.character_names[stored]};
    const std::optional<Unit> unit = CheckCharacter(screen, file, tables, character.offset);
    ASSERT_TRUE(unit);
    read = *unit;
  }
  std::optional<Unit> Edit() { return EditUnit(screen, tables, save_path, character.name, read); }
  // The road on the stored character, named at the prompt before keys, the
  // save opened afresh (and then written by another program when given):
  // what it wrote.
  Written FollowUnitRoad(std::size_t stored, std::string_view keys,
                         const std::vector<std::uint8_t>* written_meanwhile = nullptr) {
    const RecordIndex index = OpenChecked(file, path);
    if (written_meanwhile) {
      EXPECT_TRUE(savegen::WriteFile(path, *written_meanwhile));
    }
    PushKeys(term, kNames[stored]);
    PushKeys(term, "{Enter}");
    PushKeys(term, keys);
    return FollowRoad({screen, file, index, tables, save_path}, kUnitRoad);
  }
  void Press(std::string_view script) { PushKeys(term, script); }
  Offset N(std::size_t character) const { return layout.character_names[character]; }
};

TEST_F(UnitEditorTest, FieldsFormARingWithOneMarker) {
  struct Case {
    const char* keys;  // Esc follows
    Marker marker;
  };
  const Case cases[] = {
      {"", {12, 9}},  // Bobby's faith, Death, on row 12
      {"{Right}", {11, 24}},
      {"{Right}{Right}", {11, 46}},
      {"{Right}{Right}{Right}", {11, 64}},
      {"{Right}{Right}{Right}{Right}", {12, 9}},
      {"{Left}", {11, 64}},
      {"{Left}{Left}", {11, 46}},
      {"{Right}{Right}{Left}", {11, 24}},
      {"{Left}{Left}{Left}{Left}", {12, 9}},
      {"{Right}{Right}{Up}{Down}{PgUp}{PgDn}", {11, 46}},
      {"{Left}{Up}{Down}{PgUp}{PgDn}", {11, 64}},
      {"{Up}", {11, 9}},
      {"{Right}{Down}{Down}", {13, 24}},
      {"{Right}{Down}{Right}{Right}", {11, 64}},
      {"{F1}s{Down}", {13, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Choose(kBobby);
    Press(c.keys);
    Press("{Esc}");
    EXPECT_EQ(Edit(), std::nullopt);
    EXPECT_EQ(term.KeysLeft(), 0u);
    EXPECT_EQ(Markers(screen.grid()), std::vector<Marker>{c.marker});
    EXPECT_EQ(screen.grid().At(c.marker.row, c.marker.col).fg, 11);
    EXPECT_EQ(ReadAll(path), original) << "Esc writes nothing";
  }
}

TEST_F(UnitEditorTest, FaithAndClassWrapAndTheClassRowStays) {
  struct Case {
    const char* keys;  // Enter follows
    int faith, klass;  // as the lists number them, from 1: the row below the heading
  };
  const Case cases[] = {
      {"", 2, 1},
      {"{Up}", 1, 1},
      {"{Up}{Up}", 8, 1},
      {"{Up}{Up}{Down}", 1, 1},
      {"{Down}{Down}{Down}{Down}{Down}{Down}{Down}", 1, 1},
      {"{Right}{Up}", 2, 6},
      {"{Right}{Up}{Down}", 2, 1},
      {"{Right}{Down}{Down}", 2, 3},
      {"{Right}{Down}{Left}{Up}", 1, 2},
      {"{Right}{Down}{Left}{Up}{Up}{Right}{Right}", 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Choose(kBobby);
    Press(c.keys);
    Press("{Enter}");
    EXPECT_EQ(Edit(), (Unit{c.faith - 1, c.klass - 1, 30000, 40}));
    EXPECT_EQ(term.KeysLeft(), 0u);
    const Grid& g = screen.grid();
    for (int k = 1; k <= kClassCount; ++k) {
      const std::string& name = tables.class_names[c.faith - 1][k - 1];
      EXPECT_EQ(Cells(g, 10 + k, 25, static_cast<int>(name.size()) + 1), name + " ") << "class row " << k;
      EXPECT_EQ(g.At(10 + k, 25).fg, k == c.klass ? 11 : 7) << "class row " << k;
    }
    for (int f = 1; f <= kFaithCount; ++f) EXPECT_EQ(g.At(10 + f, 10).fg, f == c.faith ? 11 : 7) << "faith row " << f;
    // The top rows keep what was read from the file.
    EXPECT_EQ(Cells(g, 4, 5, 26), "Faith:              Death ");
    EXPECT_EQ(Cells(g, 5, 5, 34), "Character Class:    Dark Elf Mage ");
  }
}

TEST_F(UnitEditorTest, ScreenShowsTheUnit) {
  Choose(kBobby);
  Press("{Esc}");
  EXPECT_EQ(Edit(), std::nullopt);
  const Grid& g = screen.grid();
  const std::string expected =
      "    File Name:          SAVEGAME/test.sav\n"
      "    Character Name:     Someone\n"
      "    Faith:              Death\n"
      "    Character Class:    Dark Elf Mage\n"
      "\n\n\n"
      "         Faiths         Class                 Experience        Current HPs\n"
      "\n"
      "         Life           Dark Elf Mage         30000              40\n"
      "        >Death          Dark Elf Paladin\n"
      "         Order          Dark Elf Thief\n"
      "         Chaos          Mage Lord\n"
      "         Fire           Warrior Lord\n"
      "         Water          Thief Lord\n"
      "         Earth\n"
      "         Air\n";
  std::string inside;
  for (int row = 2; row <= 18; ++row) {
    std::string line = " " + Cells(g, row, 2, 78);  // the border in column 1 left out
    line.erase(line.find_last_not_of(' ') + 1);
    inside += line + "\n";
  }
  EXPECT_EQ(inside, expected);
  EXPECT_EQ(g.RowText(22).substr(0, 55), "Use up, down, right, and left arrorws to select fields.");
  EXPECT_EQ(g.RowText(23).substr(0, 39), "Press <Enter> to save or <ESC> to exit.");
}

TEST_F(UnitEditorTest, LongClassNameOnTheValueRowLeavesExperienceVisible) {
  for (const char* keys : {"", "{Right}", "{Right}{Right}", "{Left}", "{Right}{Down}{Up}"}) {
    SCOPED_TRACE(keys);
    Choose(kYsolde);
    Press(keys);
    Press("{Esc}");
    EXPECT_EQ(Edit(), std::nullopt);
    EXPECT_EQ(Cells(screen.grid(), 11, 25, 16), "Storm Giant Mage");
    EXPECT_EQ(Cells(screen.grid(), 11, 47, 5), " 4200");
    EXPECT_EQ(Cells(screen.grid(), 11, 65, 3), " 60");
  }
  // Moving from a long name to a shorter one wipes the rest of the long one.
  Choose(kYsolde);
  Press("{Right}{Down}{Left}{Down}{Esc}");  // Air's "Storm Giant Warrior" to Life's "Elf Warrior"
  EXPECT_EQ(Edit(), std::nullopt);
  EXPECT_EQ(Cells(screen.grid(), 12, 25, 30), "Elf Warrior" + std::string(19, ' '));
}

TEST_F(UnitEditorTest, SavingWritesExactlyTheFourFields) {
  struct Case {
    const char* label;
    std::size_t character;
    const char* keys;  // for the editor, ending in its save key
    const char* answer;
    std::map<int, std::uint8_t> changed;  // distance from N -> byte
  };
  const Case cases[] = {
      {"Death to Life keeps class 1", kBobby, "{Up}{Enter}", "Y", {{-52, 14}}},
      {"and back again", kBobby, "{Up}{Down}{Enter}", "y", {}},
      {"all four fields", kBobby, "{Up}{Right}{Down}{Right}1234{Right}99{Enter}", "Y",
       {{-35, 1234 & 0xFF}, {-34, 1234 >> 8}, {-52, 15}, {-48, 99}}},
      {"255 hit points, saved with s", kBobby, "{Left}255s", "Y", {{-48, 0xFF}}},
      {"experience typed as 30000", kYsolde, "{Right}{Right}30000S", "Y", {{-35, 0x30}, {-34, 0x75}}},
      {"negative experience kept when not visited", kNegative, "{Right}{Down}{Enter}", "Y", {{-52, 30}}},
      {"32001 kept when not visited", kAbove, "{Left}{Enter}", "Y", {}},
      {"N writes nothing", kBobby, "{Up}{Right}{Right}5{Enter}", "N", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(savegen::WriteFile(path, original));
    const bool yes = std::string(c.answer) != "N";
    // The continue prompt after Y.
    const std::string keys = std::string(c.keys) + c.answer + (yes ? " " : "");
    EXPECT_EQ(FollowUnitRoad(c.character, keys), yes ? Written::SavedAndTold : Written::Nothing);
    EXPECT_EQ(term.KeysLeft(), 0u);
    std::vector<std::uint8_t> expected = original;
    for (const auto& [distance, value] : c.changed)
      expected[static_cast<std::size_t>(N(c.character) + distance)] = value;
    const std::vector<std::uint8_t> written = ReadAll(path);
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < written.size(); ++i)
      ASSERT_EQ(int(written[i]), int(expected[i])) << "byte at N" << static_cast<Offset>(i) - N(c.character);
    const Grid& g = term.grids.back();  // at the answer, or at the continue prompt after it
    EXPECT_EQ(g.RowText(22).substr(0, 36), "Are you sure you want to save? (Y/N)");
    if (yes) {
      EXPECT_EQ(g.RowText(23).substr(0, 57), "Not all changes will take place until after first battle.");
      EXPECT_EQ(g.RowText(24).substr(0, 25), "Press any key to continue");
    } else {
      EXPECT_EQ(g.RowText(23), std::string(80, ' '));
    }
    // The top rows still show what the file held before.
    EXPECT_EQ(Cells(g, 4, 25, 5), c.character == kBobby ? "Death" : c.character == kNegative ? "Order" : "Air  ");
  }
}

// The question tells the fields that Y writes in the comparison's terms and
// order, and nothing of a field edited back to its value.
TEST_F(UnitEditorTest, TheQuestionTellsWhatYWrites) {
  struct Case {
    const char* label;
    std::size_t character;
    const char* keys;  // for the editor, ending in its save key
    const char* line;
  };
  const Case cases[] = {
      {"faith alone", kBobby, "{Up}{Enter}", "Bobby: faith Death -> Life."},
      {"class alone", kBobby, "{Right}{Down}{Enter}", "Bobby: class Dark Elf Mage -> Dark Elf Paladin."},
      {"all four fields, cut to the line", kBobby, "{Up}{Right}{Down}{Right}1234{Right}99{Enter}",
       "Bobby: faith Death -> Life, class Dark Elf Mage -> Elf Warrior, and 2 more."},
      {"hit points and experience, in the record's order", kBobby, "{Right}{Right}1234{Right}99{Enter}",
       "Bobby: hit points 40 -> 99, Bobby: experience 30000 -> 1234."},
      {"experience read as negative, kept", kNegative, "{Left}8{Enter}", "Minus: hit points 7 -> 8."},
      {"and back again", kBobby, "{Up}{Down}{Enter}", "Nothing changes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    term.grids.clear();
    EXPECT_EQ(FollowUnitRoad(c.character, std::string(c.keys) + "N"), Written::Nothing);
    const Grid& asked = term.grids.back();
    EXPECT_EQ(asked.RowText(22).substr(0, 36), "Are you sure you want to save? (Y/N)");
    std::string line = asked.RowText(24);
    line.erase(line.find_last_not_of(' ') + 1);
    for (std::size_t at = line.find("\u2192"); at != std::string::npos; at = line.find("\u2192"))
      line.replace(at, std::string("\u2192").size(), "->");
    EXPECT_EQ(line, c.line);
  }
  EXPECT_EQ(ReadAll(path), original);
}

TEST_F(UnitEditorTest, AFileChangedByAnotherProgramIsNotWritten) {
  std::vector<std::uint8_t> theirs = original;
  theirs.push_back(0);
  // Another program writes the save once it is open, a byte longer.
  EXPECT_THROW(FollowUnitRoad(kBobby, "{Up}{Enter}Y", &theirs), FileChangedElsewhere);
  EXPECT_EQ(ReadAll(path), theirs);
  EXPECT_EQ(screen.grid().RowText(23), std::string(80, ' ')) << "no success message";
}

}  // namespace
}  // namespace faithedit

namespace faithedit {
namespace {

// An experience of -32768 is shown whole, in and out of its field, its minus
// in the marker column; leaving the field brings it up to 0 and gives the
// marker back.
TEST_F(UnitEditorTest, AnExperienceWiderThanItsFieldIsShownWholeAndHeldToItsBounds) {
  Choose(kNegative);
  Press("{Right}{Right}{Right}{Right}{Esc}");
  EXPECT_EQ(Edit(), std::nullopt);
  const std::vector<std::string> expected = {
      " -32768",  // on the faith list
      " -32768",  // on the class list
      " -32768",  // in the field
      " >    0",  // the bound shown
      "      0",  // on Current HPs, the marker gone with the user
  };
  ASSERT_EQ(term.grids.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(Cells(term.grids[i], 11, 45, 7), expected[i]) << "key wait " << i;
  EXPECT_EQ(term.grids[3].At(11, 46).fg, 11) << "the marker's own colour";
}

// An Esc answered with a crossed bound keeps the user in the field. The key
// that then leaves it leaves the editor without saving, Enter and S too;
// only Left and Right move on, to a field where the Esc no longer counts.
TEST_F(UnitEditorTest, AfterAnEscThatKeptTheUserInAFieldOnlyLeftAndRightGoOn) {
  const std::optional<Unit> saved = Unit{1, 0, 30000, 40};  // Death's first class, no crossed bound kept
  struct Case {
    const char* keys;
    std::optional<Unit> result;
  };
  const Case cases[] = {
      {"{Right}{Right}99999{Esc}{Enter}", std::nullopt},
      {"{Right}{Right}99999{Esc}s", std::nullopt},
      {"{Right}{Right}99999{Esc}S", std::nullopt},
      {"{Right}{Right}99999{Esc}{Up}", std::nullopt},
      {"{Right}{Right}99999{Esc}{Down}", std::nullopt},
      {"{Right}{Right}99999{Esc}{PgUp}", std::nullopt},
      {"{Right}{Right}99999{Esc}{PgDn}", std::nullopt},
      {"{Right}{Right}99999{Esc}{Esc}", std::nullopt},
      {"{Right}{Right}99999{Esc}{Left}{Enter}", saved},  // Enter in the Class list
      {"{Right}{Right}99999{Esc}{Right}{Enter}", saved},  // Enter in Current HPs
      {"{Left}999{Esc}{Enter}", std::nullopt},
      {"{Left}999{Esc}s", std::nullopt},
      {"{Left}999{Esc}{Down}", std::nullopt},
      {"{Left}999{Esc}{Esc}", std::nullopt},
      {"{Left}999{Esc}{Right}{Enter}", saved},  // Enter in the Faiths list
      {"{Left}999{Esc}{Left}s", saved},         // S in Experience
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Choose(kBobby);
    Press(c.keys);
    EXPECT_EQ(Edit(), c.result);
    EXPECT_EQ(term.KeysLeft(), 0u);
    EXPECT_EQ(ReadAll(path), original);
  }
}

// Driven key by key without a terminal: a number field only in Experience
// and Current HPs, its value taken into the unit when a key leaves it.
TEST(UnitEditorPress, TheNumberFieldsAreStateAndTheirValueIsTakenOnLeaving) {
  const Tables tables = BuildTables();
  unit_editor::State state(tables, "GAME1.SAV", "Bobby", Unit{1, 0, 30000, 40});
  EXPECT_FALSE(state.field);
  for (const Key key : testing::ParseKeys("{Right}{Right}"))
    EXPECT_EQ(unit_editor::Press(state, key), EditOutcome::Stay);
  EXPECT_EQ(state.active, unit_editor::UnitField::Experience);
  ASSERT_TRUE(state.field);
  for (const Key key : testing::ParseKeys("7{Left}"))
    EXPECT_EQ(unit_editor::Press(state, key), EditOutcome::Stay);
  EXPECT_EQ(state.unit, (Unit{1, 0, 7, 40}));
  EXPECT_EQ(state.active, unit_editor::UnitField::Class);
  EXPECT_FALSE(state.field);
  EXPECT_EQ(unit_editor::Press(state, Key::Char(ch::Esc)), EditOutcome::Cancel);
  EXPECT_EQ(state.read, (Unit{1, 0, 30000, 40})) << "the top lines keep the unit as read";
}

}  // namespace
}  // namespace faithedit

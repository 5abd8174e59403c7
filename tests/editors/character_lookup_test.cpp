/*
 * Checks how a character is found by typing its name and how its unit record is then read. A test
 * generates a save in memory, opens it from a fresh file, queues the typed keys and calls Find,
 * which prompts, searches and returns the offset of the name or nothing. The generator's layout
 * tells where the names and tags really are, so the expected offsets come from there. Generate has
 * to run before Open, and keys must be queued before the call that reads them.
 */
#include "editors/character_lookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/savegen.h"
#include "ui/key.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

using savegen::CharacterSpec;
using testing::Cells;
using testing::OpenChecked;

// With terminated false the name is stored without the zero byte after it, the byte the search
// needs to accept a match.
CharacterSpec Stored(std::string name, std::uint8_t class_code = 14, bool terminated = true) {
  CharacterSpec c;
  c.name = std::move(name);
  c.class_code = class_code;
  c.terminated = terminated;
  return c;
}

// A generated save file, checked, on a scripted screen.
class LookupTest : public ::testing::Test {
 protected:
  faithedit::testing::TempDir dir;
  ScriptedTerminal term;
  Screen screen{term};
  SaveFile file;
  RecordIndex index;
  const Tables tables = BuildTables();
  savegen::Layout layout;
  std::vector<std::uint8_t> bytes;

  // Fills only the bytes and the layout in memory. Nothing is opened yet, so a test can still
  // patch single bytes before it calls Open.
  void Generate(std::vector<CharacterSpec> characters) {
    savegen::SaveSpec spec = savegen::DefaultSpec(2);
    spec.characters = std::move(characters);
    bytes = savegen::Build(spec, &layout);
  }
  void Open() {
    // The counter outlives the fixture, so each Open gets a path of its own, lookup_1.sav,
    // lookup_2.sav and so on. The cases can then open one save after another without writing over
    // an earlier file.
    static int files = 0;
    const std::string path = dir.File("lookup_" + std::to_string(++files) + ".sav");
    index = OpenChecked(file, path, bytes);
  }
  std::optional<Character> Find() { return FindCharacter(screen, file, index, tables); }
  void Type(std::string_view keys) {
    // Taking the bytes as unsigned char keeps codes above 127 from turning negative. A "\r" in the
    // text arrives as Enter.
    for (unsigned char c : keys) term.Push(Key::Char(c));
  }
};

TEST_F(LookupTest, PromptFieldKeepsTheLastTwentyCharactersRightAligned) {
  struct Case {
    const char* label;
    std::vector<Key> keys;
    const char* field;  // the 20 columns at row 22, 25 when Enter is pressed
    const char* name;
  };
  const auto text = [](std::string_view t) {
    std::vector<Key> keys;
    for (unsigned char c : t) keys.push_back(Key::Char(c));
    return keys;
  };
  const auto join = [](std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Key bs = Key::Char(ch::Backspace);
  // The field is 20 columns wide and fills from the right. After A to U, 21 letters, the A has
  // gone from the field and from the name as well. "  Mira Stone  " shows its two closing blanks,
  // but the name returned has lost the blanks at both ends and kept the one inside.
  const Case cases[] = {
      {"typed at the right end", text("Ann"), "                 Ann", "Ann"},
      {"a 21st character drops the first", text("ABCDEFGHIJKLMNOPQRSTU"), "BCDEFGHIJKLMNOPQRSTU",
       "BCDEFGHIJKLMNOPQRSTU"},
      {"backspace drops the last", join(text("Ab"), {bs, Key::Char('c')}), "                  Ac", "Ac"},
      {"backspace on a blank field", join({bs, bs}, text("Z")), "                   Z", "Z"},
      {"extended keys ignored", {Key::Extended(scan::Left), Key::Char('A'), Key::Extended(scan::F1)},
       "                   A", "A"},
      {"blanks trimmed at both ends only", text("  Mira Stone  "), "        Mira Stone  ", "Mira Stone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (Key k : c.keys) term.Push(k);
    term.Push(Key::Char(ch::Enter));
    // The second argument supplies a list of names; an empty one leaves typing as the only way to
    // answer.
    EXPECT_EQ(PromptCharacterName(screen, [] { return std::vector<ListedName>{}; }), c.name);
    const Grid& g = screen.grid();
    EXPECT_EQ(Cells(g, 22, 25, 20), c.field);
    // Both ends of the field must carry the field's colour, even where nothing was typed: with
    // "Ann" column 25 holds a blank.
    EXPECT_EQ(g.At(22, 25).fg, 11);
    EXPECT_EQ(g.At(22, 44).fg, 11);
    EXPECT_EQ(g.RowText(22).substr(0, 20), "Enter character name");
    EXPECT_EQ(g.RowText(23).substr(0, 54), "Search is case sensitive and requires the entire name.");
    EXPECT_EQ(term.KeysLeft(), 0u);
  }
}

TEST_F(LookupTest, SearchFindsTheNameFollowedByAZeroByte) {
  struct Case {
    const char* label;
    std::vector<CharacterSpec> stored;
    std::string typed;  // Enter follows
    // Index of the stored character found and the distance from its name;
    // -1 for not found.
    int found;
    int distance;
    std::size_t keys_left;  // a cancel leaves the rest of the name unread
  };
  // A match needs the typed bytes with a zero byte right after them, so "obby" is found one byte
  // into "Bobby", while "Bob" is followed by another b. An X in either case cancels at once,
  // inside a name too: "AlXdric" leaves d, r, i, c and Enter unread, five keys. In "Ke\x1by" the
  // escape ends at the y only because y is no hex digit; a letter from a to f there would become
  // part of it.
  const Case cases[] = {
      {"whole name", {Stored("Aldric"), Stored("Bobby")}, "Bobby", 1, 0, 0},
      {"end of a longer name matches inside it", {Stored("Bobby")}, "obby", 0, 1, 0},
      {"start of a longer name does not", {Stored("Bobby")}, "Bob", -1, 0, 0},
      {"case matters", {Stored("Bobby")}, "bobby", -1, 0, 0},
      {"no zero byte after the name", {Stored("Gareth", 14, false)}, "Gareth", -1, 0, 0},
      {"one-character name never matches", {Stored("Q")}, "Q", -1, 0, 0},
      {"lowest offset wins", {Stored("Twin"), Stored("Twin")}, "Twin", 0, 0, 0},
      {"Esc is searched as byte 27", {Stored("Ke\x1by")}, "Ke\x1by", 0, 0, 0},
      {"Tab is searched as byte 9", {Stored("Ta\tb")}, "Ta\tb", 0, 0, 0},
      {"Balkoth in other case is searched", {Stored("balkoth")}, "balkoth", 0, 0, 0},
      {"X cancels whatever was typed", {Stored("Aldric")}, "AlXdric", -1, 0, 5},
      {"x cancels too", {Stored("Aldric")}, "x", -1, 0, 1},
      {"an empty name is a cancel", {Stored("Aldric")}, "   ", -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Generate(c.stored);
    Open();
    Type(c.typed);
    term.Push(Key::Char(ch::Enter));
    const std::optional<Character> character = Find();
    if (c.found < 0) {
      EXPECT_FALSE(character);
    } else if (!character) {
      // Records the failure without leaving the test, so the key count is still checked and the
      // terminal still reset for the next case.
      ADD_FAILURE() << "not found";
    } else {
      EXPECT_EQ(character->offset, layout.character_names[static_cast<std::size_t>(c.found)] + c.distance);
      // The name comes back as typed, even when it matched inside a longer stored one.
      EXPECT_EQ(character->name, c.typed);
    }
    EXPECT_EQ(term.KeysLeft(), c.keys_left);
    // Drops the keys a cancelled prompt left unread, which the next case would otherwise take as
    // the start of its name.
    term = ScriptedTerminal();
  }
}

TEST_F(LookupTest, SearchRangeRunsFromTheSprTagToTheUseTagInclusive) {
  // Names spelled by the tags themselves, each given a zero byte after six
  // characters, so that only the range decides.
  struct Case {
    const char* label;
    std::string typed;
    std::function<Offset(const savegen::Layout&)> start;
    bool found;
  };
  // The two names that start on a tag are found and the two that start one byte outside the range
  // are not, so both limits belong to the range.
  const Case cases[] = {
      {"starting at the LS_SPR tag", "LS_SPR", [](const savegen::Layout& l) { return l.spr; }, true},
      {"starting before it", "QLS_SPR", [](const savegen::Layout& l) { return l.spr - 1; }, false},
      {"starting at the LS_USE tag", "LS_USE", [](const savegen::Layout& l) { return l.use; }, true},
      {"starting after it", "S_USE", [](const savegen::Layout& l) { return l.use + 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Generated anew for each case, because the lines below patch the bytes.
    Generate({Stored("Aldric")});
    const Offset start = c.start(layout);
    // The first letter is already there when the name starts inside a tag, but "QLS_SPR" needs its
    // Q written before it. The zero byte lands six bytes after the start of the tag in all four
    // cases: for "S_USE" that is use + 1 + 5.
    bytes[static_cast<std::size_t>(start)] = static_cast<std::uint8_t>(c.typed[0]);
    bytes[static_cast<std::size_t>(start) + c.typed.size()] = 0;
    Open();
    Type(c.typed);
    term.Push(Key::Char(ch::Enter));
    const std::optional<Character> character = Find();
    // Compared as optional offsets, so a failure prints or tells apart a wrong place and a missing
    // match in one check.
    EXPECT_EQ(character ? MaybeOffset(character->offset) : std::nullopt, c.found ? MaybeOffset(start) : std::nullopt);
  }
}

TEST_F(LookupTest, BalkothIsRefusedEvenWithBlanks) {
  Generate({Stored("Balkoth")});
  Open();
  // The blanks around the name are trimmed before it is compared, so they do not get round the
  // refusal.
  Type("  Balkoth \r");
  term.Push(Key::Char('q'));  // the continue prompt
  EXPECT_FALSE(Find());
  const Grid& g = screen.grid();
  EXPECT_EQ(g.RowText(22).substr(0, 31), "Editing Balkoth is not allowed.");
  EXPECT_EQ(g.RowText(22).substr(31), std::string(49, ' '));  // the prompt was cleared
  EXPECT_EQ(g.RowText(23).substr(0, 26), "Press any key to continue ");
  EXPECT_EQ(term.KeysLeft(), 0u);
}

TEST_F(LookupTest, ProgressLineGainsADotEveryFiftyThousandCandidates) {
  savegen::SaveSpec spec = savegen::DefaultSpec(2);
  // Large enough for several dots; the ASSERT_GE below makes sure that at least four are due.
  // Generate sets no minimum size, so the save is built here directly.
  spec.min_size = 400000;
  bytes = savegen::Build(spec, &layout);
  Open();
  std::vector<std::string> shown;
  term.on_show = [&](const Grid& g) { shown.push_back(g.RowText(24)); };
  Type("Nobody\r");
  EXPECT_FALSE(Find());
  // One dot for each p in [spr, use] with p + 1 a multiple of 50000.
  const auto dots = static_cast<std::size_t>((layout.use + 1) / 50000 - layout.spr / 50000);
  // With spr at 120000 and use at 310000 the formula gives 310001 / 50000 - 120000 / 50000 = 6 - 2
  // = 4, the dots for 150000, 200000, 250000 and 300000.
  ASSERT_GE(dots, 4u);
  // Equal counts also show that the hook ran for nothing but the dots during the whole of Find.
  ASSERT_EQ(shown.size(), dots);
  for (std::size_t i = 0; i < dots; ++i) {
    const std::string line = "Searching for Nobody" + std::string(i + 1, '.');
    EXPECT_EQ(shown[i], line + std::string(80 - line.size(), ' ')) << "dot " << i + 1;
  }
}

TEST_F(LookupTest, AFailedSearchForgetsTheCharacterFoundBefore) {
  Generate({Stored("Aldric")});
  Open();
  Type("Aldric\r");
  const std::optional<Character> found = Find();
  ASSERT_TRUE(found);
  ASSERT_EQ(found->offset, layout.character_names[0]);
  // The file is not opened again, so a match kept from the first search would show up here.
  Type("Nobody\r");
  EXPECT_FALSE(Find());
}

TEST_F(LookupTest, NameWithControlCharactersShowsTheirGlyphs) {
  Generate({Stored("A\x1b\tB")});
  Open();
  // Bytes 27 and 9 are part of the name and are returned unchanged. Only the screen replaces them,
  // with the code page 437 glyphs ← and ○, in the prompt field as well as in the progress line.
  Type("A\x1b\tB\r");
  const std::optional<Character> character = Find();
  ASSERT_TRUE(character);
  EXPECT_EQ(character->offset, layout.character_names[0]);
  EXPECT_EQ(character->name, "A\x1b\tB");
  const Grid& g = screen.grid();
  EXPECT_NE(g.RowText(22).find("A←○B"), std::string::npos) << g.RowText(22);
  EXPECT_NE(g.RowText(24).find("Searching for A←○B"), std::string::npos) << g.RowText(24);
}

TEST_F(LookupTest, CheckCharacterReadsTheUnitRecord) {
  struct Case {
    const char* label;
    std::uint8_t class_code;
    std::uint16_t experience;  // stored low byte first
    bool valid;
    int faith, klass;  // as the unit editor's lists number them, from 1
    std::int32_t read_experience;
  };
  // The experience is read as a signed 16-bit number: 0x7530 is 30000, 0x8000 is -32768 and 0xFFFF
  // is -1. The codes have gaps, since 115 is refused although 116 is a class.
  const Case cases[] = {
      {"Life Warrior Lord is 116", 116, 0x7530, true, 1, 5, 30000},
      {"115 is no class", 115, 0x7530, false, 0, 0, 0},
      {"code 0 is Dark Elf Mage", 0, 0x8000, true, 2, 1, -32768},
      {"last code", 111, 0xFFFF, true, 8, 6, -1},
      {"255 is no class", 255, 7, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CharacterSpec unit = Stored("Unit", c.class_code);
    unit.experience = c.experience;
    unit.hit_points = 250;
    Generate({unit});
    Open();
    Type("Unit\r");
    const std::optional<Character> character = Find();
    ASSERT_TRUE(character);
    ASSERT_EQ(character->offset, layout.character_names[0]);
    // Kept from the search so that the check after the message can show that row 24 was left
    // alone.
    const std::string progress_row = screen.grid().RowText(24);
    // Only a refused record waits for a key. Queued for a valid one, the blank would stay unread
    // and fail the last check.
    if (!c.valid) term.Push(Key::Char(' '));
    const std::optional<Unit> read = CheckCharacter(screen, file, tables, character->offset);
    // Unit counts faith and class from 0 and the table above from 1, so code 116, listed as 1 and
    // 5, must be read as 0 and 4.
    EXPECT_EQ(read, c.valid ? std::optional<Unit>(Unit{c.faith - 1, c.klass - 1, c.read_experience, 250}) : std::nullopt);
    // The continue prompt covers 25 columns, exactly the length of "Search is case sensitive "
    // with its blank, so the old line shows again from "and" on.
    if (!c.valid) {
      const Grid& g = screen.grid();
      EXPECT_EQ(g.RowText(22).substr(0, 45), "This does not appear to be a valid character.");
      // The status rows were not cleared: the prompt's second line shows
      // behind the continue prompt.
      EXPECT_EQ(g.RowText(23).substr(0, 54), "Press any key to continueand requires the entire name.");
      EXPECT_EQ(g.RowText(24), progress_row);
    }
    EXPECT_EQ(term.KeysLeft(), 0u);
  }
}

}  // namespace
}  // namespace faithedit

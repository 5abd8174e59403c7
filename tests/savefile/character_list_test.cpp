// The list of a save's characters: the names the search finds where they end
// a unit record, each where the roads find it, none of the texts that only
// look like one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "savefile/name_search.h"
#include "support/savefile_support.h"

namespace faithedit {
namespace {

using savegen::CharacterSpec;
using testing::OpenChecked;
using testing::TempDir;

// The demo characters' class codes; the tables, a layer above, give the
// game's whole list.
UnitCodes DemoUnitCodes() {
  // One flag for each class code; a code that several characters share just sets its flag again.
  UnitCodes codes;
  for (const savegen::DemoCharacter& c : savegen::kDemoCharacters) codes.set(c.class_code);
  return codes;
}

// Must stay outside DemoUnitCodes, or the decoys built with it would be listed as characters.
constexpr std::uint8_t kNoClassCode = 3;

// The defaults give a record that passes the unit check. Code 14 has to be one of the demo codes,
// and 14, 1234 and 33 are the values the list test expects back for each listed character.
CharacterSpec Stored(std::string name, std::uint8_t class_code = 14, bool terminated = true) {
  CharacterSpec c;
  c.name = std::move(name);
  c.class_code = class_code;
  c.hit_points = 33;
  c.experience = 1234;
  c.terminated = terminated;
  return c;
}

// Parallel lists: the name and the offset at the same index belong to one character.
struct Listed {
  std::vector<std::string> names;
  std::vector<Offset> at;
};

Listed ListOf(const std::vector<StoredCharacter>& characters) {
  Listed listed;
  for (const StoredCharacter& c : characters) {
    listed.names.push_back(c.name);
    listed.at.push_back(c.at);
  }
  return listed;
}

// Each case stores its own characters in place of the demo ones and checks the list in two ways:
// against the offsets the generator reports, and against FindName, which must lead from a listed
// name back to the same offset. A character that the search cannot reach by its name is therefore
// not listed.
TEST(CharacterList, ListsTheNamesTheRoadsFindInAUnitRecord) {
  struct Case {
    const char* label;
    std::vector<CharacterSpec> stored;
    // The names listed, each given as the index of the stored character.
    std::vector<std::size_t> listed;
  };
  // A search stops at the first match in the file, and that decides the cases with similar names.
  // "obby" stored after "Bobby" is first met one byte into the longer name, where no record fits,
  // so it is left out. "Bob" after "Bobby" is listed, since the longer name goes on where a zero
  // byte is needed. In the accented case the literal is split before "ez" because e is a hex digit
  // and would be read as part of the escape.
  const Case cases[] = {
      {"one character", {Stored("Aldric")}, {0}},
      {"a decoy whose class code is none", {Stored("Decoy", kNoClassCode), Stored("Aldric")}, {1}},
      {"names that differ only in case", {Stored("Aldric"), Stored("ALDRIC"), Stored("aldric")}, {0, 1, 2}},
      {"a name stored twice is found at the first", {Stored("Twin"), Stored("Twin")}, {0}},
      {"a decoy of the same name before it hides it", {Stored("Bobby", kNoClassCode), Stored("Bobby")}, {}},
      {"a decoy of the same name after it does not", {Stored("Bobby"), Stored("Bobby", kNoClassCode)}, {0}},
      {"the end of a longer name before it hides it", {Stored("Bobby"), Stored("obby")}, {0}},
      {"the start of a longer name does not", {Stored("Bobby"), Stored("Bob")}, {0, 1}},
      {"no zero byte after the name", {Stored("Gareth", 14, false), Stored("Aldric")}, {1}},
      {"a one-character name", {Stored("Q"), Stored("Aldric")}, {1}},
      {"a blank at the name's end", {Stored("Ann "), Stored("Mira Stone")}, {1}},
      {"21 letters are a cut word", {Stored("ABCDEFGHIJKLMNOPQRSTU"), Stored("ABCDEFGHIJKLMNOPQRST")}, {1}},
      {"letters the prompt cannot type", {Stored("Xena"), Stored("Max")}, {0, 1}},
      {"the refused name is listed too", {Stored("Balkoth")}, {0}},
      {"accented letters", {Stored("\x80lric"), Stored("\xA5u\xA4" "ez")}, {0, 1}},
      {"control bytes are no name's", {Stored("Ke\x1by"), Stored("Ta\tb")}, {}},
  };
  TempDir dir;
  int files = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    savegen::SaveSpec spec = savegen::DefaultSpec(2);
    spec.characters = c.stored;
    savegen::Layout layout;
    const std::vector<std::uint8_t> bytes = savegen::Build(spec, &layout);
    SaveFile file;
    // The number gives each case a file of its own in the shared directory.
    const RecordIndex index = OpenChecked(file, dir.File("list_" + std::to_string(++files) + ".sav"), bytes);
    Listed expected;
    for (const std::size_t i : c.listed) {
      expected.names.push_back(c.stored[i].name);
      // The generator reports the offsets in the order the characters were stored, so a case's
      // index serves both lists.
      expected.at.push_back(layout.character_names[i]);
    }
    const std::vector<StoredCharacter> listed = ListCharacters(file, index, DemoUnitCodes());
    const Listed got = ListOf(listed);
    EXPECT_EQ(got.names, expected.names);
    EXPECT_EQ(got.at, expected.at);
    for (const StoredCharacter& character : listed) {
      EXPECT_EQ(character.record, (UnitRecord{14, 1234, 33})) << character.name;
      testing::NoProgress progress;
      // The list must agree with the search a road makes when the user types this name.
      EXPECT_EQ(FindName(file, index, character.name, progress), MaybeOffset(character.at)) << character.name;
    }
  }
}

TEST(CharacterList, TheDemoSavesHoldTheDemoCharactersAndNoCity) {
  TempDir dir;
  for (const int variant : {2, 3, 4}) {
    SCOPED_TRACE(variant);
    savegen::Layout layout;
    const std::vector<std::uint8_t> bytes = savegen::Build(savegen::DefaultSpec(variant), &layout);
    SaveFile file;
    const RecordIndex index = OpenChecked(file, dir.File("demo_" + std::to_string(variant) + ".sav"), bytes);
    UnitCodes every_code;
    every_code.set();
    std::vector<StoredCharacter> expected;
    for (std::size_t i = 0; i < savegen::kDemoCharacters.size(); ++i) {
      const savegen::DemoCharacter& c = savegen::kDemoCharacters[i];
      // The record's experience is a signed 16-bit number, so a stored 0x8000 is expected as
      // -32768.
      expected.push_back({std::string(c.name), layout.character_names[i],
                          {c.class_code, static_cast<std::int16_t>(c.experience), c.hit_points}});
    }
    // Every byte taken for a class code: what is left out is left out for
    // what the text is, not for its record.
    EXPECT_EQ(ListCharacters(file, index, every_code), expected);
  }
}

// Puts one more character into the padding of a long save, by hand, so that a block edge falls
// inside its name. "Ed" ends one block and "gar" starts the next, so a scan that looked at each
// block alone would miss it.
TEST(CharacterList, ANameAcrossABlockEdgeIsListedAsAnyOther) {
  savegen::SaveSpec spec = savegen::DefaultSpec(2);
  // Makes the generator pad the save past the edge used below, the start of the fifth block.
  spec.min_size = 5 * SaveFile::kBlockSize;
  savegen::Layout layout;
  std::vector<std::uint8_t> bytes = savegen::Build(spec, &layout);
  // In the padding before "LS_USE": the name's third byte starts a block,
  // its class code lies in the block before.
  const Offset edge = 4 * SaveFile::kBlockSize;
  const Offset name = edge - 2;
  // The new record must begin well clear of the last demo character, so that it cannot overwrite
  // that one's bytes.
  ASSERT_GT(name + unit_layout::kClassCodeAt, layout.character_names.back() + 2048);
  // The name and its zero byte take 6 bytes, which must end before the tag that follows the
  // padding.
  ASSERT_LT(name + 10, layout.use);
  const std::string text = "Edgar";
  for (std::size_t i = 0; i < text.size(); ++i) bytes[AsSize(name) + i] = static_cast<std::uint8_t>(text[i]);
  bytes[AsSize(name) + text.size()] = 0;
  // Only the class code is set. Experience and hit points stay whatever the padding holds, so the
  // checks below compare just the name and the offset.
  bytes[AsSize(name + unit_layout::kClassCodeAt)] = 14;
  TempDir dir;
  SaveFile file;
  const RecordIndex index = OpenChecked(file, dir.File("edge.sav"), bytes);
  const std::vector<StoredCharacter> listed = ListCharacters(file, index, DemoUnitCodes());
  ASSERT_EQ(listed.size(), savegen::kDemoCharacters.size() + 1);
  // The list runs in file order, and the new name lies after all the demo characters.
  EXPECT_EQ(listed.back().name, text);
  EXPECT_EQ(listed.back().at, name);
}

}  // namespace
}  // namespace faithedit

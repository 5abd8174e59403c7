// The commands show, diff and backups on generated saves: every writing
// road then diff against its backup copy, the JSON read back, and bad input
// that is told in one line and writes nothing.
#include "driver/commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "driver/main_menu.h"
#include "support/roads.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using Json = nlohmann::json;
using testing::PreparedSave;
using testing::RoadCase;
using testing::TempDir;

// Characters come before bytes here but after it in Command, so a call that wants the byte list
// passes {} for the characters first.
CommandResult Execute(Command::Kind kind, std::vector<std::string> files, bool json = false,
                      std::vector<std::string> characters = {}, bool bytes = false) {
  return RunCommand(Command{kind, std::move(files), json, bytes, std::move(characters)}, BuildTables());
}

// For commands that must leave standard error empty. Parsing with exceptions off returns a
// discarded value for malformed text, so the check above it reports the output instead of an
// exception ending the test.
Json Parsed(const CommandResult& result) {
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(Json::accept(result.out)) << result.out;
  return Json::parse(result.out, nullptr, false);
}

// Every file under folder with its bytes.
std::map<std::string, std::vector<std::uint8_t>> Files(const std::filesystem::path& folder) {
  // Folders are kept too, with no bytes, so a newly created empty folder also makes two snapshots
  // differ.
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    files[entry.path().string()] =
        entry.is_regular_file() ? testing::ReadAll(entry.path().string()) : std::vector<std::uint8_t>{};
  return files;
}

// The line below a road's question, while it waits.
std::string QuestionLine(const std::vector<Grid>& grids) {
  // The first grid with a question in row 22 counts. A row 24 of blanks gives an empty string,
  // since npos + 1 wraps to 0.
  for (const Grid& grid : grids)
    if (grid.RowText(22).find("(Y/N)") != std::string::npos) {
      const std::string row = grid.RowText(24);
      return row.substr(0, row.find_last_not_of(' ') + 1);
    }
  // The fatal ASSERT macros can't be used in a function that returns a value; this records the
  // failure and lets the caller go on with an empty line.
  ADD_FAILURE() << "no question";
  return {};
}

// Each road through the main menu, then diff of its backup copy against the
// save: exactly the road's field, in the text and in the JSON; and the line
// below the road's question told it so before the Y (the map's cells made
// visible without their subject, which the question names).
TEST(DiffCommand, EveryWritingRoadAgainstItsBackupListsExactlyItsField) {
  const PreparedSave save(savegen::DefaultSpec(2));
  const Tables tables = BuildTables();
  for (const RoadCase& road : testing::RoadCases()) {
    SCOPED_TRACE(testing::RoadName(road.road));
    // Each road starts from the same save, and the count of one copy below holds only if no
    // earlier road's copy is left.
    save.Restore();
    std::string question_line;
    {
      testing::GridRecordingTerminal term;
      App app(term);
      SaveFile probe;
      ASSERT_TRUE(testing::OpenForRoad(app, save, testing::OpenChecked(probe, save.path), FileCalls::System()));
      // MainMenu below runs on these keys alone, so they have to cover the change, the answer to
      // its question and the way out of the menu.
      for (Key k : testing::ChangeKeys(road, tables, save, testing::kRoadCharacter)) term.Push(k);
      EXPECT_EQ(MainMenu(app), MenuExit::Chooser);
      app.file.Close();
      question_line = QuestionLine(term.grids);
    }
    const std::vector<BackupCopy> copies = ListBackups(save.backups, testing::kSaveName);
    ASSERT_EQ(copies.size(), 1u);
    const testing::DiffField& expected = road.diff;
    // The map's text begins with its subject, and "Map: " is five characters: Map: 2 cells made
    // visible is told on the screen as 2 cells made visible.
    const std::string told = expected.record == "map" ? expected.text.substr(5) : expected.text;
    EXPECT_EQ(question_line, told + ".");

    const CommandResult text = Execute(Command::Kind::Diff, {copies[0].path, save.path});
    // As with the usual diff, 1 means that the files differ and 0 that they are the same; trouble
    // gives 2, as the last test shows.
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out, expected.text + "\n");
    EXPECT_EQ(text.err, "");

    const Json json = Parsed(Execute(Command::Kind::Diff, {copies[0].path, save.path}, true));
    EXPECT_EQ(json["same"], false);
    EXPECT_EQ(json["same_layout"], true);
    // No byte outside the named field may change; a road that wrote elsewhere would be counted
    // here.
    EXPECT_EQ(json["other_bytes"], 0);
    ASSERT_EQ(json["differences"].size(), 1u);
    const Json& d = json["differences"][0];
    EXPECT_EQ(d["record"], expected.record);
    EXPECT_EQ(d["field"], expected.field);
    // Whose field it is goes under a different key by record: a city is told by its faith, a unit
    // or an artifact by its character. For other records no owner is compared.
    if (expected.record == "city") {
      EXPECT_EQ(d["faith"], expected.whose);
    }
    if (expected.record == "unit" || expected.record == "artifact") {
      EXPECT_EQ(d["character"], expected.whose);
    }
    EXPECT_EQ(d["old"], expected.old_value);
    EXPECT_EQ(d["new"], expected.new_value);
    EXPECT_EQ(d["text"], expected.text);

    // The other way round, and the save against itself.
    const Json back = Parsed(Execute(Command::Kind::Diff, {save.path, copies[0].path}, true));
    EXPECT_EQ(back["differences"][0]["old"], expected.new_value);
    const CommandResult same = Execute(Command::Kind::Diff, {save.path, save.path});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "The saves are the same.\n");
  }
}

TEST(DiffCommand, BytesListsTheOtherBytesWithTheirOffsetsAndValues) {
  TempDir dir;
  std::vector<std::uint8_t> bytes = savegen::Build(savegen::DefaultSpec(2));
  testing::WriteAll(dir.File("old.sav"), bytes);
  const std::uint8_t was = bytes[0x1234];
  bytes[0x1234] = 0xEE;
  testing::WriteAll(dir.File("new.sav"), bytes);
  char line[64];
  std::snprintf(line, sizeof line, "  0x00001234: 0x%02X \u2192 0xEE\n", was);
  EXPECT_EQ(Execute(Command::Kind::Diff, {dir.File("old.sav"), dir.File("new.sav")}, false, {}, true).out,
            "1 other byte differs\n" + std::string(line));
  const Json json = Parsed(Execute(Command::Kind::Diff, {dir.File("old.sav"), dir.File("new.sav")}, true, {}, true));
  // The JSON gives plain decimal numbers where the text gives hexadecimal: 4660 is 0x1234 and 238
  // is 0xEE.
  EXPECT_EQ(json["bytes"], Json::parse(R"([{"offset": 4660, "old": )" + std::to_string(was) + R"(, "new": 238}])"));
  // Without the option the key is absent, not an empty array.
  EXPECT_FALSE(
      Parsed(Execute(Command::Kind::Diff, {dir.File("old.sav"), dir.File("new.sav")}, true)).contains("bytes"));
}

// Written a piece at a time, the JSON is laid out as the whole document
// dumped at once, with its arrays empty, of one element and of many; the
// text lists the bytes in file order after their count.
TEST(DiffCommand, TheListsPrintedAsTheyAreFoundAreTheWholeDocuments) {
  TempDir dir;
  savegen::Layout layout;
  std::vector<std::uint8_t> bytes = savegen::Build(savegen::DefaultSpec(2), &layout);
  testing::WriteAll(dir.File("old.sav"), bytes);
  // Two neighbouring map cells: 16,384 cells of four bytes fill the 65,536 bytes before
  // layout.spr, and these offsets are four apart. They make the one named difference beside the
  // other bytes changed below.
  bytes[static_cast<std::size_t>(layout.spr - 65536)] = 255;
  bytes[static_cast<std::size_t>(layout.spr - 65532)] = 255;
  Json listed = Json::array();
  std::string lines;
  // One hundred offsets three apart, from 0x1000 to 0x1000 + 297 = 0x1129, so no two of them are
  // neighbours. Flipping the bit 0x40 changes a byte whatever its value, so every one must be
  // listed.
  for (std::size_t at = 0x1000; at < 0x1000 + 3 * 100; at += 3) {
    const std::uint8_t was = bytes[at];
    bytes[at] ^= 0x40;
    listed.push_back({{"offset", at}, {"old", was}, {"new", bytes[at]}});
    char line[64];
    std::snprintf(line, sizeof line, "  0x%08zX: 0x%02X \u2192 0x%02X\n", at, was, bytes[at]);
    lines += line;
  }
  testing::WriteAll(dir.File("new.sav"), bytes);
  // Compared with itself the old save gives empty arrays; against the new one there is one
  // difference and, with --bytes, a hundred bytes.
  for (const std::string& other : {dir.File("old.sav"), dir.File("new.sav")}) {
    for (const bool listing : {false, true}) {
      SCOPED_TRACE(other + (listing ? " --bytes" : ""));
      const CommandResult result = Execute(Command::Kind::Diff, {dir.File("old.sav"), other}, true, {}, listing);
      ASSERT_TRUE(Json::accept(result.out)) << result.out;
      // ordered_json keeps the keys in the order they were printed; the plain json type sorts
      // them, so its dump could differ from the output even when the layout is right.
      EXPECT_EQ(result.out, nlohmann::ordered_json::parse(result.out).dump(2) + "\n");
    }
  }
  const std::vector<std::string> pair = {dir.File("old.sav"), dir.File("new.sav")};
  EXPECT_EQ(Parsed(Execute(Command::Kind::Diff, pair, true, {}, true))["bytes"], listed);
  EXPECT_EQ(Execute(Command::Kind::Diff, pair, false, {}, true).out,
            "Map: 2 cells made visible\n100 other bytes differ\n" + lines);
}

// What show prints is what the generator was asked for.
TEST(ShowCommand, TellsTheResourcesCitiesMapAndTheCharactersAsked) {
  TempDir dir;
  savegen::SaveSpec spec = savegen::DefaultSpec(2);
  spec.characters[0].name = "\x80lric";  // "Çlric" in code page 437
  testing::WriteAll(dir.File("GAME1.SAV"), savegen::Build(spec));
  // The name is asked for in UTF-8 while the save holds it in code page 437, so it is found only
  // if the two are converted to match.
  const Json json = Parsed(Execute(Command::Kind::Show, {dir.File("GAME1.SAV")}, true, {"Çlric", "Korven"}));
  EXPECT_EQ(json["file"], dir.File("GAME1.SAV"));
  EXPECT_EQ(json["resources"], Json::parse(R"({"ale": 1000, "fame": 200, "gold": 3000, "crystals": 400})"));
  ASSERT_EQ(json["cities"].size(), 8u);
  for (std::size_t q = 0; q < 8; ++q) {
    const Json& city = json["cities"][q];
    const savegen::CitySpec& c = spec.cities[q];
    const savegen::BuildingGroupSpec& g = spec.building_groups[q];
    EXPECT_EQ(city["name"], c.name);
    EXPECT_EQ(city["city_level"], c.level);
    // Of the group's arrays, index 0 is the Barracks, 1 the Thieves Gulid and 3 the Mage Tower;
    // index 2 isn't compared here.
    EXPECT_EQ(city["barracks_level"], g.levels[0]);
    EXPECT_EQ(city["thieves_gulid_level"], g.levels[1]);
    EXPECT_EQ(city["mage_tower_level"], g.levels[3]);
    EXPECT_EQ(city["barracks_training"], g.training[0]);
    EXPECT_EQ(city["mage_tower_training"], g.training[3]);
    EXPECT_EQ(city["unassigned_followers"], c.unassigned);
    EXPECT_EQ(city["magistrate_followers"], c.magistrate);
  }
  EXPECT_EQ(json["cities"][5]["faith"], "Water");
  EXPECT_EQ(json["map"], Json::parse(R"({"cells": 16384, "cells_seen": 0})"));
  ASSERT_EQ(json["characters"].size(), 2u);
  EXPECT_EQ(json["characters"][0]["name"], "Çlric");
  EXPECT_EQ(json["characters"][0]["faith"], "Life");
  EXPECT_EQ(json["characters"][0]["class"], "Elf Mage");
  EXPECT_EQ(json["characters"][0]["experience"], 1500);
  EXPECT_EQ(json["characters"][1]["class"], "Barbarian Mage");
  EXPECT_EQ(json["characters"][1]["hit_points"], 200);

  const CommandResult text = Execute(Command::Kind::Show, {dir.File("GAME1.SAV")}, false, {"Çlric"});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Resources: Ale 1000, Fame 200, Gold 3000, Crystals 400\n"), std::string::npos);
  EXPECT_NE(
      text.out.find("  Life (Lifehold): Barracks level 0, Thieves Gulid level 1, Mage Tower level 2, City level 1, "
                    "Barracks training 150, Thieves Gulid training 450, Mage Tower training 1050, "
                    "Unassigned followers 15, Market followers 2, Temple followers 1, Tavern followers 8, "
                    "Magistrate followers 0\n"),
      std::string::npos);
  EXPECT_NE(text.out.find("Map: 0 of 16,384 cells visible\n"), std::string::npos);
  // The characters come last in the text, so nothing may follow this line.
  EXPECT_TRUE(text.out.ends_with("Çlric: faith Life, class Elf Mage, experience 1500, hit points 25\n")) << text.out;
}

// show --characters on saves of characters, decoys whose record is none and
// names that differ only in case: exactly the characters, in file order, in
// the text and in the JSON.
TEST(ShowCommand, ListsEveryCharacterAndNoneOfTheDecoys) {
  struct Stored {
    std::string name;
    std::uint8_t class_code;  // 3 is no class's
  };
  struct Case {
    const char* label;
    std::vector<Stored> stored;
    std::vector<std::string> lines;  // the characters' lines
  };
  // An empty stored list stands for the default characters. KORVEN with code 3 is left out while
  // the three other spellings are each listed, so names are told apart by case and the class code
  // decides. Balkoth is listed here, though show refuses that name when it is asked for.
  const Case cases[] = {
      {"the demo characters", {}, {}},
      {"decoys around a character",
       {{"Decoy", 3}, {"Aldric", 14}, {"Stray", 3}},
       {"Aldric: faith Life, class Elf Mage, experience 77, hit points 9"}},
      {"names that differ only in case",
       {{"Korven", 42}, {"KORVEN", 3}, {"korven", 0}, {"KorveN", 98}},
       {"Korven: faith Chaos, class Barbarian Mage, experience 77, hit points 9",
        "korven: faith Death, class Dark Elf Mage, experience 77, hit points 9",
        "KorveN: faith Air, class Storm Giant Mage, experience 77, hit points 9"}},
      {"only decoys", {{"Decoy", 3}}, {}},
      {"Balkoth among them",
       {{"Balkoth", 116}, {"\x80lric", 29}},
       {"Balkoth: faith Life, class Warrior Lord, experience 77, hit points 9",
        "Çlric: faith Order, class Human Warrior, experience 77, hit points 9"}},
  };
  TempDir dir;
  int files = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    savegen::SaveSpec spec = savegen::DefaultSpec(3);
    std::vector<std::string> lines = c.lines;
    // Here the default spec keeps its characters, so their lines are built from kDemoCharacters;
    // otherwise the case's own characters replace them.
    if (c.stored.empty()) {
      for (const savegen::DemoCharacter& d : savegen::kDemoCharacters)
        lines.push_back(std::string(d.name) + ": faith " + std::string(d.faith) + ", class " +
                        std::string(d.class_name) + ", experience " + std::to_string(d.experience) +
                        ", hit points " + std::to_string(d.hit_points));
    } else {
      spec.characters.clear();
      for (const Stored& s : c.stored) {
        savegen::CharacterSpec character;
        character.name = s.name;
        character.class_code = s.class_code;
        character.experience = 77;
        character.hit_points = 9;
        spec.characters.push_back(character);
      }
    }
    savegen::Layout layout;
    const std::string path = dir.File("SHOW" + std::to_string(++files) + ".SAV");
    testing::WriteAll(path, savegen::Build(spec, &layout));

    // Built directly because Execute has no argument for the last member, which asks for every
    // character. The same command runs again below with json switched on.
    Command command{Command::Kind::Show, {path}, false, false, {}, true};
    const CommandResult text = RunCommand(command, BuildTables());
    EXPECT_EQ(text.status, 0);
    const std::string map_line = "Map: 0 of 16,384 cells visible\n";
    const std::size_t after_map = text.out.find(map_line) + map_line.size();
    // If the map line is missing, find returns npos and adding the length wraps round; comparing
    // with the same wrapped sum catches that before substr uses it.
    ASSERT_NE(after_map, std::string::npos + map_line.size()) << text.out;
    std::string expected_text;
    for (const std::string& line : lines) expected_text += line + "\n";
    // The text says in words that there are none, while the JSON has an empty array, which gives
    // no lines below.
    if (lines.empty()) expected_text = "Characters: none found\n";
    EXPECT_EQ(text.out.substr(after_map), expected_text);

    command.json = true;
    const Json json = Parsed(RunCommand(command, BuildTables()));
    std::vector<std::string> json_lines;
    for (const Json& character : json["characters"]) {
      json_lines.push_back(character["name"].get<std::string>() + ": faith " + character["faith"].get<std::string>() +
                           ", class " + character["class"].get<std::string>() + ", experience " +
                           std::to_string(character["experience"].get<int>()) + ", hit points " +
                           std::to_string(character["hit_points"].get<int>()));
      // Each where Edit Unit finds it.
      const auto stored = std::find(layout.character_names.begin(), layout.character_names.end(),
                                    character["offset"].get<Offset>());
      // The layout holds the offsets the generator recorded for the names, so an offset that
      // points anywhere else fails.
      EXPECT_NE(stored, layout.character_names.end()) << character;
    }
    EXPECT_EQ(json_lines, lines);
  }
}

// The oldest copy is marked as the original, one made before a restore as
// such.
TEST(BackupsCommand, ListsTheCopiesNewestFirstWithHowEachDiffers) {
  const PreparedSave save(savegen::DefaultSpec(2));
  std::filesystem::create_directory(save.backups);
  // The number fills the last of six digits and so has to be a single digit. Each copy is stamped
  // 60 later than the number before it, which makes the highest number the newest.
  const auto copy = [&](int number, const std::vector<std::uint8_t>& bytes, const std::string& end = "Z.bak") {
    testing::WriteAll(save.backups + kPathSeparator + testing::kSaveName + ".00000" + std::to_string(number) + "." +
                          BackupStamp(testing::kCopyTakenAt + number * 60) + end,
                      bytes);
  };
  savegen::SaveSpec richer = savegen::DefaultSpec(2);
  // Counter 3 is the crystals, so the second copy differs from the save in that one field.
  richer.resources.counters[3] = 9;
  copy(1, save.bytes);
  copy(2, savegen::Build(richer), "Z.before-restore.bak");
  // Three bytes are no save, yet backups lists the copy as one of a different layout and goes on,
  // where diff stops with an error on a file that is too short.
  copy(3, {1, 2, 3});
  const CommandResult text = Execute(Command::Kind::Backups, {save.path});
  EXPECT_EQ(text.status, 0);
  const std::vector<BackupCopy> copies = ListBackups(save.backups, testing::kSaveName);
  ASSERT_EQ(copies.size(), 3u);
  // The time and size are taken from ListBackups, so the test fixes how they are laid out and not
  // their values. Index 0 is copy 3, the newest, and index 2 is copy 1.
  const auto line = [&](std::size_t i, const std::string& summary) {
    return copies[i].TakenAt() + "  " + std::to_string(copies[i].size) + " bytes  " + summary + "\n";
  };
  EXPECT_EQ(text.out, line(0, "the saves have different layouts") + line(1, "(before restore) differs in Crystals") +
                          line(2, "(original) the same as the save"));
  const Json json = Parsed(Execute(Command::Kind::Backups, {save.path}, true));
  ASSERT_EQ(json["copies"].size(), 3u);
  EXPECT_EQ(json["copies"][0]["mark"], nullptr);
  EXPECT_EQ(json["copies"][1]["mark"], "before restore");
  EXPECT_EQ(json["copies"][2]["mark"], "original");
  EXPECT_EQ(json["copies"][1]["file"], copies[1].path);
  EXPECT_EQ(json["copies"][1]["differences"][0]["field"], "crystals");
  EXPECT_EQ(json["copies"][2]["same"], true);
  EXPECT_EQ(json["copies"][0]["same_layout"], false);
}

// Each bad input: one line on standard error, a status that is not 0, and
// not a byte written anywhere, the backups folder included.
TEST(Commands, BadInputIsOneLineAndWritesNothing) {
  TempDir dir;
  const std::string save = dir.File("GAME1.SAV");
  const std::string other = dir.File("GAME3.SAV");
  testing::WriteAll(save, savegen::Build(savegen::DefaultSpec(2)));
  testing::WriteAll(other, savegen::Build(savegen::DefaultSpec(3)));
  const std::vector<std::uint8_t> whole = savegen::Build(savegen::DefaultSpec(2));
  testing::WriteAll(dir.File("SHORT.SAV"), std::vector<std::uint8_t>(whole.begin(), whole.begin() + 0x30000));
  std::filesystem::create_directory(dir.File("FOLDER"));
  struct Case {
    Command command;
    int status;
    std::string err;
  };
  const std::string missing = dir.File("MISSING.SAV");
  // Trouble gives diff the status 2, since its 1 already says that the saves differ; show and
  // backups give 1. One refused name stops the whole command, so Aldric isn't printed beside
  // Balkoth. Spaces around the name make no difference, and the message quotes it as typed. The
  // expected text is only the start of the line: for the folder, the reason is left open.
  const Case cases[] = {
      {{Command::Kind::Show, {missing}, false, false, {}},
       1,
       "cannot read '" + missing + "': " + FileErrorText(kErrorNotFound)},
      {{Command::Kind::Diff, {save, missing}, false, false, {}},
       2,
       "cannot read '" + missing + "': " + FileErrorText(kErrorNotFound)},
      {{Command::Kind::Backups, {missing}, false, false, {}},
       1,
       "cannot read '" + missing + "': " + FileErrorText(kErrorNotFound)},
      {{Command::Kind::Diff, {dir.File("FOLDER"), save}, false, false, {}},
       2,
       "cannot read '" + dir.File("FOLDER") + "': "},
      {{Command::Kind::Diff, {save, dir.File("SHORT.SAV")}, false, false, {}},
       2,
       "'" + dir.File("SHORT.SAV") + "' is not a save: it is too short to hold the records of a save"},
      {{Command::Kind::Show, {save}, false, false, {"Zed"}}, 1, "could not find the character 'Zed' in '" + save + "'"},
      {{Command::Kind::Show, {save}, true, false, {"Aldric", "Balkoth"}},
       1,
       "the character 'Balkoth' is refused, as Edit Unit refuses it"},
      {{Command::Kind::Show, {save}, false, false, {" Balkoth "}},
       1,
       "the character ' Balkoth ' is refused, as Edit Unit refuses it"},
  };
  // Taken once the inputs are in place; every command must leave the folder equal to it.
  const auto before = Files(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const CommandResult result = RunCommand(c.command, BuildTables());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("faithedit: " + c.err)) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
    EXPECT_EQ(Files(dir.path()), before);
  }
  // Two layouts differ as saves do, in one line.
  const CommandResult layouts = Execute(Command::Kind::Diff, {save, other});
  // Saves with different layouts still count as different, with status 1 and a line on standard
  // output, not as bad input.
  EXPECT_EQ(layouts.status, 1);
  EXPECT_EQ(layouts.out, "The saves have different layouts.\n");
  EXPECT_EQ(Parsed(Execute(Command::Kind::Diff, {save, other}, true))["same_layout"], false);
  EXPECT_EQ(Files(dir.path()), before);
}

}  // namespace
}  // namespace faithedit

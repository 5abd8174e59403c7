#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "driver/app.h"
#include "driver/file_check.h"
#include "driver/main_menu.h"
#include "driver/program.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using testing::TempDir;
using testing::WriteAll;

const Key kUp = Key::Extended(scan::Up);
const Key kDown = Key::Extended(scan::Down);
const Key kEnter = Key::Char(ch::Enter);
const Key kEsc = Key::Char(ch::Esc);

const char* const kEntryNames[] = {"", "Show Map", "Edit Cities", "Edit Resources", "Edit Unit", "Edit Artifacts"};

std::string Trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

std::string HighlightedEntry(const Grid& grid) {
  for (int row = 5; row <= 11; ++row)
    if (grid.At(row, 30).fg == 11) return Trimmed(grid.RowText(row, 30, 40));
  return "";
}

void PushDowns(ScriptedTerminal& term, int count) {
  for (int i = 0; i < count; ++i) term.Push(kDown);
}

TEST(MainMenu, UpAndDownWrapAndOtherExtendedKeysChangeNothing) {
  struct Case {
    std::vector<Key> keys;
    const char* expected;
  } cases[] = {
      {{kUp}, "Exit"},
      {{kUp, kDown}, "Show Map"},
      {{kDown, kDown, kDown}, "Edit Unit"},
      {{Key::Extended(scan::Left), Key::Extended(scan::Right), Key::Extended(scan::F1), Key::Extended(scan::PgDn)},
       "Show Map"},
  };
  for (const auto& c : cases) {
    ScriptedTerminal term;
    App app(term);
    for (Key k : c.keys) term.Push(k);
    term.Push(kEsc);
    EXPECT_EQ(MainMenu(app), MenuExit::Chooser);
    EXPECT_EQ(HighlightedEntry(app.screen.grid()), c.expected) << "after " << c.keys.size() << " keys";
  }
}

TEST(MainMenu, AnyOtherOrdinaryKeyEndsTheProgram) {
  for (const int c : {int{'q'}, int{'x'}, int{'1'}, int{' '}, int{'\t'}, 8, int{'A'}}) {
    ScriptedTerminal term;
    App app(term);
    term.Push(Key::Char(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(MainMenu(app), MenuExit::Exit) << "key " << c;
  }
}

TEST(MainMenu, EntriesSixAndSevenAndEachMenuStartsOnTheFirstEntry) {
  ScriptedTerminal term;
  App app(term);
  for (Key k : {kUp, kUp, kEnter}) term.Push(k);
  EXPECT_EQ(MainMenu(app), MenuExit::StartSequence);
  term.Push(kUp);
  term.Push(kEnter);
  EXPECT_EQ(MainMenu(app), MenuExit::Exit);
}

TEST(MainMenu, WithoutAFileTheEditorsSayNoFileIsOpen) {
  for (int entry = 1; entry <= 5; ++entry) {
    SCOPED_TRACE(kEntryNames[entry]);
    testing::RecordingTerminal term;
    App app(term);
    PushDowns(term, entry - 1);
    for (Key k : {kEnter, Key::Char(' '), kEsc}) term.Push(k);
    EXPECT_EQ(MainMenu(app), MenuExit::Chooser);
    const auto at_enter = static_cast<std::size_t>(entry - 1);
    ASSERT_EQ(term.screens.size(), at_enter + 3);
    EXPECT_NE(term.screens[at_enter + 1].find("\nNo save file is open.\nPress any key to continue\n"),
              std::string::npos);
    // Then the menu in full again, the same entry highlighted.
    EXPECT_EQ(term.screens[at_enter + 2], term.screens[at_enter]);
    EXPECT_EQ(HighlightedEntry(app.screen.grid()), kEntryNames[entry]);
  }
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir(old_cwd), 0); }
  void AddSave(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(dir.path() / "SAVEGAME");
    WriteAll(dir.File("SAVEGAME/" + name), bytes);
  }
  std::string SavePath(const std::string& name) const { return dir.path().string() + "/SAVEGAME/" + name; }

  char old_cwd[4096];
  TempDir dir;
};

TEST_F(ProgramTest, AFailedCheckReturnsToTheChooserAndAGoodFileOpensTheMenu) {
  AddSave("A.SAV", savegen::Build(savegen::DefaultSpec(2)));
  AddSave("B.SAV", std::vector<std::uint8_t>(1000, 1));
  // Choose B (fails), a key, then A, look at the menu, Esc back, Esc out.
  testing::RecordingTerminal recorder;
  for (Key k : {kDown, kEnter, Key::Char(' '), kEnter, kEsc, kEsc}) recorder.Push(k);
  auto& screens = recorder.screens;
  App app(recorder);
  RunProgram(app);
  ASSERT_EQ(screens.size(), 6u);
  EXPECT_NE(screens[2].find("Map could not be found."), std::string::npos);
  EXPECT_NE(screens[3].find("A.SAV"), std::string::npos);  // the chooser again
  EXPECT_NE(screens[4].find("Editing " + SavePath("A.SAV")), std::string::npos);
  EXPECT_NE(screens[4].find("Edit Artifacts"), std::string::npos);
  EXPECT_NE(screens[5].find("Press <Enter> to select or <ESC> to exit."), std::string::npos);
  EXPECT_EQ(app.screen.grid().Text(), std::string(25, '\n'));  // cleared on the way out
  EXPECT_FALSE(app.file.IsOpen());
}

TEST_F(ProgramTest, WithoutSaveFilesTheMenuShowsAnEmptyTitle) {
  testing::RecordingTerminal rec;
  // The no-files key, Edit New File (no files again, a key), then Exit.
  for (Key k : {Key::Char(' '), kUp, kUp, kEnter, Key::Char(' '), kUp, kEnter}) rec.Push(k);
  App app(rec);
  RunProgram(app);
  EXPECT_EQ(rec.KeysLeft(), 0u);
  ASSERT_EQ(rec.screens.size(), 7u);
  EXPECT_NE(rec.screens[0].find("    I could find no files in " + dir.path().string() + "/SAVEGAME/"), std::string::npos);
  EXPECT_NE(rec.screens[1].find("\n║Editing"), std::string::npos);
  EXPECT_EQ(rec.screens[1].find("\n║Editing /"), std::string::npos);
  EXPECT_NE(rec.screens[4].find("I could find no files in "), std::string::npos);
}

TEST_F(ProgramTest, EditNewFileLooksAgainAndStartsOnTheFirstName) {
  AddSave("A.SAV", savegen::Build(savegen::DefaultSpec(2)));
  AddSave("B.SAV", savegen::Build(savegen::DefaultSpec(3)));
  // Open B, then Edit New File: the chooser starts on A again.
  ScriptedTerminal term;
  for (Key k : {kDown, kEnter, kUp, kUp, kEnter, kEnter}) term.Push(k);
  term.Push(kUp);
  term.Push(kEnter);  // Exit
  App app(term);
  RunProgram(app);
  EXPECT_EQ(app.save_path, SavePath("A.SAV"));
}

// Files gone at the second look: the menu of the open file again, and the
// chooser after it offers the names found at the first.
TEST_F(ProgramTest, ALookThatFindsNoFilesKeepsTheNamesFoundBefore) {
  AddSave("A.SAV", savegen::Build(savegen::DefaultSpec(2)));
  struct RemovingTerminal : testing::RecordingTerminal {
    std::string path;
    Key ReadKey(const Grid& grid) override {
      const bool on_edit_new_file = grid.RowText(22).rfind("Use up or down arrow", 0) == 0 && grid.At(10, 30).fg == 11;
      if (on_edit_new_file) std::filesystem::remove(path);
      return RecordingTerminal::ReadKey(grid);
    }
  } term;
  term.path = dir.File("SAVEGAME/A.SAV");
  // Open A, Edit New File (A is removed as it is chosen), the no-files key,
  // Esc from the menu, then Esc from the chooser.
  for (Key k : {kEnter, kUp, kUp, kEnter, Key::Char(' '), kEsc, kEsc}) term.Push(k);
  App app(term);
  RunProgram(app);
  EXPECT_EQ(term.KeysLeft(), 0u);
  ASSERT_EQ(term.screens.size(), 7u);
  EXPECT_NE(term.screens[4].find("I could find no files in "), std::string::npos);
  EXPECT_NE(term.screens[5].find("Editing " + SavePath("A.SAV")), std::string::npos);
  EXPECT_NE(term.screens[6].find("\n║   A.SAV"), std::string::npos) << term.screens[6];
}

TEST_F(ProgramTest, AFileThatCannotBeOpenedIsReported) {
  AddSave("A.SAV", savegen::Build(savegen::DefaultSpec(2)));
  std::string message;
  // Replace the file by a directory between the listing and the choice.
  struct Swap : Terminal {
    std::string path;
    std::string& message;
    int reads = 0;
    Swap(std::string p, std::string& m) : path(std::move(p)), message(m) {}
    void Show(const Grid&) override {}
    Key ReadKey(const Grid& g) override {
      if (++reads == 1) {
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        return Key::Char(ch::Enter);
      }
      if (reads == 2) {
        message = g.RowText(22) + "|" + g.RowText(23) + "|" + g.RowText(24);
        return Key::Char(' ');
      }
      return Key::Char(ch::Esc);
    }
  } swap(dir.File("SAVEGAME/A.SAV"), message);
  App app(swap);
  RunProgram(app);
  EXPECT_EQ(message.substr(0, 44), "Cannot open A.SAV for reading and writing.  ");
  EXPECT_NE(message.find("|Is a directory"), std::string::npos) << message;
  EXPECT_NE(message.find("|Press any key to continue"), std::string::npos) << message;
}

// Every writing road checks the file before its writes; a change by another
// program stops it before the first byte and sends the user to the chooser.
TEST(MainMenuChangedFile, NothingIsWrittenAndTheChooserFollows) {
  struct Road {
    int entry;
    const char* keys;  // after Enter on the entry, up to the question answered Y
  } roads[] = {
      {1, "Y"},
      {2, "SY"},
      {3, "{Enter}Y"},
      {4, "Aldric{Enter}{Enter}Y"},
      // Aldric carries Thunderblade*, the 93rd name of the list.
      {5, "Aldric{Enter}{Up}{Up}{Up}{Enter}{Enter}Y"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(kEntryNames[road.entry]);
    TempDir dir;
    const auto original = savegen::Build(savegen::DefaultSpec(2));
    testing::RecordingTerminal term;
    App app(term);
    app.index = testing::OpenChecked(app.file, dir.File("save"), original);
    PushDowns(term, road.entry - 1);
    term.Push(kEnter);
    testing::PushKeys(term, road.keys);
    term.Push(Key::Char(' '));
    // Another program appends to the file while the user works.
    std::ofstream(dir.File("save"), std::ios::app | std::ios::binary) << 'x';
    auto appended = original;
    appended.push_back('x');
    EXPECT_EQ(MainMenu(app), MenuExit::Chooser);
    EXPECT_EQ(testing::ReadAll(dir.File("save")), appended);
    ASSERT_FALSE(term.screens.empty());
    EXPECT_NE(term.screens.back().find("\nThe save file was changed by another program.\nPress any key to continue\n"),
              std::string::npos)
        << term.screens.back();
  }
}

// The structure check of a chosen file, as the user watches it.
class FileCheckTest : public ::testing::Test {
 protected:
  std::optional<RecordIndex> Check(const std::vector<std::uint8_t>& bytes) {
    WriteAll(dir.File("save"), bytes);
    EXPECT_EQ(file.Open(dir.File("save")), "");
    return CheckFileStructure(screen, file);
  }
  std::string Row(int row) const { return Trimmed(screen.grid().RowText(row)); }

  TempDir dir;
  SaveFile file;
  ScriptedTerminal term;
  Screen screen{term};
};

TEST_F(FileCheckTest, AGoodFileGivesTheIndexAndEndsOnTheLastTag) {
  for (const int variant : {2, 3, 4}) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    const auto bytes = savegen::Build(savegen::DefaultSpec(variant));
    const std::optional<RecordIndex> index = Check(bytes);
    ASSERT_TRUE(index);
    SaveFile other;
    const RecordIndex expected = testing::OpenChecked(other, dir.File("save"));
    EXPECT_EQ(index->format_variant, expected.format_variant);
    EXPECT_EQ(index->reg_tag, expected.reg_tag);
    EXPECT_EQ(index->city_record, expected.city_record);
    EXPECT_EQ(index->building_training, expected.building_training);
    // The status area was cleared for the last search.
    EXPECT_EQ(Row(22), "");
    EXPECT_EQ(Row(23), "LS_REG found.");
    EXPECT_EQ(Row(24), "");
  }
}

TEST_F(FileCheckTest, EachFailureShowsItsMessage) {
  savegen::Layout layout;
  const auto good = savegen::Build(savegen::DefaultSpec(2), &layout);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> rows;  // 22 to 25 when the key is asked for
  };
  auto without = [&](Offset at) {
    auto b = good;
    b[static_cast<std::size_t>(at)] = '#';
    return b;
  };
  const std::vector<std::string> no_map = {"Checking File Structure.", "Map could not be found.",
                                           "Press any key to continue", ""};
  const std::vector<std::string> no_sections = {"File does not have correct structure.", "Press any key to continue",
                                                "", ""};
  const Case cases[] = {
      {"no LS_SPR", without(layout.spr), no_map},
      {"shorter than the map", std::vector<std::uint8_t>(good.begin(), good.begin() + 0x30029), no_map},
      {"no LS_USE", without(layout.use), no_sections},
      {"no LS_PLR", without(layout.plr + 3), no_sections},
      {"no LS_REG", without(layout.reg + 5), no_sections},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RecordingTerminal recorder;
    Screen watched(recorder);
    WriteAll(dir.File("save"), c.bytes);
    ASSERT_EQ(file.Open(dir.File("save")), "");
    recorder.Push(Key::Char(' '));
    EXPECT_FALSE(CheckFileStructure(watched, file));
    EXPECT_EQ(recorder.KeysLeft(), 0u) << "waits for one key";
    ASSERT_EQ(recorder.screens.size(), 1u);
    const std::string& shown = recorder.screens[0];
    std::vector<std::string> rows;
    std::size_t at = 0;
    for (int row = 1; row <= 25; ++row) {
      const std::size_t end = shown.find('\n', at);
      if (row >= 22) rows.push_back(shown.substr(at, end - at));
      at = end + 1;
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// Each search starts on an emptied progress row, so no dots of the one
// before remain, and its dots are painted as they appear.
TEST_F(FileCheckTest, EachSearchPaintsItsOwnProgressLine) {
  auto spec = savegen::DefaultSpec(2);
  spec.min_size = 1 << 20;
  savegen::Layout layout;
  auto bytes = savegen::Build(spec, &layout);
  // 100000 filler bytes after "LS_USE" give the search for "LS_PLR" dots too.
  bytes.insert(bytes.begin() + layout.use + 6, 100000, 1);
  struct Shown {
    std::string status, found, progress;
  };
  std::vector<Shown> shows;
  term.on_show = [&](const Grid& g) {
    shows.push_back({Trimmed(g.RowText(22)), Trimmed(g.RowText(23)), Trimmed(g.RowText(24))});
  };
  ASSERT_TRUE(Check(bytes));
  ASSERT_GE(shows.size(), 3u);
  // "LS_MAP found." is shown before the first dot.
  EXPECT_EQ(shows[0].status, "Checking File Structure.");
  EXPECT_EQ(shows[0].found, "LS_MAP found.");
  EXPECT_EQ(shows[0].progress, "");
  std::vector<std::string> use_line, plr_line;
  for (const Shown& shown : shows) {
    if (shown.progress.rfind("Searching for LS_USE", 0) == 0) use_line.push_back(shown.progress);
    if (shown.progress.rfind("Searching for LS_PLR", 0) == 0) {
      plr_line.push_back(shown.progress);
      EXPECT_EQ(shown.found, "LS_USE found.");
    }
  }
  const std::size_t use_dots = static_cast<std::size_t>((layout.use + 1) / 50000 - 3);
  ASSERT_EQ(use_line.size(), use_dots);
  EXPECT_GT(use_dots, 2u);
  EXPECT_EQ(use_line.front(), "Searching for LS_USE.");
  EXPECT_EQ(use_line.back(), "Searching for LS_USE" + std::string(std::min<std::size_t>(use_dots, 60), '.'));
  ASSERT_EQ(plr_line.size(), 2u);
  EXPECT_EQ(plr_line.front(), "Searching for LS_PLR.");
  EXPECT_EQ(plr_line.back(), "Searching for LS_PLR..");
}

}  // namespace
}  // namespace faithedit

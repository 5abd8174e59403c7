#include <gtest/gtest.h>
#include <unistd.h>

#include "driver/main_menu.h"
#include "driver/program.h"
#include "savefile/structure_check.h"
#include "test_support.h"

namespace faithedit {
namespace {

using testing::TempDir;
using testing::WriteAll;

const Key kUp = Key::Extended(scan::Up);
const Key kDown = Key::Extended(scan::Down);
const Key kEnter = Key::Char(ch::Enter);
const Key kEsc = Key::Char(ch::Esc);

std::string HighlightedEntry(const Session& s) {
  for (int row = 5; row <= 11; ++row)
    if (s.grid.At(row, 30).fg == 11) {
      std::string text = s.grid.RowText(row, 30, 40);
      return text.substr(0, text.find_last_not_of(' ') + 1);
    }
  return "";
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
    Session s(term);
    for (Key k : c.keys) term.Push(k);
    term.Push(kEsc);
    EXPECT_EQ(MainMenu(s), MenuExit::Chooser);
    EXPECT_EQ(HighlightedEntry(s), c.expected) << "after " << c.keys.size() << " keys";
  }
}

TEST(MainMenu, AnyOtherOrdinaryKeyEndsTheProgram) {
  for (const int c : {int{'q'}, int{'x'}, int{'1'}, int{' '}, int{'\t'}, 8, int{'A'}}) {
    ScriptedTerminal term;
    Session s(term);
    term.Push(Key::Char(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(MainMenu(s), MenuExit::Exit) << "key " << c;
  }
}

TEST(MainMenu, EntriesSixAndSeven) {
  ScriptedTerminal term;
  Session s(term);
  for (Key k : {kUp, kUp, kEnter}) term.Push(k);
  EXPECT_EQ(MainMenu(s), MenuExit::StartSequence);
  term.Push(kDown);
  term.Push(kEnter);
  EXPECT_EQ(MainMenu(s), MenuExit::Exit);
}

TEST(MainMenu, WithoutAFileTheEditorsSayNoFileIsOpen) {
  for (int entry = 1; entry <= 5; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    testing::RecordingTerminal term;
    Session s(term);
    s.MenuSelection = static_cast<std::int16_t>(entry);
    for (Key k : {kEnter, Key::Char(' '), kEsc}) term.Push(k);
    EXPECT_EQ(MainMenu(s), MenuExit::Chooser);
    ASSERT_EQ(term.screens.size(), 3u);
    EXPECT_NE(term.screens[1].find("\nNo save file is open.\nPress any key to continue\n"), std::string::npos);
    // Then the menu in full again, the same entry highlighted.
    EXPECT_EQ(term.screens[2], term.screens[0]);
    EXPECT_EQ(s.MenuSelection, entry);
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
  void Run() { RunProgram(s); }

  char old_cwd[4096];
  TempDir dir;
  ScriptedTerminal term;
  Session s{term};
};

TEST_F(ProgramTest, AFailedCheckReturnsToTheChooserAndAGoodFileOpensTheMenu) {
  AddSave("A.SAV", savegen::Build(savegen::DefaultSpec(2)));
  AddSave("B.SAV", std::vector<std::uint8_t>(1000, 1));
  // Choose B (fails), a key, then A, look at the menu, Esc back, Esc out.
  testing::RecordingTerminal recorder;
  for (Key k : {kDown, kEnter, Key::Char(' '), kEnter, kEsc, kEsc}) recorder.Push(k);
  auto& screens = recorder.screens;
  Session session(recorder);
  RunProgram(session);
  ASSERT_EQ(screens.size(), 6u);
  EXPECT_NE(screens[2].find("Map could not be found."), std::string::npos);
  EXPECT_NE(screens[3].find("A.SAV"), std::string::npos);  // the chooser again
  EXPECT_NE(screens[4].find("Editing " + dir.path().string() + "/SAVEGAME/A.SAV"), std::string::npos);
  EXPECT_NE(screens[4].find("Edit Artifacts"), std::string::npos);
  EXPECT_NE(screens[5].find("Press <Enter> to select or <ESC> to exit."), std::string::npos);
  EXPECT_EQ(session.grid.Text(), std::string(25, '\n'));  // cleared on the way out
  EXPECT_FALSE(session.File.IsOpen());
}

TEST_F(ProgramTest, WithoutSaveFilesTheMenuShowsAnEmptyTitle) {
  testing::RecordingTerminal rec;
  // The no-files key, Edit New File (no files again, a key), then Exit.
  for (Key k : {Key::Char(' '), kUp, kUp, kEnter, Key::Char(' '), kUp, kEnter}) rec.Push(k);
  Session session(rec);
  RunProgram(session);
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
  for (Key k : {kDown, kEnter, kUp, kUp, kEnter, kEnter}) term.Push(k);
  term.Push(kUp);
  term.Push(kEnter);  // Exit
  Run();
  EXPECT_EQ(s.SaveFilePath, dir.path().string() + "/SAVEGAME/A.SAV");
}

TEST_F(ProgramTest, AFileThatCannotBeOpenedIsReported) {
  AddSave("A.SAV", savegen::Build(savegen::DefaultSpec(2)));
  std::filesystem::create_directories(dir.path() / "SAVEGAME");
  std::string message;
  // Replace the file by a directory between the listing and the choice.
  struct Swap : Terminal {
    ScriptedTerminal& inner;
    std::string path;
    std::string& message;
    int reads = 0;
    Swap(ScriptedTerminal& i, std::string p, std::string& m) : inner(i), path(std::move(p)), message(m) {}
    void Show(const Grid& g) override { inner.Show(g); }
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
  } swap(term, dir.File("SAVEGAME/A.SAV"), message);
  Session session(swap);
  RunProgram(session);
  EXPECT_EQ(message.substr(0, 44), "Cannot open A.SAV for reading and writing.  ");
  EXPECT_NE(message.find("|Is a directory"), std::string::npos) << message;
  EXPECT_NE(message.find("|Press any key to continue"), std::string::npos) << message;
}

}  // namespace
}  // namespace faithedit

namespace faithedit {
namespace {

// Every writing road checks the file before its writes; a change by another
// program stops it before the first byte and sends the user to the chooser.
TEST(MainMenuChangedFile, NothingIsWrittenAndTheChooserFollows) {
  struct Road {
    const char* name;
    int entry;
    const char* keys;  // after Enter on the entry, up to the question answered Y
  } roads[] = {
      {"Show Map", 1, "Y"},
      {"Edit Cities", 2, "SY"},
      {"Edit Resources", 3, "{Enter}Y"},
      {"Edit Unit", 4, "Aldric{Enter}{Enter}Y"},
      // Aldric carries Thunderblade*, the 93rd name of the list.
      {"Edit Artifacts", 5, "Aldric{Enter}{Up}{Up}{Up}{Enter}{Enter}Y"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    testing::TempDir dir;
    const auto original = savegen::Build(savegen::DefaultSpec(2));
    testing::WriteAll(dir.File("save"), original);
    testing::RecordingTerminal term;
    Session s(term);
    BuildTables(s.tables);
    ASSERT_EQ(s.File.Open(dir.File("save")), "");
    ASSERT_TRUE(CheckStructure(s));
    s.MenuSelection = static_cast<std::int16_t>(road.entry);
    term.Push(kEnter);
    testing::PushKeys(term, road.keys);
    term.Push(Key::Char(' '));
    // Another program appends to the file while the user works.
    std::ofstream(dir.File("save"), std::ios::app | std::ios::binary) << 'x';
    auto appended = original;
    appended.push_back('x');
    EXPECT_EQ(MainMenu(s), MenuExit::Chooser);
    EXPECT_EQ(testing::ReadAll(dir.File("save")), appended);
    ASSERT_FALSE(term.screens.empty());
    EXPECT_NE(term.screens.back().find("\nThe save file was changed by another program.\nPress any key to continue\n"),
              std::string::npos)
        << term.screens.back();
  }
}

}  // namespace
}  // namespace faithedit

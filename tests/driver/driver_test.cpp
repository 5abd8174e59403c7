#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "driver/app.h"
#include "driver/file_check.h"
#include "driver/main_menu.h"
#include "driver/program.h"
#include "savefile/backups.h"
#include "savefile/journal.h"
#include "support/roads.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using testing::TempDir;
using testing::WriteAll;

const Key kUp = Key::Extended(scan::Up);
const Key kDown = Key::Extended(scan::Down);
const Key kEnter = Key::Char(ch::Enter);
const Key kEsc = Key::Char(ch::Esc);

// The chooser's second status row, which ends with where its keys are told.
const std::string kChooserKeysRow = "Press <Enter> to select or <ESC> to exit." + std::string(29, ' ') + "F1: help.";

std::string Trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

std::string HighlightedEntry(const Grid& grid) {
  for (std::size_t e = 0; e < MenuEntries().size(); ++e)
    if (grid.At(MenuRow(e), kMenuColumn).fg == 11) return Trimmed(grid.RowText(MenuRow(e), kMenuColumn, 40));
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
  for (const testing::RoadCase& road : testing::RoadCases()) {
    const int entry = testing::EntryNumber(road.road);
    SCOPED_TRACE(testing::RoadName(road.road));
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
    EXPECT_EQ(HighlightedEntry(app.screen.grid()), testing::RoadName(road.road));
  }
}

class ProgramTest : public ::testing::Test {
 protected:
  void AddSave(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(dir.path() / "SAVEGAME");
    WriteAll(dir.File("SAVEGAME/" + name), bytes);
  }
  std::string SavePath(const std::string& name) const { return dir.File("SAVEGAME/" + name); }

  TempDir dir;
  const testing::InFolder in_dir{dir.path()};
};

TEST_F(ProgramTest, AFailedCheckReturnsToTheChooserAndAGoodFileOpensTheMenu) {
  AddSave("A.SAV", savegen::Build(savegen::DefaultSpec(2)));
  AddSave("B.SAV", std::vector<std::uint8_t>(1000, 1));
  // Choose B (fails), a key, then A, look at the menu, Esc back, Esc out.
  testing::RecordingTerminal recorder;
  for (Key k : {kDown, kEnter, Key::Char(' '), kUp, kEnter, kEsc, kEsc}) recorder.Push(k);
  auto& screens = recorder.screens;
  App app(recorder);
  RunProgram(app);
  ASSERT_EQ(screens.size(), 7u);
  EXPECT_NE(screens[2].find("Map could not be found."), std::string::npos);
  EXPECT_NE(screens[3].find("A.SAV"), std::string::npos);  // the chooser again
  EXPECT_NE(screens[5].find("Editing " + SavePath("A.SAV")), std::string::npos);
  EXPECT_NE(screens[5].find("Edit Artifacts"), std::string::npos);
  EXPECT_NE(screens[6].find("Press <Enter> to select or <ESC> to exit."), std::string::npos);
  EXPECT_EQ(app.screen.grid().Text(), std::string(25, '\n'));  // cleared on the way out
  EXPECT_FALSE(app.file.IsOpen());
}

// With no save file at the start, the reason why, once, then the menu of no
// file, titled "Editing " alone: Edit New File looks again, finding what was
// put there meanwhile, and Exit ends the program.
TEST_F(ProgramTest, WithoutSaveFilesTheReasonAndThenTheMenuOfNoFile) {
  struct Case {
    const char* name;
    std::function<void()> make;  // the game folder as the program finds it
    std::string why;
  };
  const Case cases[] = {
      {"an empty SAVEGAME", [&] { std::filesystem::create_directories(dir.path() / "SAVEGAME"); },
       "I could find no files in " + dir.File("SAVEGAME/")},
      {"no SAVEGAME", [] {}, "There is no SAVEGAME folder in " + dir.path().string() + "."},
      {"a file named SAVEGAME", [&] { WriteAll(dir.File("SAVEGAME"), {1}); },
       dir.File("SAVEGAME") + " is a file, not a folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.File("SAVEGAME"));
    c.make();
    testing::GridRecordingTerminal term;
    // The reason's key; Edit New File, the reason's key again; Exit.
    testing::PushKeys(term, " {Up}{Up}{Enter} {Up}{Enter}");
    App app(term);
    RunProgram(app);
    EXPECT_EQ(term.KeysLeft(), 0u);
    ASSERT_EQ(term.grids.size(), 7u);
    for (const std::size_t at : {0u, 4u}) {
      const Grid& reason = term.grids[at];
      EXPECT_EQ(Trimmed(reason.RowText(22)), "    " + c.why);
      EXPECT_EQ(Trimmed(reason.RowText(23)), "    Press any key to continue");
    }
    for (const std::size_t at : {1u, 5u}) {
      const Grid& menu = term.grids[at];
      EXPECT_EQ(Trimmed(menu.RowText(2, 2, 78)), "Editing");
      EXPECT_EQ(Trimmed(menu.RowText(22)), "Use up or down arrow to make selection and press <enter>.");
      EXPECT_EQ(HighlightedEntry(menu), "Show Map");
    }
    EXPECT_EQ(HighlightedEntry(term.grids[3]), "Edit New File");
    EXPECT_EQ(HighlightedEntry(term.grids[6]), "Exit");
    EXPECT_EQ(app.screen.grid().Text(), std::string(25, '\n'));  // cleared on the way out
  }

  // A save made while the menu of no file shows: Edit New File finds it.
  struct AddingTerminal : testing::GridRecordingTerminal {
    std::string path;
    Key ReadKey(const Grid& grid) override {
      if (grids.size() == 2) WriteAll(path, savegen::Build(savegen::DefaultSpec(2)));
      return GridRecordingTerminal::ReadKey(grid);
    }
  } term;
  std::filesystem::remove_all(dir.File("SAVEGAME"));
  std::filesystem::create_directories(dir.path() / "SAVEGAME");
  term.path = dir.File("SAVEGAME/A.SAV");
  testing::PushKeys(term, " {Up}{Up}{Enter}{Esc}");
  App app(term);
  RunProgram(app);
  EXPECT_EQ(term.KeysLeft(), 0u);
  ASSERT_EQ(term.grids.size(), 5u);
  EXPECT_EQ(Trimmed(term.grids[4].RowText(2, 2, 78)), "   A.SAV");
  EXPECT_EQ(Trimmed(term.grids[4].RowText(23)), kChooserKeysRow);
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

// Files gone at the second look: the menu of the open file again; the chooser
// after it lists the folder as it is now, and with its files back, them.
TEST_F(ProgramTest, TheChooserListsTheFolderAsItIsNow) {
  AddSave("A.SAV", savegen::Build(savegen::DefaultSpec(2)));
  struct MovingTerminal : testing::RecordingTerminal {
    std::string path, moved_to;
    Key ReadKey(const Grid& grid) override {
      // Two entries up from the first, as the keys below reach it.
      const int edit_new_file = static_cast<int>(MenuEntries().size()) - 2;
      const bool on_edit_new_file = grid.RowText(22).rfind("Use up or down arrow", 0) == 0 &&
                                    grid.At(MenuRow(edit_new_file), kMenuColumn).fg == 11;
      // Moved out of the folder, not deleted: Windows lists a deleted file
      // until the last program that has it open closes it.
      if (on_edit_new_file) std::filesystem::rename(path, moved_to);
      if (grid.RowText(23).rfind("Press <Enter> to look again", 0) == 0) std::filesystem::rename(moved_to, path);
      return RecordingTerminal::ReadKey(grid);
    }
  } term;
  term.path = dir.File("SAVEGAME/A.SAV");
  term.moved_to = dir.File("A.SAV");
  // Open A, Edit New File (A is moved away as it is chosen), the no-files key,
  // Esc from the menu, Enter to look again (A is back), then Esc.
  for (Key k : {kEnter, kUp, kUp, kEnter, Key::Char(' '), kEsc, kEnter, kEsc}) term.Push(k);
  App app(term);
  RunProgram(app);
  EXPECT_EQ(term.KeysLeft(), 0u);
  ASSERT_EQ(term.screens.size(), 8u);
  EXPECT_NE(term.screens[4].find("I could find no files in "), std::string::npos);
  EXPECT_NE(term.screens[5].find("Editing " + SavePath("A.SAV")), std::string::npos);
  EXPECT_NE(term.screens[6].find("\nI could find no files in " + dir.File("SAVEGAME/")), std::string::npos)
      << term.screens[6];
  EXPECT_NE(term.screens[7].find("\n║   A.SAV"), std::string::npos) << term.screens[7];
}

// The chooser's highlight stays on the file it was on, on whatever page,
// after each way back to it; a file gone from the list leaves it where the
// file stood.
TEST_F(ProgramTest, TheHighlightStaysOnTheFileItWasOn) {
  const std::vector<std::uint8_t> good = savegen::Build(savegen::DefaultSpec(2));
  for (int i = 101; i <= 141; ++i) AddSave("G" + std::to_string(i) + ".SAV", good);
  AddSave("G138.SAV", std::vector<std::uint8_t>(1000, 1));
  const std::string backups = HomeOf(SavePath("G104.SAV")).place.folder;
  std::filesystem::create_directories(backups);
  WriteAll(backups + kPathSeparator + "G104.SAV.000001.20010203-040500Z.bak", good);
  struct Case {
    const char* name;
    const char* keys;  // from the chooser on, ending back in it
    std::string highlighted;
  };
  const Case cases[] = {
      {"the backups screen", "{Down}{Down}B{Esc}", "G103.SAV"},
      {"a restore", "{Down}{Down}{Down}B{Enter}Y ", "G104.SAV"},
      {"a refused file", "{PgDn}{Down}{Enter} ", "G138.SAV"},
      {"Esc from the menu", "{PgDn}{Down}{Down}{Down}{Enter}{Esc}", "G140.SAV"},
      // G139.SAV becomes a folder as it is chosen.
      {"a file that could not be opened", "{PgDn}{Down}{Down}{Enter} ", "G140.SAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct SwappingTerminal : testing::GridRecordingTerminal {
      std::string path;
      Key ReadKey(const Grid& grid) override {
        if (!path.empty() && testing::HighlightedInFrame(grid) == "G139.SAV") {
          std::filesystem::remove(path);
          std::filesystem::create_directory(path);
          path.clear();  // once
        }
        return GridRecordingTerminal::ReadKey(grid);
      }
    } term;
    if (c.highlighted == "G140.SAV" && std::string(c.keys).back() == ' ') term.path = SavePath("G139.SAV");
    testing::PushKeys(term, c.keys);
    term.Push(kEsc);
    App app(term);
    RunProgram(app);
    EXPECT_EQ(term.KeysLeft(), 0u);
    ASSERT_FALSE(term.grids.empty());
    EXPECT_EQ(Trimmed(term.grids.back().RowText(23)), kChooserKeysRow);
    EXPECT_EQ(testing::HighlightedInFrame(term.grids.back()), c.highlighted);
  }
}

TEST_F(ProgramTest, AFileThatCannotBeOpenedIsReported) {
  AddSave("A.SAV", savegen::Build(savegen::DefaultSpec(2)));
  std::string message;
  // Replace the file by a directory between the listing and the choice.
  struct Swap : Terminal {
    std::string path;
    std::string& message;
    std::string reason;  // the system's, for a folder
    int reads = 0;
    Swap(std::string p, std::string& m) : path(std::move(p)), message(m) {}
    void Show(const Grid&) override {}
    Key ReadKey(const Grid& g) override {
      if (++reads == 1) {
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        SaveFile probe;
        const Expected<> opened = probe.Open(path);
        if (!opened) reason = opened.error();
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
  ASSERT_NE(swap.reason, "");
  EXPECT_NE(message.find("|" + swap.reason + " "), std::string::npos) << message;
  EXPECT_NE(message.find("|Press any key to continue"), std::string::npos) << message;
}

// The program started elsewhere: in a game folder named on the command line,
// its SAVEGAME in another case, or on one of its files.
class StartPlaceTest : public ::testing::Test {
 protected:
  StartPlaceTest() { std::filesystem::create_directories(save_folder); }
  void Add(const std::string& name, const std::vector<std::uint8_t>& bytes) { WriteAll(save_folder + name, bytes); }
  StartPlace OnFile(const std::string& name) const { return {StartPlace::Kind::SaveFile, save_folder + name}; }
  std::string Backups() const { return BackupPlaceOf(save_folder).folder; }

  TempDir dir;
  const std::string game_folder = std::filesystem::canonical(dir.path()).string();
  const std::string save_folder = game_folder + kPathSeparator + "savegame" + kPathSeparator;
  const std::vector<std::uint8_t> good = savegen::Build(savegen::DefaultSpec(2));
};

std::string Row(const Grid& grid, int row) { return Trimmed(grid.RowText(row)); }
// A row inside the frame.
std::string Inside(const Grid& grid, int row) { return Trimmed(grid.RowText(row, 2, 78)); }

TEST_F(StartPlaceTest, AGameFolderIsLookedIntoWhateverTheCurrentDirectory) {
  Add("A.SAV", good);
  Add("B.SAV", good);
  testing::GridRecordingTerminal term;
  testing::PushKeys(term, "{Down}{Enter}{Esc}{Esc}");
  App app(term);
  RunProgram(app, {StartPlace::Kind::GameFolder, game_folder});
  EXPECT_EQ(term.KeysLeft(), 0u);
  ASSERT_EQ(term.grids.size(), 4u);
  EXPECT_EQ(Inside(term.grids[0], 2), "   A.SAV");
  EXPECT_EQ(Inside(term.grids[2], 2), "Editing " + save_folder + "B.SAV");
  EXPECT_EQ(app.save_folder, save_folder);
}

// Opened as the chooser opens a file: the interrupted change undone, the
// check, the menu, the copy before the first change beside the file's folder;
// then Edit New File shows the chooser of that folder.
TEST_F(StartPlaceTest, AFileIsOpenedAtOnceAndEditNewFileShowsItsFolder) {
  Add("A.SAV", good);
  std::vector<std::uint8_t> cut_short = good;
  cut_short[100] ^= 0xFF;
  Add("B.SAV", cut_short);
  {
    Add("B.SAV", good);
    SaveFile file;
    ASSERT_TRUE(file.Open(save_folder + "B.SAV"));
    Change change;
    change.Byte(100, cut_short[100]);
    const ChangePlan plan = file.Plan(change);
    std::filesystem::create_directories(Backups());
    WriteAll(SafetyNet(BackupPlaceOf(save_folder), "B.SAV").JournalPath(),
             EncodeJournal({save_folder + "B.SAV", plan, RestHash(file, plan)}));
    Add("B.SAV", cut_short);
  }

  // The notice's key, Edit Resources with Ale at 1234, up from it to Edit New
  // File, Esc.
  testing::GridRecordingTerminal term;
  testing::PushKeys(term, " {Down}{Down}{Enter}1234{Enter}Y{Up}{Up}{Up}{Up}{Enter}{Esc}");
  App app(term);
  RunProgram(app, OnFile("B.SAV"));
  EXPECT_EQ(term.KeysLeft(), 0u);
  ASSERT_GE(term.grids.size(), 3u);
  EXPECT_EQ(Row(term.grids[0], 22), "An interrupted change to B.SAV was undone.");
  EXPECT_EQ(Inside(term.grids[1], 2), "Editing " + save_folder + "B.SAV");
  EXPECT_EQ(HighlightedEntry(term.grids[1]), "Show Map");
  const Grid& chooser = term.grids.back();
  EXPECT_EQ(Row(chooser, 23), kChooserKeysRow);
  EXPECT_EQ(Inside(chooser, 2), "   A.SAV");
  EXPECT_EQ(Inside(chooser, 3), "   B.SAV");
  const std::vector<BackupCopy> copies = ListBackups(Backups(), "B.SAV");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(testing::ReadAll(copies[0].path), good);
  EXPECT_EQ(Backups(), game_folder + kPathSeparator + "faithedit-backups");
  const std::vector<std::uint8_t> after = testing::ReadAll(save_folder + "B.SAV");
  EXPECT_EQ(after[100], good[100]);
  EXPECT_NE(after, good);
}

// A file that is refused: its reason, then the chooser of its folder, from
// which another file opens; with no other file to list, why, and the menu of
// no file.
TEST_F(StartPlaceTest, AFileThatIsRefusedLeadsToItsFoldersChooser) {
  struct Place {
    int row, col;
    std::string text;
  };
  struct Case {
    const char* name;
    std::vector<std::string> others;
    const char* keys;  // from the refusal on
    Place listed;      // on the screen after the refusal's key
    Place next;        // on the screen after that
  };
  const Case cases[] = {
      {"BAD.SAV", {"A.SAV"}, " {Enter}{Esc}{Esc}", {2, 2, "   A.SAV"}, {2, 2, "Editing " + save_folder + "A.SAV"}},
      {".BAD.SAV", {}, "  {Up}{Enter}", {22, 1, "    I could find no files in " + save_folder}, {2, 2, "Editing"}},
  };
  const auto shown = [](const Grid& grid, const Place& place) {
    return Trimmed(grid.RowText(place.row, place.col, 80 - place.col));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(save_folder);
    std::filesystem::create_directories(save_folder);
    Add(c.name, std::vector<std::uint8_t>(1000, 1));
    for (const std::string& other : c.others) Add(other, good);
    testing::GridRecordingTerminal term;
    testing::PushKeys(term, c.keys);
    App app(term);
    RunProgram(app, OnFile(c.name));
    EXPECT_EQ(term.KeysLeft(), 0u);
    ASSERT_GE(term.grids.size(), 3u);
    EXPECT_EQ(Row(term.grids[0], 23), "Map could not be found.");
    EXPECT_EQ(shown(term.grids[1], c.listed), c.listed.text);
    EXPECT_EQ(shown(term.grids[2], c.next), c.next.text);
    EXPECT_FALSE(std::filesystem::exists(Backups()));
  }
}

// The chooser after the menu of a file named on the command line lists that
// file's folder, the highlight on it; so does the chooser after another
// program changed the file.
TEST_F(StartPlaceTest, TheChooserAfterAFileListsItsFolder) {
  for (const char* name : {"A.SAV", "B.SAV", "C.SAV"}) Add(name, good);
  struct ChangingTerminal : testing::GridRecordingTerminal {
    std::string path;
    Key ReadKey(const Grid& grid) override {
      if (grid.Text().find("Do you want to save changes? (Y/N)") != std::string::npos)
        std::ofstream(path, std::ios::app | std::ios::binary) << 'x';
      return GridRecordingTerminal::ReadKey(grid);
    }
  };
  struct Case {
    const char* name;
    const char* keys;  // from the menu to the chooser
  };
  const Case cases[] = {
      {"Esc from the menu", "{Esc}"},
      {"a change by another program", "{Down}{Down}{Enter}1234{Enter}Y "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangingTerminal term;
    term.path = save_folder + "B.SAV";
    testing::PushKeys(term, c.keys);
    testing::PushKeys(term, "{Down}{Enter}{Esc}{Esc}");
    App app(term);
    RunProgram(app, OnFile("B.SAV"));
    EXPECT_EQ(term.KeysLeft(), 0u);
    ASSERT_GE(term.grids.size(), 4u);
    const Grid& chooser = term.grids[term.grids.size() - 4];
    EXPECT_EQ(Inside(chooser, 2), "   A.SAV");
    EXPECT_EQ(Inside(chooser, 4), "   C.SAV");
    EXPECT_EQ(testing::HighlightedInFrame(chooser), "B.SAV");
    EXPECT_EQ(Inside(term.grids[term.grids.size() - 2], 2), "Editing " + save_folder + "C.SAV");
  }
}

// A game folder named SAVEGAME is the save folder; a game folder without a
// SAVEGAME, or with a file by that name, says so.
TEST_F(StartPlaceTest, TheFolderTheUserMeant) {
  Add("A.SAV", good);
  struct Case {
    const char* name;
    std::string game_folder;
    const char* keys;
    int row;
    std::string text;  // from column 1
  };
  const std::string empty = game_folder + kPathSeparator + "empty";
  const std::string with_file = game_folder + kPathSeparator + "with-file";
  std::filesystem::create_directories(empty);
  std::filesystem::create_directories(with_file);
  WriteAll(with_file + kPathSeparator + "SAVEGAME", {1});
  const Case cases[] = {
      {"the SAVEGAME folder itself", save_folder, "{Esc}", 2, "\u2551   A.SAV"},
      {"no SAVEGAME", empty, " {Up}{Enter}", 22, "    There is no SAVEGAME folder in " + empty + "."},
      {"a file by its name", with_file, " {Up}{Enter}", 22,
       "    " + with_file + kPathSeparator + "SAVEGAME is a file, not a folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::GridRecordingTerminal term;
    testing::PushKeys(term, c.keys);
    App app(term);
    RunProgram(app, {StartPlace::Kind::GameFolder, c.game_folder});
    EXPECT_EQ(term.KeysLeft(), 0u);
    ASSERT_FALSE(term.grids.empty());
    // As much as the row holds: a long path runs off the screen.
    EXPECT_EQ(Trimmed(term.grids[0].RowText(c.row, 1, 79)), Trimmed(c.text.substr(0, 79)));
  }
}

// Every writing road checks the file before its writes; a change by another
// program stops it before the first byte and sends the user to the chooser.
TEST(MainMenuChangedFile, NothingIsWrittenAndTheChooserFollows) {
  for (const testing::RoadCase& road : testing::RoadCases()) {
    SCOPED_TRACE(testing::RoadName(road.road));
    const testing::PreparedSave save(savegen::DefaultSpec(2));
    testing::RecordingTerminal term;
    App app(term);
    testing::OpenForMenu(app, save);
    // The change's keys, one of which takes the message that tells of the
    // other program.
    for (Key k : testing::ChangeKeys(road, app.tables, save, testing::kRoadCharacter)) term.Push(k);
    // Another program appends to the file while the user works.
    std::ofstream(save.path, std::ios::app | std::ios::binary) << 'x';
    auto appended = save.bytes;
    appended.push_back('x');
    EXPECT_EQ(MainMenu(app), MenuExit::Chooser);
    EXPECT_EQ(testing::ReadAll(save.path), appended);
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
    EXPECT_TRUE(file.Open(dir.File("save")));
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
    ASSERT_TRUE(file.Open(dir.File("save")));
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

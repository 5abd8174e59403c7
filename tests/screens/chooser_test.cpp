/*
 * Tests picking a save file: choosing a name from the paged list, finding the save folder, listing
 * its files and offering to look again when there are none. Most tests queue their keys in a
 * ScriptedTerminal, put a Screen on it and make one call, so the keys must be pushed before the
 * call that reads them. They then check the returned value, the text left in the screen's grid and
 * often KeysLeft, where 0 means that the call took each key. The ChooserPress test passes a key
 * straight to chooser::Press and needs no terminal. The folder tests work on real entries in a
 * temporary directory.
 */
#include "screens/chooser.h"

#include <gtest/gtest.h>

#include "screens/column_list.h"
#include "support/save_game_folder.h"
#include "support/test_support.h"

namespace faithedit {

// googletest finds this overload by argument-dependent lookup and uses it to word failures, so it
// stays outside the unnamed namespace below, where that lookup would miss it. An action other than
// Open prints as a restore.
void PrintTo(const SaveChoice& choice, std::ostream* out) {
  *out << (choice.action == SaveChoice::Action::Open ? "open " : "restore a backup of ") << choice.name;
}

namespace {

using testing::TempDir;

// The expected results. ChooseSaveFile returns an optional, so comparing it with one of these also
// fails when nothing was chosen.
SaveChoice Open(const std::string& name) { return {SaveChoice::Action::Open, name}; }
SaveChoice RestoreBackup(const std::string& name) { return {SaveChoice::Action::RestoreBackup, name}; }

// Names run from F101 to F(100 + count). Starting at 101 keeps the three digits up to 899 names,
// so byte order is also number order and entry i is F(100 + i).
std::vector<std::string> Files(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("F" + std::to_string(100 + i));
  return names;
}


// Up and Down wrap around the list, and Right and Left change column, 18 entries on or back. With
// 20 files, Up goes from F101 to F120 and Left from there to F102. Right from F102 would need a
// 20th row entry that the short right column lacks, so it lands on the last file, F120.
TEST(Chooser, KeysMoveTheHighlight) {
  struct Case {
    int files;
    std::vector<Key> keys;
    std::string expected;
  };
  const Key up = Key::Extended(scan::Up), down = Key::Extended(scan::Down), left = Key::Extended(scan::Left),
            right = Key::Extended(scan::Right);
  // In the last column Right goes to the last entry: with 36 files, Left stays on F101, Right
  // reaches F119 and a second Right F136. In the final case the letter, the blank and PgDn on a
  // single page change nothing, so Down alone counts.
  const Case cases[] = {
      {1, {up}, "F101"},
      {1, {down, right, left}, "F101"},
      {20, {down, right}, "F120"},
      {20, {down, down, down, down, right}, "F120"},
      {20, {up, left}, "F102"},
      {20, {right, left}, "F101"},
      {36, {up}, "F136"},
      {36, {up, down}, "F101"},
      {36, {left, right, right}, "F136"},
      {5, {Key::Char('a'), Key::Char(' '), Key::Extended(scan::PgDn), down}, "F102"},
  };
  for (const Case& c : cases) {
    ScriptedTerminal term;
    Screen screen(term);
    // The trace spells out the key codes, since a failing case would otherwise show only the two
    // file names.
    std::string trace = std::to_string(c.files) + " files, keys:";
    for (Key k : c.keys) {
      term.Push(k);
      trace += " " + std::to_string(k.Code());
    }
    term.Push(Key::Char(ch::Enter));
    SCOPED_TRACE(trace);
    EXPECT_EQ(ChooseSaveFile(screen, Files(c.files)), Open(c.expected));
    // The highlight must still stand on the chosen file after Enter, so the returned name and the
    // painted one are checked against each other.
    EXPECT_EQ(testing::HighlightedInFrame(screen.grid()), c.expected);
  }
}

TEST(Chooser, ShowsTwoColumnsAndItsInstructions) {
  ScriptedTerminal term;
  Screen screen(term);
  term.Push(Key::Char(ch::Esc));
  EXPECT_EQ(ChooseSaveFile(screen, Files(36)), std::nullopt);
  const Grid& grid = screen.grid();
  // Rows 2 to 19 hold 18 names a column, so F118 ends the left column and F119 starts the right
  // one.
  EXPECT_EQ(grid.RowText(2, 5, 4), "F101");
  EXPECT_EQ(grid.RowText(19, 5, 4), "F118");
  EXPECT_EQ(grid.RowText(2, 46, 4), "F119");
  EXPECT_EQ(grid.RowText(19, 46, 4), "F136");
  EXPECT_EQ(grid.At(2, 5).fg, 11);
  EXPECT_EQ(grid.RowText(22).substr(0, 51), "Use up, down, right, or left arrows to hilite file.");
  EXPECT_EQ(grid.RowText(23).substr(0, 41), "Press <Enter> to select or <ESC> to exit.");
  // The 55th character is the blank after the full stop, which shows that the sentence ends there.
  EXPECT_EQ(grid.RowText(24).substr(0, 55), "Press <B> to restore a backup of the highlighted file. ");
}

// B in either case picks the highlighted file for its backups, wherever the
// highlight stands; the list of an empty folder ignores it.
TEST(Chooser, BChoosesTheBackupsOfTheHighlightedFile) {
  struct Case {
    int files;
    const char* keys;
    std::optional<SaveChoice> expected;
  };
  // Up crosses from the top of the right column to the foot of the left: Right moves from F101 to
  // F119, Up to F118, and B takes that one.
  const Case cases[] = {
      {1, "B", RestoreBackup("F101")},
      {3, "{Down}{Down}b", RestoreBackup("F103")},
      {36, "{Right}{Up}B", RestoreBackup("F118")},
      {36, "{Up}{Enter}", Open("F136")},
      {0, "Bb{Esc}", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files, keys " + c.keys);
    ScriptedTerminal term;
    Screen screen(term);
    testing::PushKeys(term, c.keys);
    EXPECT_EQ(ChooseSaveFile(screen, Files(c.files)), c.expected);
    EXPECT_EQ(term.KeysLeft(), 0u);
  }
}

// Nineteen names put one in the right column, beside the first. The left name keeps columns 5 to
// 44, column 45 stays blank, and the right name fills columns 46 to 79, cut before the border in
// column 80.
TEST(Chooser, ALeftNameStopsBeforeTheRightColumn) {
  ScriptedTerminal term;
  Screen screen(term);
  std::vector<std::string> names = Files(19);
  names[0] = std::string(60, 'L');
  names[18] = std::string(60, 'R');
  term.Push(Key::Char(ch::Esc));
  ChooseSaveFile(screen, names);
  EXPECT_EQ(screen.grid().RowText(2, 5, 42), std::string(40, 'L') + " R");
  EXPECT_EQ(screen.grid().RowText(2, 46, 35), std::string(34, 'R') + "\u2551");
}

// Enter, Down and q must be read and ignored; had one of them ended the call, keys would be left
// over.
TEST(Chooser, AnEmptyListTakesOnlyEsc) {
  ScriptedTerminal term;
  Screen screen(term);
  for (Key k : {Key::Char(ch::Enter), Key::Extended(scan::Down), Key::Char('q'), Key::Char(ch::Esc)}) term.Push(k);
  EXPECT_EQ(ChooseSaveFile(screen, {}), std::nullopt);
  EXPECT_EQ(term.KeysLeft(), 0u);
  EXPECT_EQ(screen.grid().RowText(23).substr(0, 41), "Press <Enter> to select or <ESC> to exit.");
}

// Where char is signed, byte E9 is negative and a plain char comparison would put that name before
// "1". By unsigned bytes it comes last, capitals come before small letters, and "A" comes before
// the longer "AB".
TEST(Chooser, SortsByUnsignedBytes) {
  std::vector<std::string> names = {"b", "AB", "\xE9t\xE9", "A", "1", "a"};
  SortFileNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"1", "A", "AB", "a", "b", "\xE9t\xE9"}));
}

// The SAVEGAME folder of a game folder that holds entries of these names,
// the folders as folders, the rest as files. Names that differ only in case
// stand side by side in posix_chooser_test.cpp, as Windows holds no two such.
TEST(SaveGameFolder, IsSaveGameInAnyCase) {
  // Each case gives the folders, the files and the name expected. When no entry matches, the
  // expected name is SAVEGAME in capitals.
  const testing::SaveGameFolderCase cases[] = {
      {{"SAVEGAME"}, {}, "SAVEGAME"},
      {{"savegame"}, {}, "savegame"},
      {{"sAvEgAmE"}, {}, "sAvEgAmE"},
      // Any entry of the name counts; a file is then a folder with no files.
      {{}, {"SaveGame"}, "SaveGame"},
      // Only the whole name in another case.
      {{"savegames", "SAVEGAM", "save game", "sAVEGAME.old"}, {"SAVEGAME~"}, "SAVEGAME"},
      {{}, {}, "SAVEGAME"},
  };
  for (const testing::SaveGameFolderCase& c : cases) testing::CheckSaveGameFolder(c);
}

class ListSaveFilesTest : public ::testing::Test {
 protected:
  // The tests create the SAVEGAME folder before they call this.
  void Touch(const std::string& name) { testing::WriteAll(dir.File("SAVEGAME/" + name), {1}); }
  std::string SaveFolderPath() const { return dir.File("SAVEGAME/"); }

  TempDir dir;
  // Declared before screen, which is built from it: members are initialized in the order of their
  // declaration.
  ScriptedTerminal term;
  Screen screen{term};
};

// Links, fifos and dot names are in posix_chooser_test.cpp, hidden and system
// files in win32_chooser_test.cpp.
TEST_F(ListSaveFilesTest, ListsOrdinaryFilesOnlySorted) {
  std::filesystem::create_directory(dir.path() / "SAVEGAME");
  for (const char* n : {"GAME2.SAV", "GAME10.SAV", "GAME1.SAV"}) Touch(n);
  std::filesystem::create_directory(dir.path() / "SAVEGAME/sub");
  const SaveFileList found = ListSaveFiles(screen, SaveFolderPath());
  // Byte order, not number order: GAME1.SAV precedes GAME10.SAV because '.' is less than '0', and
  // GAME10.SAV precedes GAME2.SAV. The empty second member is the message, which is filled only
  // when there is nothing to list.
  EXPECT_EQ(found, (SaveFileList{{"GAME1.SAV", "GAME10.SAV", "GAME2.SAV"}, ""}));
  EXPECT_EQ(screen.grid().RowText(22).substr(4, 20), "Searching for files.");
  EXPECT_EQ(term.KeysLeft(), 0u);
}

// Fifty files are more than the 36 that one page of the chooser shows, so the list must not stop
// at a page.
TEST_F(ListSaveFilesTest, KeepsEveryFile) {
  std::filesystem::create_directory(dir.path() / "SAVEGAME");
  for (int i = 0; i < 50; ++i) Touch("S" + std::to_string(i));
  const SaveFileList found = ListSaveFiles(screen, SaveFolderPath());
  EXPECT_EQ(found.names.size(), 50u);
  EXPECT_TRUE(std::is_sorted(found.names.begin(), found.names.end()));
}

// Why a folder offers no file, in words the user can act on, after a key.
TEST_F(ListSaveFilesTest, WhyThereAreNoFilesIsToldAfterAKey) {
  struct Case {
    const char* name;
    // Makes what the case needs at the path of SAVEGAME, which does not exist yet. The lambdas
    // capture nothing, so they convert to this plain function pointer.
    void (*make)(const std::filesystem::path& save_folder);
    std::string message;
  };
  const std::string game_folder = dir.path().string();
  // Built with the platform's separator and without one at the end, as the message about a file
  // shows it. The messages about finding no files repeat the path passed in, with its closing
  // slash.
  const std::string save_folder = game_folder + kPathSeparator + "SAVEGAME";
  const Case cases[] = {
      {"no SAVEGAME", [](const std::filesystem::path&) {}, "There is no SAVEGAME folder in " + game_folder + "."},
      {"a file by its name", [](const std::filesystem::path& p) { testing::WriteAll(p.string(), {1}); },
       save_folder + " is a file, not a folder."},
      {"an empty folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       "I could find no files in " + SaveFolderPath()},
      {"a folder of folders and dot names",
       [](const std::filesystem::path& p) {
         std::filesystem::create_directories(p / "sub");
         testing::WriteAll((p / ".hidden").string(), {1});
       },
       "I could find no files in " + SaveFolderPath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory, so what the case before made has to go first; remove_all
    // accepts a path that does not exist.
    std::filesystem::remove_all(dir.path() / "SAVEGAME");
    c.make(dir.path() / "SAVEGAME");
    ScriptedTerminal keys;
    Screen shown{keys};
    keys.Push(Key::Char(' '));
    EXPECT_EQ(ListSaveFiles(shown, SaveFolderPath()), (SaveFileList{{}, c.message}));
    EXPECT_EQ(keys.KeysLeft(), 0u);
    const std::string row = shown.grid().RowText(22);
    // The message starts in the fifth column, and the blank compared after it shows that nothing
    // follows directly.
    EXPECT_EQ(row.substr(0, 4 + c.message.size() + 1), "    " + c.message + " ");
    EXPECT_EQ(shown.grid().RowText(23).substr(4, 25), "Press any key to continue");
  }
}

// A game folder named SAVEGAME in any case, with no SAVEGAME of its own, is
// the save folder the user meant; one that holds a SAVEGAME is a game folder.
TEST(SaveGameFolder, IsTheFolderItselfWhenItIsASaveGameWithoutOne) {
  TempDir dir;
  for (const char* name : {"SAVEGAME", "savegame", "SaveGame"}) {
    SCOPED_TRACE(name);
    const std::string folder = dir.File(name);
    std::filesystem::create_directory(folder);
    testing::WriteAll(folder + kPathSeparator + "GAME1.SAV", {1});
    EXPECT_EQ(SaveGameFolderOf(folder), folder + kPathSeparator);
    // A separator already at the end is not doubled.
    EXPECT_EQ(SaveGameFolderOf(folder + kPathSeparator), folder + kPathSeparator);
    // Where the file system ignores case, the next spelling would otherwise meet this same folder.
    std::filesystem::remove_all(folder);
  }
  const std::string outer = dir.File("SAVEGAME");
  std::filesystem::create_directories(outer + kPathSeparator + "savegame");
  // The inner folder wins over the outer one's own name, and keeps its own spelling in the result.
  EXPECT_EQ(SaveGameFolderOf(outer), outer + kPathSeparator + "savegame" + kPathSeparator);
  // SAVEGAMES is one letter too long to count as the save folder, so the result is the default
  // SAVEGAME inside it, though neither exists.
  EXPECT_EQ(SaveGameFolderOf(dir.File("SAVEGAMES")), dir.File("SAVEGAMES") + kPathSeparator + "SAVEGAME" +
                                                         kPathSeparator);
}

// The highlight starts on the name given, on whatever page it is, or where
// that name would stand when it has gone.
TEST(Chooser, StartsOnTheHighlightedName) {
  struct Case {
    std::string highlighted;
    std::string expected;
  };
  // The files are F101 to F150. F140 is on the second page. F1405 is missing and would stand
  // between F140 and F141, so F141 is highlighted. "A" sorts before them all and gives the first,
  // "G" after them all and gives the last.
  const Case cases[] = {
      {"", "F101"}, {"F103", "F103"}, {"F140", "F140"}, {"F1405", "F141"}, {"A", "F101"}, {"G", "F150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("highlighted " + c.highlighted);
    ScriptedTerminal term;
    Screen screen(term);
    term.Push(Key::Char(ch::Enter));
    EXPECT_EQ(ChooseSaveFile(screen, Files(50), c.highlighted), Open(c.expected));
    EXPECT_EQ(testing::HighlightedInFrame(screen.grid()), c.expected);
  }
}

// Driven key by key without a terminal.
TEST(ChooserPress, EachKeyAsksForWhatItSaysAndAnEmptyListOnlyLeaves) {
  struct Case {
    int files;
    Key key;
    chooser::Outcome outcome;
  };
  const Case cases[] = {
      {3, Key::Char(ch::Enter), chooser::Outcome::Open},
      {3, Key::Char('B'), chooser::Outcome::RestoreBackup},
      {3, Key::Char('b'), chooser::Outcome::RestoreBackup},
      {3, Key::Char(ch::Esc), chooser::Outcome::Exit},
      {3, Key::Extended(scan::Down), chooser::Outcome::Stay},
      {3, Key::Char('x'), chooser::Outcome::Stay},
      {0, Key::Char(ch::Enter), chooser::Outcome::Stay},
      {0, Key::Char('B'), chooser::Outcome::Stay},
      {0, Key::Char(ch::Esc), chooser::Outcome::Exit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files, key " + std::to_string(c.key.Code()));
    // The list is told the number of names, so both parts of the state must be built from the same
    // count.
    chooser::State state{Files(c.files), ColumnList(c.files, 0)};
    EXPECT_EQ(chooser::Press(state, c.key), c.outcome);
  }
}

TEST(Chooser, PagesThroughMoreThan36Files) {
  ScriptedTerminal term;
  Screen screen(term);
  // PgDn keeps the place on the page, so it goes from F101 to F137; two Downs then reach F139.
  testing::PushKeys(term, "{PgDn}{Down}{Down}B");
  EXPECT_EQ(ChooseSaveFile(screen, Files(50)), RestoreBackup("F139"));
  const Grid& grid = screen.grid();
  EXPECT_EQ(grid.RowText(2, 5, 5), "F137 ");
  // The second page holds 14 names, in rows 2 to 15. The row below and the right column must be
  // blank, with no name of the first page left there.
  EXPECT_EQ(grid.RowText(15, 5, 5), "F150 ");
  EXPECT_EQ(grid.RowText(16, 5, 5), "     ");
  EXPECT_EQ(grid.RowText(2, 46, 5), "     ");
  EXPECT_EQ(grid.RowText(20, 5, 59), "Files 37-50 of 50. Press <PgDn> or <PgUp> to turn the page.");
  EXPECT_EQ(grid.RowText(22).substr(0, 51), "Use up, down, right, or left arrows to hilite file.");
}

TEST(Chooser, AFolderWithoutFilesOffersToLookAgain) {
  struct Case {
    const char* keys;
    bool again;
  };
  // The keys before Enter or Esc must be read without ending the offer.
  for (const Case& c : {Case{"a{Down}B {Enter}", true}, Case{"x{Esc}", false}}) {
    SCOPED_TRACE(c.keys);
    ScriptedTerminal term;
    Screen screen(term);
    testing::PushKeys(term, c.keys);
    EXPECT_EQ(OfferToLookAgain(screen, "There is no SAVEGAME folder in /g."), c.again);
    EXPECT_EQ(term.KeysLeft(), 0u);
    EXPECT_EQ(screen.grid().RowText(22).substr(0, 35), "There is no SAVEGAME folder in /g. ");
    EXPECT_EQ(screen.grid().RowText(23).substr(0, 45), "Press <Enter> to look again or <ESC> to exit.");
    EXPECT_EQ(screen.grid().At(1, 1).ch, 0xC9) << "in the frame";
  }
}

}  // namespace
}  // namespace faithedit

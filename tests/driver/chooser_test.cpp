/*
 * Feeds the save chooser keys pushed beforehand into a scripted terminal, then compares the name
 * it returns, the session's StatusFlag and the cells it drew. The chooser tests fill the session's
 * list by hand. The listing tests let ListSaveFiles read a SAVEGAME folder, which it looks for
 * under the current directory, so their fixture changes directory first and goes back afterwards.
 */
#include "driver/chooser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace faithedit {
namespace {

using testing::TempDir;

// Entry i is named F and 100 + i, so 36 files run from F101 to F136. The count is a separate field
// and has to be set along with the list.
Session& WithFiles(Session& s, int count) {
  s.SaveFileList.clear();
  for (int i = 1; i <= count; ++i) s.SaveFileList.push_back("F" + std::to_string(100 + i));
  s.SaveFileCount = static_cast<std::int16_t>(count);
  return s;
}

// The entry highlighted on screen, found by its colour.
std::string Highlighted(const Session& s) {
  std::string out;
  // A second highlighted entry would add its characters to the result and fail the comparison with
  // one name.
  for (int row = 2; row <= 19; ++row)
    for (int col = 2; col <= 79; ++col)
      if (s.grid.At(row, col).fg == 11) out += static_cast<char>(s.grid.At(row, col).ch);
  return out;
}

TEST(Chooser, KeysMoveTheHighlight) {
  struct Case {
    int files;
    std::vector<Key> keys;
    std::string expected;
  };
  const Key up = Key::Extended(scan::Up), down = Key::Extended(scan::Down), left = Key::Extended(scan::Left),
            right = Key::Extended(scan::Right);
  // Columns hold 18 names. With 20 files, Down then Right goes from F102 to 102 + 18 = F120; from
  // F105 there is no name beside it, so Right takes the last one, F120. Up on the first name wraps
  // to the last, and Right in the right column goes to the last. Other keys change nothing.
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
    Session s(term);
    WithFiles(s, c.files);
    std::string trace = std::to_string(c.files) + " files, keys:";
    for (Key k : c.keys) {
      term.Push(k);
      trace += " " + std::to_string(k.Code());
    }
    term.Push(Key::Char(ch::Enter));
    SCOPED_TRACE(trace);
    EXPECT_EQ(ChooseSaveFile(s), c.expected);
    EXPECT_EQ(Highlighted(s), c.expected);
    EXPECT_EQ(s.StatusFlag, 0);
  }
}

TEST(Chooser, ShowsTwoColumnsAndItsInstructions) {
  ScriptedTerminal term;
  Session s(term);
  WithFiles(s, 36);
  term.Push(Key::Char(ch::Esc));
  EXPECT_EQ(ChooseSaveFile(s), std::nullopt);
  EXPECT_EQ(s.StatusFlag, 1);
  EXPECT_EQ(s.grid.RowText(2, 5, 4), "F101");
  EXPECT_EQ(s.grid.RowText(19, 5, 4), "F118");
  EXPECT_EQ(s.grid.RowText(2, 46, 4), "F119");
  EXPECT_EQ(s.grid.RowText(19, 46, 4), "F136");
  EXPECT_EQ(s.grid.At(2, 5).fg, 11);
  EXPECT_EQ(s.grid.RowText(22).substr(0, 51), "Use up, down, right, or left arrows to hilite file.");
  EXPECT_EQ(s.grid.RowText(23).substr(0, 41), "Press <Enter> to select or <ESC> to exit.");
}

TEST(Chooser, AnEmptyListTakesOnlyEsc) {
  ScriptedTerminal term;
  Session s(term);
  for (Key k : {Key::Char(ch::Enter), Key::Extended(scan::Down), Key::Char('q'), Key::Char(ch::Esc)}) term.Push(k);
  EXPECT_EQ(ChooseSaveFile(s), std::nullopt);
  // No key left shows that Enter, Down and q were each read without ending the loop.
  EXPECT_EQ(term.KeysLeft(), 0u);
  EXPECT_EQ(s.grid.RowText(23).substr(0, 41), "Press <Enter> to select or <ESC> to exit.");
}

TEST(Chooser, SortsByUnsignedBytes) {
  ScriptedTerminal term;
  Session s(term);
  // Compared as signed characters, 0xE9 would be negative and sort before the digit.
  s.SaveFileList = {"b", "AB", "\xE9t\xE9", "A", "1", "a"};
  s.SaveFileCount = 6;
  SortFileNames(s);
  EXPECT_EQ(s.SaveFileList, (std::vector<std::string>{"1", "A", "AB", "a", "b", "\xE9t\xE9"}));
}

class ListSaveFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  }
  // Runs before the members are destroyed, so the process has left the folder by the time dir
  // goes.
  void TearDown() override { ASSERT_EQ(::chdir(old_cwd), 0); }
  void Touch(const std::string& name) { testing::WriteAll(dir.File("SAVEGAME/" + name), {1}); }

  char old_cwd[4096];
  TempDir dir;
  ScriptedTerminal term;
  Session s{term};
};

TEST_F(ListSaveFilesTest, ListsOrdinaryFilesOnlySorted) {
  std::filesystem::create_directory(dir.path() / "SAVEGAME");
  for (const char* n : {"GAME2.SAV", "GAME10.SAV", "GAME1.SAV", ".hidden"}) Touch(n);
  std::filesystem::create_directory(dir.path() / "SAVEGAME/sub");
  std::filesystem::create_symlink(dir.File("SAVEGAME/GAME1.SAV"), dir.File("SAVEGAME/LINK.SAV"));
  std::filesystem::create_symlink(dir.File("SAVEGAME/sub"), dir.File("SAVEGAME/LINKDIR"));
  ::mkfifo(dir.File("SAVEGAME/FIFO").c_str(), 0600);
  ASSERT_TRUE(ListSaveFiles(s));
  // The link to a file counts as a file; the hidden file, the folder, the link to it and the FIFO
  // do not. Names compare byte by byte, so GAME10 comes before GAME2.
  EXPECT_EQ(s.SaveFileList, (std::vector<std::string>{"GAME1.SAV", "GAME10.SAV", "GAME2.SAV", "LINK.SAV"}));
  EXPECT_EQ(s.SaveFileCount, 4);
  // Asked of the system rather than taken from dir, since getcwd gives the path with its links
  // resolved.
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(s.SaveFolderPath, std::string(cwd) + "/SAVEGAME/");
}

TEST_F(ListSaveFilesTest, KeepsAtMost36) {
  std::filesystem::create_directory(dir.path() / "SAVEGAME");
  for (int i = 0; i < 40; ++i) Touch("S" + std::to_string(i));
  ASSERT_TRUE(ListSaveFiles(s));
  EXPECT_EQ(s.SaveFileCount, 36);
  EXPECT_EQ(s.SaveFileList.size(), 36u);
  EXPECT_TRUE(std::is_sorted(s.SaveFileList.begin(), s.SaveFileList.end()));
}

TEST_F(ListSaveFilesTest, NoFolderIsReportedAndTheOldListKept) {
  s.SaveFileList = {"OLD"};
  s.SaveFileCount = 1;
  term.Push(Key::Char(' '));
  EXPECT_FALSE(ListSaveFiles(s));
  EXPECT_EQ(s.SaveFileList, std::vector<std::string>{"OLD"});
  const std::string row = s.grid.RowText(22);
  EXPECT_EQ(row.substr(4, 25), "I could find no files in ");
  EXPECT_NE(row.find("/SAVEGAME/"), std::string::npos);
  EXPECT_EQ(s.grid.RowText(23).substr(4, 25), "Press any key to continue");
}

}  // namespace
}  // namespace faithedit

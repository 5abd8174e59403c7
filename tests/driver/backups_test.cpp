// What the user sees of the safety net: the restore from the chooser, the
// undoing of an interrupted change when a file is opened, the question when
// no backup can be made, and what a failed change left.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/app.h"
#include "driver/program.h"
#include "driver/report.h"
#include "savefile/backups.h"
#include "savefile/journal.h"
#include "savefile/safety_net.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using testing::GridRecordingTerminal;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

std::string Trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

// Columns col to 79 of a row, trailing blanks dropped: inside the frame, what
// stands before its right border.
std::string Row(const Grid& grid, int row, int col = 1) { return Trimmed(grid.RowText(row, col, 80 - col)); }


// The first of grids whose row starts with text; grids.size() when none does.
std::size_t FirstWith(const std::vector<Grid>& grids, int row, const std::string& text) {
  for (std::size_t i = 0; i < grids.size(); ++i)
    if (grids[i].RowText(row).rfind(text, 0) == 0) return i;
  return grids.size();
}

TEST(ReportFileError, TheSecondLineTellsWhatTheFailedChangeLeft) {
  struct Case {
    FileError error;
    std::vector<std::string> rows;  // 22 to 24
  };
  const Case cases[] = {
      {FileError(FileError::Op::Write, kErrorNoSpace, FileError::Effect::Undone),
       {"Cannot write the save file: " + FileErrorText(kErrorNoSpace), "The change was undone.",
        "Press any key to continue"}},
      {FileError(FileError::Op::Sync, kErrorIo, FileError::Effect::NotChanged),
       {"Cannot write the save file: " + FileErrorText(kErrorIo), "The save file was not changed.",
        "Press any key to continue"}},
      {FileError(FileError::Op::Write, kErrorIo, FileError::Effect::MayBePartial),
       {"Cannot write the save file: " + FileErrorText(kErrorIo), "The save file may be partly changed.",
        "Press any key to continue"}},
      {FileError(FileError::Op::Read, kErrorIo, FileError::Effect::NotChanged),
       {"Cannot read the save file: " + FileErrorText(kErrorIo), "Press any key to continue", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows[0] + " / " + c.rows[1]);
    ScriptedTerminal term;
    Screen screen(term);
    term.Push(Key::Char(' '));
    ReportFileError(screen, c.error);
    EXPECT_EQ(term.KeysLeft(), 0u);
    EXPECT_EQ((std::vector<std::string>{Row(screen.grid(), 22), Row(screen.grid(), 23), Row(screen.grid(), 24)}),
              c.rows);
  }
}

// The whole program in a folder that holds SAVEGAME/GAME1.SAV, with the
// backups folder beside it.
class SafetyNetProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(save_folder);
    WriteAll(SavePath(), original);
  }

  std::string SavePath() const { return save_folder + "GAME1.SAV"; }
  std::string Backups() const { return Net().place().folder; }
  SafetyNet Net() const {
    SaveHome home = HomeOf(SavePath());
    return SafetyNet(home.place, home.name);
  }
  // A copy of GAME1.SAV as faithedit names it, taken at stamp.
  std::string AddCopy(const std::string& stamp, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(Backups());
    const std::string path = Backups() + kPathSeparator + "GAME1.SAV." + stamp + ".bak";
    WriteAll(path, bytes);
    return path;
  }
  // Runs the program on keys, which must all be taken; the screens at each
  // key wait.
  std::vector<Grid> Run(const char* keys) {
    GridRecordingTerminal term;
    testing::PushKeys(term, keys);
    App app(term);
    RunProgram(app);
    EXPECT_EQ(term.KeysLeft(), 0u);
    return term.grids;
  }
  std::string JournalPath() const { return Net().JournalPath(); }
  // The save as it was before an edit of the gold and of Aldric's experience.
  static std::vector<std::uint8_t> BeforeGoldAndAldric() {
    savegen::SaveSpec before = savegen::DefaultSpec(2);
    before.resources.counters[2] = 1200;
    before.characters[0].experience = 3000;
    return savegen::Build(before);
  }

  TempDir dir;
  const testing::InFolder in_dir{dir.path()};
  const std::string save_folder = dir.File("SAVEGAME/");
  const std::vector<std::uint8_t> original = savegen::Build(savegen::DefaultSpec(2));
};

TEST_F(SafetyNetProgramTest, RestoreWritesTheCopyInPlaceAfterBackingUpTheSave) {
  // A longer save than the copy chosen, which is of another layout and
  // stands between two others.
  savegen::SaveSpec longer = savegen::DefaultSpec(2);
  longer.min_size = 300000;
  const auto current = savegen::Build(longer);
  WriteAll(SavePath(), current);
  const auto chosen = savegen::Build(savegen::DefaultSpec(3));
  ASSERT_LT(chosen.size(), current.size());
  AddCopy("20010203-040500", std::vector<std::uint8_t>(7, 1));
  AddCopy("20010203-040600", chosen);
  AddCopy("20010203-040600-2", std::vector<std::uint8_t>(9, 2));
  std::filesystem::permissions(SavePath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                               std::filesystem::perms::group_read);
  const testing::FileIdentity before = testing::IdentityAt(SavePath());
  const std::filesystem::perms permissions = std::filesystem::status(SavePath()).permissions();

  // B, the second copy, Y, the restored notice, then Esc from the chooser.
  const std::vector<Grid> grids = Run("B{Down}{Enter}Y {Esc}");
  ASSERT_EQ(grids.size(), 6u);
  EXPECT_EQ(Row(grids[1], 2, 5), "2001-02-03 04:06:00  9 bytes");
  EXPECT_EQ(Row(grids[1], 3, 5), "2001-02-03 04:06:00  " + std::to_string(chosen.size()) + " bytes");
  EXPECT_EQ(Row(grids[1], 4, 5), "2001-02-03 04:05:00  7 bytes");
  EXPECT_EQ(Row(grids[3], 22), "Restore GAME1.SAV from the copy of 2001-02-03 04:06:00? (Y/N)");
  EXPECT_EQ(Row(grids[4], 22), "GAME1.SAV was restored.");
  EXPECT_EQ(Row(grids[5], 22), "Use up, down, right, or left arrows to hilite file.");

  EXPECT_EQ(ReadAll(SavePath()), chosen);
  EXPECT_EQ(testing::IdentityAt(SavePath()), before) << "the same file, written in place";
  EXPECT_EQ(std::filesystem::status(SavePath()).permissions(), permissions);
  // The state before the restore is the newest copy now, so that the restore
  // can be undone in turn.
  const std::vector<BackupCopy> copies = ListBackups(Backups(), "GAME1.SAV");
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_EQ(ReadAll(copies[0].path), current);
  EXPECT_FALSE(std::filesystem::exists(JournalPath()));
}

// The copy made before a restore says so in its name, and the restore's
// message points to it; the list marks it, and the oldest copy of all, on
// its last row while the highlight is on it.
TEST_F(SafetyNetProgramTest, TheOriginalAndTheCopyBeforeARestoreAreMarked) {
  AddCopy("20010203-040500", savegen::Build(savegen::DefaultSpec(3)));
  AddCopy("20010203-040600", savegen::Build(savegen::DefaultSpec(4)));
  const std::vector<Grid> restored = Run("B{Enter}Y {Esc}");
  ASSERT_EQ(restored.size(), 5u);
  EXPECT_EQ(Row(restored[3], 22), "GAME1.SAV was restored.");
  EXPECT_EQ(Row(restored[3], 23), "Press any key to continue");
  EXPECT_EQ(Row(restored[3], 24), "The save as it was is kept as the copy marked (before restore).");
  const std::vector<BackupCopy> copies = ListBackups(Backups(), "GAME1.SAV");
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_TRUE(copies[0].file_name.ends_with("Z.before-restore.bak")) << copies[0].file_name;
  EXPECT_TRUE(copies[0].before_restore);
  EXPECT_EQ(ReadAll(copies[0].path), original);
  EXPECT_FALSE(copies[1].before_restore);

  const std::vector<Grid> grids = Run("B{Down}{Down}{Esc}{Esc}");
  ASSERT_EQ(grids.size(), 5u);
  EXPECT_EQ(Row(grids[1], 20, 5), "(before restore) The save as it was before a copy was restored.");
  EXPECT_EQ(Row(grids[2], 20, 5), "");
  EXPECT_EQ(Row(grids[3], 20, 5), "(original) The save as it was before faithedit first changed it.");
  EXPECT_EQ(testing::HighlightedInFrame(grids[3]), copies[2].TakenAt() + "  " + std::to_string(copies[2].size) + " bytes");
}

// The restore's question tells what the restore writes, field by field, as
// the list's line told what it undoes.
TEST_F(SafetyNetProgramTest, TheRestoresQuestionTellsWhatItChanges) {
  AddCopy("20010203-040500", original);
  AddCopy("20010203-040600", BeforeGoldAndAldric());
  const std::vector<Grid> grids = Run("B{Enter}N{Down}{Enter}N{Esc}{Esc}");
  ASSERT_EQ(grids.size(), 8u);
  EXPECT_EQ(Row(grids[2], 22), "Restore GAME1.SAV from the copy of 2001-02-03 04:06:00? (Y/N)");
  EXPECT_EQ(Row(grids[2], 24), "Gold 3000 \u2192 1200, Aldric: experience 1500 \u2192 3000.");
  EXPECT_EQ(Row(grids[5], 24), "Nothing changes.");
  EXPECT_EQ(Row(grids[3], 24), "Press <Enter> to restore it, <D> to list what it changes, <ESC> to go back.");
  EXPECT_EQ(ReadAll(SavePath()), original);
}

TEST_F(SafetyNetProgramTest, AnsweringNoWritesNothingAndKeepsTheHighlight) {
  const auto older = savegen::Build(savegen::DefaultSpec(3));
  AddCopy("20010203-040500", older);
  AddCopy("20010203-040600", savegen::Build(savegen::DefaultSpec(4)));
  const std::vector<Grid> grids = Run("B{Down}{Enter}n{Esc}{Esc}");
  ASSERT_EQ(grids.size(), 6u);
  EXPECT_EQ(Row(grids[3], 22), "Restore GAME1.SAV from the copy of 2001-02-03 04:05:00? (Y/N)");
  EXPECT_EQ(testing::HighlightedInFrame(grids[4]), "2001-02-03 04:05:00  " + std::to_string(older.size()) + " bytes");
  EXPECT_EQ(Row(grids[4], 23), "The saves have different layouts.");
  EXPECT_EQ(Row(grids[4], 24), "Press <Enter> to restore it, <D> to list what it changes, <ESC> to go back.");
  EXPECT_EQ(ReadAll(SavePath()), original);
  EXPECT_EQ(ListBackups(Backups(), "GAME1.SAV").size(), 2u);
}

// The current save against each copy, as the highlight reaches it: the
// copies from before an edit of the gold and of Aldric, the same bytes, and
// one that is no save.
TEST_F(SafetyNetProgramTest, EachCopyIsToldAsWhatRestoringItUndoes) {
  AddCopy("20010203-040500", std::vector<std::uint8_t>(1000, 1));
  AddCopy("20010203-040600", original);
  AddCopy("20010203-040700", BeforeGoldAndAldric());
  const std::vector<Grid> grids = Run("B{Down}{Down}{Up}{Up}D{Esc}{Esc}{Esc}");
  ASSERT_EQ(grids.size(), 9u);
  EXPECT_EQ(Row(grids[1], 23), "Restoring undoes: Gold, Aldric.");
  EXPECT_EQ(Row(grids[2], 23), "This copy is the same as the current save.");
  EXPECT_EQ(Row(grids[3], 23), "The saves have different layouts.");
  EXPECT_EQ(Row(grids[5], 23), "Restoring undoes: Gold, Aldric.");
  EXPECT_EQ(Row(grids[6], 2, 3), "What restoring the copy of 2001-02-03 04:07:00 changes");
  EXPECT_EQ(Row(grids[6], 4, 3), "Gold                          3000                    1200");
  EXPECT_EQ(Row(grids[6], 5, 3), "Aldric: experience            1500                    3000");
  EXPECT_EQ(Row(grids[6], 6, 3), "");
  EXPECT_EQ(Row(grids[7], 23), "Restoring undoes: Gold, Aldric.");
  EXPECT_EQ(ReadAll(SavePath()), original);
  EXPECT_EQ(ListBackups(Backups(), "GAME1.SAV").size(), 3u);
}

// The copy must pass the check the save would have to pass; one that fails it
// is refused with the check's message before anything is written, and the
// list follows.
TEST_F(SafetyNetProgramTest, ACopyThatFailsTheStructureCheckWritesNothing) {
  AddCopy("20010203-040500", std::vector<std::uint8_t>(1000, 1));
  const std::vector<Grid> grids = Run("B{Enter}Y {Esc}{Esc}");
  ASSERT_EQ(grids.size(), 6u);
  EXPECT_EQ(Row(grids[3], 23), "Map could not be found.");
  EXPECT_EQ(Row(grids[4], 2, 5), "2001-02-03 04:05:00  1000 bytes");
  EXPECT_EQ(ReadAll(SavePath()), original);
  EXPECT_EQ(ListBackups(Backups(), "GAME1.SAV").size(), 1u);
}

TEST_F(SafetyNetProgramTest, WithoutCopiesTheListSaysSoAndEscGoesBack) {
  const std::vector<Grid> grids = Run("b{Esc}{Esc}");
  ASSERT_EQ(grids.size(), 3u);
  EXPECT_EQ(Row(grids[1], 2, 5), "There are no backups of GAME1.SAV.");
  EXPECT_EQ(Row(grids[2], 24), "Press <B> to restore a backup of the highlighted file.");
  EXPECT_EQ(ReadAll(SavePath()), original);
}

// Gives the keys of its script, then asks the program to end, as a quit
// signal sent just after the last of them.
class QuitAfterKeys : public ScriptedTerminal {
 public:
  Key ReadKey(const Grid& grid) override {
    const Key key = ScriptedTerminal::ReadKey(grid);
    if (KeysLeft() == 0) quit_asked = true;
    return key;
  }
};

// Each long scan that a key starts ends the program when it is asked to end
// meanwhile, before any other key wait and with nothing written: the check
// of a save opened, the checks behind the backups screen's line, and the
// check of the copy a restore takes.
TEST_F(SafetyNetProgramTest, AQuitEndsEveryLongScanAKeyStarts) {
  savegen::SaveSpec long_spec = savegen::DefaultSpec(2);
  long_spec.min_size = 1 << 20;
  const std::vector<std::uint8_t> long_save = savegen::Build(long_spec);
  struct Case {
    const char* what;
    const char* keys;
    bool save_is_long;
  };
  const Case cases[] = {
      {"opening the save", "{Enter}", true},
      {"the backups screen's line", "B", true},
      {"the restore of a copy", "B{Enter}Y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> save = c.save_is_long ? long_save : original;
    WriteAll(SavePath(), save);
    std::filesystem::remove_all(Backups());
    AddCopy("20010203-040500", c.save_is_long ? original : long_save);
    QuitAfterKeys term;
    testing::PushKeys(term, c.keys);
    App app(term);
    EXPECT_THROW(RunProgram(app), QuitRequested);
    EXPECT_EQ(ReadAll(SavePath()), save);
    EXPECT_EQ(ListBackups(Backups(), "GAME1.SAV").size(), 1u);
  }
}

// A journal left by a change that was cut short: put back when it describes
// the file, only deleted when it was cut short itself, left alone, with a
// word, when the file was written since, and told of when the change had not
// begun, as after a rollback that was told as failed.
TEST_F(SafetyNetProgramTest, AnInterruptedChangeIsUndoneWhenTheFileIsOpened) {
  enum class Journal { Ours, FileChangedSince, CutShort, NeverStarted };
  struct Case {
    const char* name;
    Journal journal;
  } cases[] = {
      {"the file as the change left it", Journal::Ours},
      {"the file written since", Journal::FileChangedSince},
      {"a journal cut short", Journal::CutShort},
      {"the file as before the change", Journal::NeverStarted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two writes of a change of three reached the file.
    SaveFile file;
    ASSERT_TRUE(file.Open(SavePath()));
    Change change;
    for (Offset at : {100, 101, 102}) change.Byte(at, static_cast<std::uint8_t>(original[at] ^ 0xFF));
    const ChangePlan plan = file.Plan(change);
    std::vector<std::uint8_t> journal = EncodeJournal({SavePath(), plan, RestHash(file, plan)});
    file.Close();
    if (c.journal == Journal::CutShort) journal.pop_back();
    std::vector<std::uint8_t> cut_short = original;
    if (c.journal != Journal::NeverStarted) {
      cut_short[100] ^= 0xFF;
      cut_short[101] ^= 0xFF;
    }
    if (c.journal == Journal::FileChangedSince) cut_short[5000] ^= 1;
    WriteAll(SavePath(), cut_short);
    std::filesystem::create_directories(Backups());
    WriteAll(JournalPath(), journal);

    // Open the file (a notice and a key), then Esc from the menu and the
    // chooser.
    const bool told = c.journal != Journal::CutShort;
    const std::vector<Grid> grids = Run(told ? "{Enter} {Esc}{Esc}" : "{Enter}{Esc}{Esc}");
    ASSERT_EQ(grids.size(), told ? 4u : 3u);
    if (c.journal == Journal::Ours) {
      EXPECT_EQ(Row(grids[1], 22), "An interrupted change to GAME1.SAV was undone.");
    }
    if (c.journal == Journal::FileChangedSince) {
      EXPECT_EQ(Row(grids[1], 22), "A change to GAME1.SAV was interrupted, but the file was changed since;");
      EXPECT_EQ(Row(grids[1], 23), "it was left as it is.");
    }
    if (c.journal == Journal::NeverStarted) {
      EXPECT_EQ(Row(grids[1], 22), "GAME1.SAV was checked: the interrupted change had not changed it.");
    }
    if (told) {
      EXPECT_EQ(Row(grids[1], c.journal == Journal::FileChangedSince ? 24 : 23), "Press any key to continue");
    }
    const std::string title = "Editing " + SavePath();
    EXPECT_EQ(grids[grids.size() - 2].RowText(2, 2, static_cast<int>(title.size())), title);
    EXPECT_EQ(ReadAll(SavePath()), c.journal == Journal::Ours ? original : cut_short);
    EXPECT_FALSE(std::filesystem::exists(JournalPath()));
    WriteAll(SavePath(), original);
  }
}

// From the main menu: Edit Resources with Ale set to value, confirmed.
std::string ResourcesChange(const std::string& value) { return "{Down}{Down}{Enter}" + value + "{Enter}Y"; }

TEST_F(SafetyNetProgramTest, EachOpeningMakesOneCopyBeforeItsFirstChange) {
  // Two changes in the first visit, one in the second.
  const std::string keys = "{Enter}" + ResourcesChange("1234") + ResourcesChange("2345") + "{Esc}{Enter}" +
                           ResourcesChange("3456") + "{Esc}{Esc}";
  Run(keys.c_str());
  const std::vector<BackupCopy> copies = ListBackups(Backups(), "GAME1.SAV");
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(ReadAll(copies[1].path), original);
  // The second visit's copy holds what the first left.
  const std::vector<std::uint8_t> first_visit = ReadAll(copies[0].path);
  const std::vector<std::uint8_t> last = ReadAll(SavePath());
  EXPECT_NE(first_visit, original);
  EXPECT_NE(first_visit, last);
  EXPECT_EQ(testing::ChangedOffsets(first_visit, last), testing::ChangedOffsets(original, last));
  EXPECT_FALSE(std::filesystem::exists(JournalPath()));
}

// A plain file where the backups folder should be: no copy can be made, and
// the user decides.
TEST_F(SafetyNetProgramTest, ABackupThatCannotBeMadeIsAskedAbout) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Y" : "N");
    WriteAll(SavePath(), original);
    WriteAll(Backups(), {1, 2, 3});
    const std::string keys = "{Enter}" + ResourcesChange("1234") + (yes ? "Y" : "N") + "{Esc}{Esc}";
    const std::vector<Grid> grids = Run(keys.c_str());
    const std::size_t asked = FirstWith(grids, 22, "Cannot make a backup: " + FileErrorText(kErrorNotFolder) + ".");
    ASSERT_EQ(asked + 3, grids.size());
    EXPECT_EQ(Row(grids[asked], 23), "Save without a backup? (Y/N)");
    // The menu follows without a word either way.
    EXPECT_EQ(Row(grids[asked + 1], 22), "Use up or down arrow to make selection and press <enter>.");
    EXPECT_EQ(testing::HighlightedInFrame(grids[asked + 1]), "Edit Resources");
    if (yes) {
      EXPECT_NE(ReadAll(SavePath()), original);
    } else {
      EXPECT_EQ(ReadAll(SavePath()), original);
    }
    EXPECT_EQ(ReadAll(Backups()), (std::vector<std::uint8_t>{1, 2, 3}));
  }
}

}  // namespace
}  // namespace faithedit

// What only Windows makes: a file its read-only attribute keeps from being
// written, files its hidden and system attributes keep out of listings,
// names in UTF-16 that code page 437 can show only in part, names that are
// one in any case, devices by a file's name, and reparse points.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "savefile/backups.h"
#include "savefile/journal.h"
#include "savefile/platform.h"
#include "savefile/safety_net.h"
#include "savefile/save_file.h"
#include "support/savefile_support.h"

namespace faithedit {
namespace {

using testing::RefusalOf;
using testing::TempDir;
using testing::WriteAll;

std::wstring Wide(const std::string& path) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), size);
  wide.pop_back();
  return wide;
}

void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), attributes)) << path << ": " << FileErrorText(LastFileError());
}

TEST(Win32Files, AReadOnlyFileIsNotOpenedAndSaysWhy) {
  TempDir dir;
  WriteAll(dir.File("ro"), {1, 2, 3});
  SetAttributes(dir.File("ro"), FILE_ATTRIBUTE_READONLY);
  SaveFile f;
  EXPECT_EQ(RefusalOf(f.Open(dir.File("ro"))), FileErrorText(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(f.IsOpen());
  SetAttributes(dir.File("ro"), FILE_ATTRIBUTE_NORMAL);  // or the folder cannot be removed
  EXPECT_TRUE(f.Open(dir.File("ro")));
}

TEST(Win32Files, HiddenAndSystemFilesAreHidden) {
  TempDir dir;
  for (const char* name : {"HIDDEN.SAV", "SYSTEM.SAV", "READONLY.SAV", "SHOWN.SAV"}) WriteAll(dir.File(name), {1});
  SetAttributes(dir.File("HIDDEN.SAV"), FILE_ATTRIBUTE_HIDDEN);
  SetAttributes(dir.File("SYSTEM.SAV"), FILE_ATTRIBUTE_SYSTEM);
  SetAttributes(dir.File("READONLY.SAV"), FILE_ATTRIBUTE_READONLY);
  std::vector<std::string> shown, hidden;
  for (const FolderEntry& entry : ListFolder(dir.path().string())) (entry.hidden ? hidden : shown).push_back(entry.name);
  std::sort(shown.begin(), shown.end());
  std::sort(hidden.begin(), hidden.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"READONLY.SAV", "SHOWN.SAV"}));
  EXPECT_EQ(hidden, (std::vector<std::string>{"HIDDEN.SAV", "SYSTEM.SAV"}));
  for (const char* name : {"HIDDEN.SAV", "SYSTEM.SAV", "READONLY.SAV"}) SetAttributes(dir.File(name), FILE_ATTRIBUTE_NORMAL);
}

// Names a code page lacks, of two, three and four UTF-8 bytes (how they are
// shown is the code page's own test).
TEST(Win32Files, ANameOutsideCodePage437IsListedAndOpenedByItsName) {
  for (const char* name : {"\xC3\xA9t\xC3\xA9.SAV", "\xD0\x96\xE2\x82\xAC.SAV", "\xF0\x9F\x98\x80.SAV"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    // Made through the wide call, as another Windows program names a file.
    const std::wstring wide = Wide(dir.File(name));
    const HANDLE made = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(made, "abc", 3, &put, nullptr));
    CloseHandle(made);

    const std::vector<FolderEntry> entries = ListFolder(dir.path().string());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, name);
    SaveFile f;
    ASSERT_TRUE(f.Open(dir.File(entries[0].name)));
    EXPECT_EQ(f.ReadByte(2), 'c');
    EXPECT_EQ(KindOf(dir.File(entries[0].name)), PathKind::OrdinaryFile);
  }
}

TEST(Win32Files, PathsAreShownWithBackslashes) {
  EXPECT_EQ(kPathSeparator, '\\');
  EXPECT_TRUE(IsPathSeparator('\\'));
  EXPECT_TRUE(IsPathSeparator('/'));
  TempDir dir;
  EXPECT_EQ(dir.path().string().find('/'), std::string::npos);
  EXPECT_EQ(RealPath(dir.path().string() + "/."), dir.path().string());
}

// Two spellings of one save are one save, with one net: its real path is in
// the case the file system holds, whatever case it was typed in.
TEST(Win32Files, EverySpellingOfASaveHasOneRealPathAndOneNet) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "savegame");
  WriteAll(dir.File("savegame/game1.sav"), {1, 2, 3});
  const std::string held = dir.File("savegame/game1.sav");
  for (const char* typed : {"savegame/game1.sav", "SAVEGAME/GAME1.SAV", "SaveGame/./Game1.Sav"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(RealPath(dir.File(typed)), held);
    const SaveHome home = HomeOf(dir.File(typed));
    EXPECT_EQ(home.place.folder, dir.File("faithedit-backups"));
    EXPECT_EQ(home.place.shown, "faithedit-backups");
    EXPECT_EQ(home.name, "game1.sav");
  }
}

// One save opened through two spellings of its path: what the net of one
// leaves, its copy, its journal and its lock, the other finds.
TEST(Win32Files, TwoSpellingsOfASaveShareItsCopiesJournalAndLock) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "savegame");
  const std::vector<std::uint8_t> before(3000, 7);
  WriteAll(dir.File("savegame/game1.sav"), before);
  const std::string first = dir.File("SAVEGAME/GAME1.SAV"), second = dir.File("savegame/Game1.Sav");
  const auto opened = [](SaveFile& file, const std::string& path, std::optional<SafetyNet>& net) {
    ASSERT_TRUE(file.Open(path));
    SaveHome home = HomeOf(path);
    net.emplace(std::move(home.place), std::move(home.name));
    file.Protect(*net);
  };
  SaveFile one, other;
  std::optional<SafetyNet> one_net, other_net;
  opened(one, first, one_net);
  Change change;
  change.Byte(10, 1);
  one.Apply(change);
  one.Close();
  opened(other, second, other_net);
  EXPECT_EQ(ListBackups(other_net->place().folder, HomeOf(second).name).size(), 1u) << "the copy";

  // A change cut short through one spelling is undone through the other.
  std::vector<std::uint8_t> half = before;
  half[10] = 1;
  half[2000] = 2;
  WriteAll(dir.File("savegame/game1.sav"), half);
  const ChangePlan plan{3000, 3000, {{10, {7}, {1}}, {2000, {7}, {2}}}};
  SaveFile plain;
  ASSERT_TRUE(plain.Open(first));
  WriteAll(one_net->JournalPath(), EncodeJournal({first, plan, RestHash(plain, plan)}));
  plain.Close();
  other.Close();
  opened(other, second, other_net);
  EXPECT_EQ(other_net->Recover(other).recovery, SafetyNet::Recovery::Undone) << "the journal";
  EXPECT_EQ(testing::ReadAll(dir.File("savegame/game1.sav")), before);

  // One spelling's lock keeps the other out.
  const FileHandle lock = FileCalls::System().Lock(one_net->LockPath());
  ASSERT_NE(lock, kNoFile);
  EXPECT_THROW(other.Apply(change), ChangeInProgress) << "the lock";
  CloseFile(lock);
}

TEST(Win32Files, NamesAreTheSameInAnyCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"GAME1.SAV", "game1.sav", true},
      {"\xC3\xA9T\xC3\xA9.SAV", "\xC3\x89t\xC3\x89.sav", true},  // beyond ASCII: é and É
      {"C:\\Games\\SAVEGAME", "c:\\games\\savegame", true},
      {"GAME1.SAV", "GAME2.SAV", false},
      {"GAME1.SAV", "GAME1.SAV.bak", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " and " + c.b);
    EXPECT_EQ(SameFileName(c.a, c.b), c.same);
  }
}

// A copy named when the save was reached in another case is still its copy,
// and the one a restore came from is kept however it was spelled.
TEST(Win32Files, CopiesAreTheSavesInAnyCase) {
  TempDir dir;
  for (int number = 1; number <= kBackupsKept + 3; ++number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s.%06d.20240101-120000Z.bak", number % 2 == 0 ? "game1.sav" : "GAME1.SAV",
                  number);
    WriteAll(dir.File(name), {1});
  }
  const std::vector<BackupCopy> copies = ListBackups(dir.path().string(), "Game1.Sav");
  ASSERT_EQ(copies.size(), static_cast<std::size_t>(kBackupsKept + 3));
  // Beyond the kept ones and before the oldest: numbers 3 and 2.
  ASSERT_EQ(copies[kBackupsKept].number, 3u);
  std::string kept = copies[kBackupsKept].path;
  std::transform(kept.begin(), kept.end(), kept.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_TRUE(PruneBackups(FileCalls::System(), dir.path().string(), "GAME1.SAV", kept).empty());
  std::vector<std::uint64_t> left;
  for (const BackupCopy& copy : ListBackups(dir.path().string(), "GAME1.SAV")) left.push_back(*copy.number);
  EXPECT_EQ(left.size(), static_cast<std::size_t>(kBackupsKept + 2));
  EXPECT_EQ(std::count(left.begin(), left.end(), 2u), 0) << "the copy beyond the kept ones went";
  EXPECT_EQ(std::count(left.begin(), left.end(), 3u), 1) << "the copy a restore came from stayed";
}

// NUL in any folder is the device: neither read from nor locked.
TEST(Win32Files, ADeviceByTheNameOfANetsFileIsNoFile) {
  TempDir dir;
  SetLastFileError(0);
  EXPECT_EQ(FileCalls::System().Open(dir.File("NUL"), OpenMode::Read), kNoFile);
  EXPECT_EQ(LastFileError(), kErrorNotOrdinary) << FileErrorText(LastFileError());
  SetLastFileError(0);
  EXPECT_EQ(FileCalls::System().Lock(dir.File("NUL")), kNoFile);
  EXPECT_EQ(LastFileError(), kErrorNotOrdinary) << FileErrorText(LastFileError());
  EXPECT_EQ(OrdinaryFileSize(dir.File("NUL")), std::nullopt);
}

// A symbolic link where the net keeps a file is refused by every call, and
// its target is left as it is.
TEST(Win32Files, ASymbolicLinkAtANetsFileIsRefused) {
  TempDir dir;
  WriteAll(dir.File("GAME2.SAV"), {1, 2, 3});
  const std::string link = dir.File("GAME1.SAV.journal");
  const bool made = CreateSymbolicLinkW(Wide(link).c_str(), Wide(dir.File("GAME2.SAV")).c_str(),
                                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  // wine says yes and makes nothing; Windows without the right to make links
  // says no.
  if (!made || GetFileAttributesW(Wide(link).c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "this system makes no symbolic link for a program";
  FileCalls& calls = FileCalls::System();
  const auto refused = [](FileHandle fd) {
    if (fd != kNoFile) CloseFile(fd);
    return fd == kNoFile && LastFileError() == kErrorLink;
  };
  EXPECT_TRUE(refused(calls.Open(link, OpenMode::Read)));
  EXPECT_TRUE(refused(calls.Open(link, OpenMode::CreateNew)));
  EXPECT_TRUE(refused(calls.Lock(link)));
  EXPECT_NE(calls.Unlink(link), 0);
  EXPECT_EQ(LastFileError(), kErrorLink);
  EXPECT_NE(calls.Rename(link, dir.File("moved")), 0);
  EXPECT_EQ(LastFileError(), kErrorLink);
  EXPECT_EQ(OrdinaryFileSize(link), std::nullopt);
  const Expected<OpenedFile> opened = OpenOrdinaryFile(link, false, Links::Refuse);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), FileErrorText(kErrorLink));
  EXPECT_EQ(testing::ReadAll(dir.File("GAME2.SAV")), (std::vector<std::uint8_t>{1, 2, 3}));
  DeleteFileW(Wide(link).c_str());
}

TEST(Win32Files, AnErrorTheSystemHasNoTextForIsGivenByItsNumber) {
  EXPECT_EQ(FileErrorText(0x2FFFFFFF), "Error 805306367");
}

}  // namespace
}  // namespace faithedit

// What only Windows makes: a file its read-only attribute keeps from being
// written, files its hidden and system attributes keep out of listings, and
// names in UTF-16 that code page 437 can show only in part.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "savefile/platform.h"
#include "savefile/save_file.h"
#include "support/test_support.h"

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

TEST(Win32Files, AnErrorTheSystemHasNoTextForIsGivenByItsNumber) {
  EXPECT_EQ(FileErrorText(0x2FFFFFFF), "Error 805306367");
}

}  // namespace
}  // namespace faithedit

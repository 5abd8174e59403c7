// What the chooser meets only on Windows: files hidden by their attributes,
// and names that code page 437 can show only in part.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "screens/chooser.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using testing::TempDir;

void SetAttributes(const std::filesystem::path& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(path.wstring().c_str(), attributes)) << path;
}

TEST(Win32ListSaveFiles, HiddenAndSystemFilesAreNotListed) {
  TempDir dir;
  ScriptedTerminal term;
  Screen screen{term};
  std::filesystem::create_directory(dir.path() / "SAVEGAME");
  for (const char* n : {"GAME1.SAV", "HIDDEN.SAV", "SYSTEM.SAV", "READONLY.SAV"})
    testing::WriteAll(dir.File("SAVEGAME/" + std::string(n)), {1});
  SetAttributes(dir.path() / "SAVEGAME" / "HIDDEN.SAV", FILE_ATTRIBUTE_HIDDEN);
  SetAttributes(dir.path() / "SAVEGAME" / "SYSTEM.SAV", FILE_ATTRIBUTE_SYSTEM);
  SetAttributes(dir.path() / "SAVEGAME" / "READONLY.SAV", FILE_ATTRIBUTE_READONLY);
  const SaveFileList found = ListSaveFiles(screen, dir.File("SAVEGAME/"));
  EXPECT_EQ(found.names, (std::vector<std::string>{"GAME1.SAV", "READONLY.SAV"}));
  EXPECT_EQ(term.KeysLeft(), 0u);
  for (const char* n : {"HIDDEN.SAV", "SYSTEM.SAV", "READONLY.SAV"})
    SetAttributes(dir.path() / "SAVEGAME" / n, FILE_ATTRIBUTE_NORMAL);
}

// U+00E9 is 0x82 in code page 437, U+0416 is not in it.
TEST(Win32ChooseSaveFile, ShowsANameInCodePage437WithAQuestionMarkForWhatItLacks) {
  ScriptedTerminal term;
  Screen screen{term};
  term.Push(Key::Char(ch::Enter));
  const std::string name = "\xC3\xA9\xD0\x96.SAV";
  EXPECT_EQ(ChooseSaveFile(screen, {name}), (SaveChoice{SaveChoice::Action::Open, name}));
  EXPECT_NE(screen.grid().Text().find("\xC3\xA9?.SAV"), std::string::npos) << screen.grid().Text();
}

}  // namespace
}  // namespace faithedit

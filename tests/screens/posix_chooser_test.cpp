// What the chooser meets only on a POSIX system: names that differ only in
// case side by side, names that are no UTF-8, links, fifos and dot names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "screens/chooser.h"
#include "support/save_game_folder.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using testing::TempDir;

TEST(PosixSaveGameFolder, IsTheFirstByItsBytesOfTheNamesInAnyCase) {
  const testing::SaveGameFolderCase cases[] = {
      {{"savegame", "SaveGame", "saveGame"}, {}, "SaveGame"},
      {{"savegame", "SAVEGAME"}, {}, "SAVEGAME"},
      {{"savegame"}, {"SaveGame"}, "SaveGame"},
      // Only ASCII letters in another case.
      {{"SAVEGAM\xC9"}, {}, "SAVEGAME"},
  };
  for (const testing::SaveGameFolderCase& c : cases) testing::CheckSaveGameFolder(c);
}

TEST(PosixListSaveFiles, LinksToFilesAreListedAndFifosLinksToFoldersAndDotNamesAreNot) {
  TempDir dir;
  ScriptedTerminal term;
  Screen screen{term};
  std::filesystem::create_directory(dir.path() / "SAVEGAME");
  for (const char* n : {"GAME1.SAV", ".hidden"}) testing::WriteAll(dir.File("SAVEGAME/" + std::string(n)), {1});
  std::filesystem::create_directory(dir.path() / "SAVEGAME/sub");
  std::filesystem::create_symlink(dir.File("SAVEGAME/GAME1.SAV"), dir.File("SAVEGAME/LINK.SAV"));
  std::filesystem::create_symlink(dir.File("SAVEGAME/sub"), dir.File("SAVEGAME/LINKDIR"));
  ASSERT_EQ(::mkfifo(dir.File("SAVEGAME/FIFO").c_str(), 0600), 0);
  const SaveFileList found = ListSaveFiles(screen, dir.File("SAVEGAME/"));
  EXPECT_EQ(found.names, (std::vector<std::string>{"GAME1.SAV", "LINK.SAV"}));
  EXPECT_EQ(term.KeysLeft(), 0u);
}

}  // namespace
}  // namespace faithedit

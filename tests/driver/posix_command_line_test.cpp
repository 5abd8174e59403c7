// Command-line paths only a POSIX system makes or refuses: links, a FIFO,
// a file taken for a folder, and names Windows does not allow.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "driver/command_line.h"
#include "support/test_support.h"

namespace faithedit {

// In command_line_test.cpp.
void PrintTo(const CommandLine& line, std::ostream* out);

namespace {

using testing::TempDir;

// Builds the whole expected refusal, usage text included, and the test compares it in full, so a
// change to the program's usage wording must be made here too.
CommandLine Wrong(const std::string& why) {
  return CommandLineExit{kStatusWrongCommandLine, CommandLineExit::Stream::Err,
                         "faithedit: " + why +
                             "\n"
                             "Usage: faithedit [OPTION]... [GAME_FOLDER | SAVE_FILE]\n"
                             "  or:  faithedit show SAVE_FILE [--json] [--character NAME]... [--characters]\n"
                             "  or:  faithedit diff OLD_FILE NEW_FILE [--json] [--bytes]\n"
                             "  or:  faithedit backups SAVE_FILE [--json]\n"
                             "Try 'faithedit --help' for more information.\n"};
}

TEST(PosixCommandLine, LinksAreFollowedToTheirFolderAndAFileKeepsItsOwnName) {
  TempDir dir;
  // Has to come before the files are made: they and the arguments below are relative paths, while
  // the expected places are absolute ones under this folder.
  const testing::InFolder in_dir(dir.path());
  std::filesystem::create_directories("game/SAVEGAME");
  // One byte is enough, since a save named on the command line is expected to be accepted here
  // without holding a valid game.
  testing::WriteAll("game/SAVEGAME/GAME1.SAV", {1});
  testing::WriteAll("S.SAV", {1});
  std::filesystem::create_directory_symlink("game", "linked");
  std::filesystem::create_symlink("S.SAV", "L.SAV");
  // Without the FIFO its case would meet a missing name instead, so a failure here ends the test.
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  const std::string here = dir.path().string();
  // Control characters in a refused name are expected as three-digit octal escapes: ESC, 0x1b, as
  // \033 and the newline, 10, as \012.
  const struct {
    std::vector<std::string> args;
    CommandLine expected;
  } cases[] = {
      {{"linked"}, StartPlace{StartPlace::Kind::GameFolder, here + "/game"}},
      {{"linked/SAVEGAME/GAME1.SAV"}, StartPlace{StartPlace::Kind::SaveFile, here + "/game/SAVEGAME/GAME1.SAV"}},
      {{"L.SAV"}, StartPlace{StartPlace::Kind::SaveFile, here + "/L.SAV"}},  // the link's own name, as the chooser lists it
      {{""}, Wrong("cannot access '': No such file or directory")},
      {{"S.SAV/"}, Wrong("cannot access 'S.SAV/': Not a directory")},
      {{"*"}, Wrong("cannot access '*': No such file or directory")},
      {{"\x1b[2J\n"}, Wrong("cannot access '\\033[2J\\012': No such file or directory")},
      {{"fifo"}, Wrong("'fifo' is neither a folder nor an ordinary file")},
  };
  for (const auto& c : cases) {
    // Reads the first argument, so each case needs at least one, even if it is the empty string.
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(ReadCommandLine(c.args, "9.8.7"), c.expected);
  }
}

}  // namespace
}  // namespace faithedit

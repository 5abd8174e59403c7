#include "driver/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "support/test_support.h"

namespace faithedit {

void PrintTo(const CommandLine& line, std::ostream* out) {
  if (const auto* start = std::get_if<StartPlace>(&line)) {
    *out << (start->kind == StartPlace::Kind::GameFolder ? "game folder " : "save file ") << start->path;
    return;
  }
  const auto& exit = std::get<CommandLineExit>(line);
  *out << "exit " << exit.status << " after, on " << (exit.stream == CommandLineExit::Stream::Out ? "stdout" : "stderr")
       << ":\n"
       << exit.text;
}

namespace {

using testing::TempDir;

constexpr const char* kVersion = "9.8.7";
constexpr const char* kUsage = "Usage: faithedit [OPTION]... [GAME_FOLDER | SAVE_FILE]\n";

CommandLine Read(std::vector<std::string> args) { return ReadCommandLine(args, kVersion); }

std::string Help() {
  const CommandLine help = Read({"--help"});
  return std::get<CommandLineExit>(help).text;
}

// The outcome of a wrong command line: the one line that says why, then the
// usage, on standard error.
CommandLine Wrong(const std::string& why) {
  return CommandLineExit{kStatusWrongCommandLine, CommandLineExit::Stream::Err,
                         "faithedit: " + why + "\n" + kUsage + "Try 'faithedit --help' for more information.\n"};
}

TEST(CommandLine, TheHelpTellsTheArgumentsAndTheOptions) {
  const std::string help = Help();
  EXPECT_TRUE(help.starts_with(kUsage)) << help;
  for (const char* part : {"GAME_FOLDER", "SAVE_FILE", "SAVEGAME", "  -h, --help ", "      --version ", "Exit status"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  EXPECT_TRUE(help.ends_with(".\n"));
}

// Each case runs in a fresh current directory that holds a game folder with
// its save, a file, a folder named "-x", links to a folder and to a file, and
// a FIFO.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    std::filesystem::create_directories("game/SAVEGAME");
    std::filesystem::create_directory("-x");
    testing::WriteAll("game/SAVEGAME/GAME1.SAV", {1});
    testing::WriteAll("S.SAV", {1});
    std::filesystem::create_directory_symlink("game", "linked");
    std::filesystem::create_symlink("S.SAV", "L.SAV");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir(old_cwd), 0); }

  char old_cwd[4096];
  TempDir dir;
  const std::string here = std::filesystem::canonical(dir.path()).string();
};

TEST_F(CommandLineTest, ArgumentsGiveTheStartOrTheExit) {
  const auto folder = [](const std::string& path) {
    return CommandLine(StartPlace{StartPlace::Kind::GameFolder, path});
  };
  const auto file = [](const std::string& path) { return CommandLine(StartPlace{StartPlace::Kind::SaveFile, path}); };
  const CommandLine help = CommandLineExit{0, CommandLineExit::Stream::Out, Help()};
  const CommandLine version = CommandLineExit{0, CommandLineExit::Stream::Out, "faithedit 9.8.7\n"};
  struct Case {
    std::vector<std::string> args;
    CommandLine expected;
  };
  const Case cases[] = {
      // Where to start.
      {{}, folder(here)},
      {{"--"}, folder(here)},
      {{"game"}, folder(here + "/game")},
      {{here + "/game/"}, folder(here + "/game")},
      {{"./game/SAVEGAME/.."}, folder(here + "/game")},
      {{"linked"}, folder(here + "/game")},
      {{"."}, folder(here)},
      {{"--", "-x"}, folder(here + "/-x")},
      {{"S.SAV"}, file(here + "/S.SAV")},
      {{"linked/SAVEGAME/GAME1.SAV"}, file(here + "/game/SAVEGAME/GAME1.SAV")},
      {{"L.SAV"}, file(here + "/L.SAV")},  // the link's own name, as the chooser lists it
      // Help and version, at once wherever they stand, by any start of
      // their names.
      {{"--help"}, help},
      {{"-h"}, help},
      {{"--he"}, help},
      {{"-hx"}, help},
      {{"missing", "--help", "--bogus"}, help},
      {{"--version"}, version},
      {{"--v"}, version},
      {{"game", "--version"}, version},
      // Wrong options.
      {{"--bogus"}, Wrong("unrecognized option '--bogus'")},
      {{"--bogus", "--help"}, Wrong("unrecognized option '--bogus'")},
      {{"--helpful"}, Wrong("unrecognized option '--helpful'")},
      {{"---"}, Wrong("unrecognized option '---'")},
      {{"--=1"}, Wrong("unrecognized option '--=1'")},
      {{"--help=yes"}, Wrong("option '--help' doesn't allow an argument")},
      {{"--vers=1"}, Wrong("option '--version' doesn't allow an argument")},
      {{"-x"}, Wrong("invalid option -- 'x'")},
      {{"-V"}, Wrong("invalid option -- 'V'")},
      {{"--", "--help"}, Wrong("cannot access '--help': No such file or directory")},
      // Wrong paths: only ever the name they are.
      {{"missing"}, Wrong("cannot access 'missing': No such file or directory")},
      {{""}, Wrong("cannot access '': No such file or directory")},
      {{"-"}, Wrong("cannot access '-': No such file or directory")},
      {{"S.SAV/"}, Wrong("cannot access 'S.SAV/': Not a directory")},
      {{"~"}, Wrong("cannot access '~': No such file or directory")},
      {{"$PWD"}, Wrong("cannot access '$PWD': No such file or directory")},
      {{"*"}, Wrong("cannot access '*': No such file or directory")},
      {{"game; true"}, Wrong("cannot access 'game; true': No such file or directory")},
      {{"\x1b[2J\n"}, Wrong("cannot access '\\033[2J\\012': No such file or directory")},
      {{"fifo"}, Wrong("'fifo' is neither a folder nor an ordinary file")},
      {{"game", "S.SAV"}, Wrong("extra operand 'S.SAV'")},
      {{"game", "--", "-x"}, Wrong("extra operand '-x'")},
  };
  for (const Case& c : cases) {
    std::string trace = "args:";
    for (const std::string& arg : c.args) trace += " [" + arg + "]";
    SCOPED_TRACE(trace);
    EXPECT_EQ(Read(c.args), c.expected);
  }
}

}  // namespace
}  // namespace faithedit

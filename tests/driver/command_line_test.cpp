/*
 * Passes argument lists to ReadCommandLine and compares each outcome whole: a place to start, a
 * command to run, or an exit with its status, stream and text. Tables pair arguments with the
 * expected outcome, and Check runs one pair under a trace of its arguments. The paths are real
 * ones in a temporary current directory that the fixture fills, because a starting path is looked
 * up while it is read; a command's files are passed on without a look.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "driver/menu_table.h"
#include "driver/screen_keys.h"
#include "support/test_support.h"

namespace faithedit {

// GoogleTest finds this printer through the namespaces of its argument's types, so it has to stand
// in faithedit and not in the unnamed namespace below. It makes a failed comparison readable.
void PrintTo(const CommandLine& line, std::ostream* out) {
  if (const auto* command = std::get_if<Command>(&line)) {
    *out << "command " << static_cast<int>(command->kind) << (command->json ? " json" : "")
         << (command->bytes ? " bytes" : "");
    for (const std::string& file : command->files) *out << " file [" << file << "]";
    for (const std::string& name : command->characters) *out << " character [" << name << "]";
    return;
  }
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
// Written out in full, not taken from the program, so a change to the usage there must be made
// here too.
constexpr const char* kUsage =
    "Usage: faithedit [OPTION]... [GAME_FOLDER | SAVE_FILE]\n"
    "  or:  faithedit show SAVE_FILE [--json] [--character NAME]... [--characters]\n"
    "  or:  faithedit diff OLD_FILE NEW_FILE [--json] [--bytes]\n"
    "  or:  faithedit backups SAVE_FILE [--json]\n";

CommandLine Read(std::vector<std::string> args) { return ReadCommandLine(args, kVersion); }

// The program's own help. Cases that expect it prove only that the same text comes out;
// TheHelpTellsTheArgumentsAndTheOptions looks at what it says. std::get throws if --help gave
// anything but an exit.
std::string Help() {
  const CommandLine help = Read({"--help"});
  return std::get<CommandLineExit>(help).text;
}

// The outcome of a wrong command line: the one line that says why, then the
// usage, on standard error.
CommandLine Wrong(const std::string& why) {
  // For example, the reason invalid option -- 'x' gives the line faithedit: invalid option -- 'x',
  // then the four usage lines and the hint to try --help.
  return CommandLineExit{kStatusWrongCommandLine, CommandLineExit::Stream::Err,
                         "faithedit: " + why + "\n" + kUsage + "Try 'faithedit --help' for more information.\n"};
}

TEST(CommandLine, TheHelpTellsTheArgumentsAndTheOptions) {
  const std::string help = Help();
  EXPECT_TRUE(help.starts_with(kUsage)) << help;
  for (const char* part : {"GAME_FOLDER", "SAVE_FILE", "SAVEGAME", "  -h, --help ", "      --version ", "Exit status",
                           "80x24", "count the bytes of a save from 0", "counts them from 1", "Quit the game first.",
                           "man faithedit"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
  // The heading before and the line break after make sure that the whole key text, laid out for a
  // width of 79, stands there in one piece.
  EXPECT_NE(help.find("\nKeys, screen by screen:\n" + KeysHelpText(79) + "\n"), std::string::npos)
      << "every screen's keys";
  EXPECT_TRUE(help.ends_with(".\n"));
  EXPECT_EQ(help.find("list-"), std::string::npos) << "the options for the terminal tests stay hidden";
}

// The terminal tests read the menu from the program: each label on a line of
// its own, top to bottom.
TEST(CommandLine, ListMenuPrintsTheLabelsOfTheMenu) {
  std::string labels;
  // Both sides come from MenuEntries, so a renamed label needs no change here; what is fixed is
  // the order, one label a line, standard output and status 0.
  for (const MenuEntry& entry : MenuEntries()) labels += std::string(entry.label) + "\n";
  EXPECT_EQ(Read({"--list-menu"}), CommandLine(CommandLineExit{0, CommandLineExit::Stream::Out, labels}));
}

// And the places on the screen they wait and look at, a name and a number a
// line.
TEST(CommandLine, ListScreenPrintsWhereTheScreenPutsItsParts) {
  EXPECT_EQ(Read({"--list-screen"}),
            CommandLine(CommandLineExit{0, CommandLineExit::Stream::Out,
                                        "rows 25\ncolumns 80\ninterior_top 2\nstatus_top 22\nmenu_row 5\nmenu_column 30\n"}));
}

// Each case runs in a fresh current directory that holds a game folder with
// its save, a file and a folder named "-x". Links and a FIFO are in
// posix_command_line_test.cpp.
class CommandLineTest : public ::testing::Test {
 protected:
  // The relative paths land in the temporary folder because dir and in_dir, as members, are set up
  // before this body runs.
  CommandLineTest() {
    std::filesystem::create_directories("game/SAVEGAME");
    std::filesystem::create_directory("-x");
    testing::WriteAll("game/SAVEGAME/GAME1.SAV", {1});
    testing::WriteAll("S.SAV", {1});
  }
  // A path in the current directory as the command line gives it: absolute,
  // with the system's separator.
  std::string Here(const std::string& path = "") const {
    return path.empty() ? dir.path().string() : dir.File(path);
  }
  static CommandLine Folder(const std::string& path) { return StartPlace{StartPlace::Kind::GameFolder, path}; }
  static CommandLine File(const std::string& path) { return StartPlace{StartPlace::Kind::SaveFile, path}; }
  // Takes the name with its quotes, as in 'missing'. The reason is asked of FileErrorText, so its
  // wording isn't repeated here.
  static CommandLine NotFound(const std::string& quoted) {
    return Wrong("cannot access " + quoted + ": " + FileErrorText(kErrorNotFound));
  }

  TempDir dir;
  // Stays below dir: members are built in the order of declaration, and this one needs dir's path.
  // It is also destroyed first.
  const testing::InFolder in_dir{dir.path()};
};

struct CommandLineCase {
  std::vector<std::string> args;
  CommandLine expected;
};

void Check(const CommandLineCase& c) {
  std::string trace = "args:";
  for (const std::string& arg : c.args) trace += " [" + arg + "]";
  SCOPED_TRACE(trace);
  EXPECT_EQ(Read(c.args), c.expected);
}

TEST_F(CommandLineTest, ArgumentsGiveTheStartOrTheExit) {
  const CommandLine help = CommandLineExit{0, CommandLineExit::Stream::Out, Help()};
  const CommandLine version = CommandLineExit{0, CommandLineExit::Stream::Out, "faithedit 9.8.7\n"};
  // Arguments are taken left to right and the first that decides wins: missing --help --bogus
  // gives the help before --bogus is reached or the path looked up, while --bogus --help is an
  // error. -hx is help for the same reason. An error names a shortened option in full, so --vers=1
  // complains about --version. After -- everything is a path, even --help. Starting paths come out
  // absolute, without dots or a slash at the end.
  const CommandLineCase cases[] = {
      // Where to start.
      {{}, Folder(Here())},
      {{"--"}, Folder(Here())},
      {{"game"}, Folder(Here("game"))},
      {{Here("game/")}, Folder(Here("game"))},
      {{"./game/SAVEGAME/.."}, Folder(Here("game"))},
      {{"."}, Folder(Here())},
      {{"--", "-x"}, Folder(Here("-x"))},
      {{"S.SAV"}, File(Here("S.SAV"))},
      {{"game/SAVEGAME/GAME1.SAV"}, File(Here("game/SAVEGAME/GAME1.SAV"))},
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
      {{"--", "--help"}, NotFound("'--help'")},
      // Wrong paths: only ever the name they are.
      {{"missing"}, NotFound("'missing'")},
      {{"-"}, NotFound("'-'")},
      {{"~"}, NotFound("'~'")},
      {{"$PWD"}, NotFound("'$PWD'")},
      {{"game; true"}, NotFound("'game; true'")},
      {{"game", "S.SAV"}, Wrong("extra operand 'S.SAV'")},
      {{"game", "--", "-x"}, Wrong("extra operand '-x'")},
  };
  for (const CommandLineCase& c : cases) Check(c);
}

// A command runs on the paths as given, which only it looks up; "--" makes
// a command's name a path again.
TEST_F(CommandLineTest, ACommandNamedFirstTakesItsFilesAndOptions) {
  using Kind = Command::Kind;
  // Files stay exactly as typed here, neither made absolute nor looked up, which is why a missing
  // one is accepted.
  const auto command = [](Kind kind, std::vector<std::string> files, bool json = false, bool bytes = false,
                          std::vector<std::string> characters = {}) {
    return CommandLine(Command{kind, std::move(files), json, bytes, std::move(characters)});
  };
  // The last member asks for every character; the list of names stays empty, as the two options
  // exclude each other.
  const auto every_character = [](bool json) {
    return CommandLine(Command{Kind::Show, {"S.SAV"}, json, false, {}, true});
  };
  // The value of --character is the next argument whatever it starts with, so --c -x asks for a
  // character named -x; --c also fits --characters, yet means --character. A command counts only
  // as the first operand and in lower case: S.SAV show has an extra operand, and Show is read as a
  // path, whose second operand is refused before the path is looked up. Options may stand before
  // the command.
  const CommandLineCase cases[] = {
      {{"show", "S.SAV"}, command(Kind::Show, {"S.SAV"})},
      {{"show", "missing"}, command(Kind::Show, {"missing"})},
      {{"show", "--json", "S.SAV", "--character", "Aldric", "--char=Mira Stone", "--c", "-x"},
       command(Kind::Show, {"S.SAV"}, true, false, {"Aldric", "Mira Stone", "-x"})},
      {{"--json", "show", "S.SAV"}, command(Kind::Show, {"S.SAV"}, true)},
      {{"show", "S.SAV", "--characters"}, every_character(false)},
      {{"show", "--json", "--characters", "S.SAV"}, every_character(true)},
      {{"diff", "A", "B", "--bytes", "--j"}, command(Kind::Diff, {"A", "B"}, true, true)},
      {{"diff", "--", "-A", "--json"}, command(Kind::Diff, {"-A", "--json"})},
      {{"backups", "S.SAV", "--json"}, command(Kind::Backups, {"S.SAV"}, true)},
      {{"show", "S.SAV", "--help"}, CommandLineExit{0, CommandLineExit::Stream::Out, Help()}},
      // Wrong command lines: operands missing, extra or in the wrong order,
      // options of another command or of none.
      {{"show"}, Wrong("missing operand after 'show'")},
      {{"diff", "A"}, Wrong("missing NEW_FILE after 'A'")},
      {{"diff"}, Wrong("missing operand after 'diff'")},
      {{"show", "A", "B"}, Wrong("extra operand 'B'")},
      {{"S.SAV", "show"}, Wrong("extra operand 'show'")},
      {{"S.SAV", "diff", "S.SAV"}, Wrong("extra operand 'diff'")},
      {{"show", "S.SAV", "--bytes"}, Wrong("option '--bytes' does not go with 'show'")},
      {{"backups", "S.SAV", "--character", "A"}, Wrong("option '--character' does not go with 'backups'")},
      {{"diff", "A", "B", "--character=A"}, Wrong("option '--character' does not go with 'diff'")},
      {{"show", "S.SAV", "--character"}, Wrong("option '--character' requires an argument")},
      {{"show", "S.SAV", "--characters", "--char", "A"}, Wrong("option '--characters' does not go with '--character'")},
      {{"show", "S.SAV", "--characters=A"}, Wrong("option '--characters' doesn't allow an argument")},
      {{"diff", "A", "B", "--characters"}, Wrong("option '--characters' does not go with 'diff'")},
      {{"show", "S.SAV", "--json=yes"}, Wrong("option '--json' doesn't allow an argument")},
      {{"--json", "S.SAV"}, Wrong("option '--json' needs a command")},
      {{"--", "show"}, NotFound("'show'")},
      {{"Show", "S.SAV"}, Wrong("extra operand 'S.SAV'")},
  };
  for (const CommandLineCase& c : cases) Check(c);
}

}  // namespace
}  // namespace faithedit

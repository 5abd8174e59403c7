/*
 * Turns the program's arguments into text to print with an exit status, a command with its files
 * and options, or the place where the editor starts. ReadCommandLine walks the arguments once and
 * collects operands, options and character names; ReadCommand or Place judges them only after the
 * walk, so options may stand before or after the operands. Options that just print, and errors in
 * an option's form, end the walk at once. Nothing is printed here: a CommandLineExit carries the
 * text, the stream and the status to the caller.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "driver/main_menu.h"
#include "driver/menu_table.h"
#include "driver/screen_keys.h"
#include "savefile/expected.h"
#include "savefile/platform.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr std::string_view kUsage =
    "Usage: faithedit [OPTION]... [GAME_FOLDER | SAVE_FILE]\n"
    "  or:  faithedit show SAVE_FILE [--json] [--character NAME]... [--characters]\n"
    "  or:  faithedit diff OLD_FILE NEW_FILE [--json] [--bytes]\n"
    "  or:  faithedit backups SAVE_FILE [--json]\n";

// Ends with the heading of the key list, so KeysHelpText must come directly after it. These lines
// are broken by hand; only the key list is wrapped to kHelpWidth.
constexpr std::string_view kHelpBeforeKeys =
    "Edit a game's save files in a full-screen text editor, in a terminal of\n"
    "80x24 or more.\n"
    "\n"
    "With no argument, lists the save files in the folder SAVEGAME of the\n"
    "current directory; with GAME_FOLDER, those in SAVEGAME under GAME_FOLDER,\n"
    "or in GAME_FOLDER itself when it is the SAVEGAME folder. SAVEGAME may be\n"
    "written in any case. With SAVE_FILE, opens that file at once; Edit New\n"
    "File then lists the files of its folder. Quit the game first.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Commands, which print and write nothing, and leave the screen as it is:\n"
    "  show           the resources, the cities of each faith and the map of\n"
    "                 SAVE_FILE; with --character NAME also that character's\n"
    "                 faith, class, experience and hit points, as Edit Unit\n"
    "                 finds them; with --characters those of every character\n"
    "                 that Edit Unit finds in the save\n"
    "  diff           what differs between OLD_FILE and NEW_FILE, field by\n"
    "                 field; --bytes lists the other bytes that differ\n"
    "  backups        the copies faithedit keeps of SAVE_FILE, newest first,\n"
    "                 and how each differs from it\n"
    "      --json     one JSON object instead of text\n"
    "Offsets in their output count the bytes of a save from 0, in hexadecimal\n"
    "in the lines of --bytes; the artifact screen's \"Offset\" counts them from 1.\n"
    "\n"
    "Keys, screen by screen:\n";

constexpr std::string_view kHelpAfterKeys =
    "\n"
    "Before its first change to a file, faithedit copies it into the folder\n"
    "faithedit-backups beside the save files' folder.\n"
    "\n"
    "Exit status: 0 if all went well, 1 after a failure, 2 for a wrong command\n"
    "line, 128+N when ended by signal N. diff, as diff(1) does: 0 when the saves\n"
    "are the same, 1 when they differ, 2 on trouble.\n"
    "\n"
    "More on every screen, and the files faithedit makes: man faithedit.\n";

// The width of the lines --help wraps.
constexpr std::size_t kHelpWidth = 79;

// ListMenu and ListScreen are left out of the help: they serve the terminal
// tests, which read the menu's labels and the places on the screen from the
// program instead of keeping a copy.
enum class Option { Help, Version, ListMenu, ListScreen, Json, Bytes, Character, Characters };

struct LongOption {
  std::string_view name;
  Option option;
  // Whether a value may follow "="; that one must be given, there or as the next argument, is
  // checked in ReadCommandLine.
  bool takes_argument = false;
};
constexpr LongOption kLongOptions[] = {{"help", Option::Help},
                                       {"version", Option::Version},
                                       {"list-menu", Option::ListMenu},
                                       {"list-screen", Option::ListScreen},
                                       {"json", Option::Json},
                                       {"bytes", Option::Bytes},
                                       {"character", Option::Character, true},
                                       {"characters", Option::Characters}};

struct CommandName {
  std::string_view name;
  Command::Kind kind;
  // How many file operands must follow the command's name, no more and no fewer.
  std::size_t files;
};
constexpr CommandName kCommands[] = {
    {"show", Command::Kind::Show, 1}, {"diff", Command::Kind::Diff, 2}, {"backups", Command::Kind::Backups, 1}};

// Where the screen's parts stand, as --list-screen tells them: the screen's
// size, the first row inside the frame and the first of the status area
// below it, the row of the main menu's first entry and the column of all.
constexpr std::pair<std::string_view, int> kScreenPlaces[] = {{"rows", layout::kRows},
                                                              {"columns", layout::kCols},
                                                              {"interior_top", layout::kInteriorTop},
                                                              {"status_top", layout::kStatusTop},
                                                              {"menu_row", MenuRow(0)},
                                                              {"menu_column", kMenuColumn}};

// An option with what was given for it.
struct GivenOption {
  const LongOption* option;
  // None when there was no "="; "--character=" gives an empty string, which counts as given.
  std::optional<std::string> argument;
};

// A name as messages show it: quoted, with control bytes as octal escapes so
// that none of them reaches the terminal.
std::string Quoted(std::string_view name) {
  std::string out = "'";
  for (const unsigned char c : name) {
    // c is unsigned so that bytes from 0x80 up are not taken for negative values below 0x20; they
    // pass unchanged, which keeps UTF-8 names whole. A line feed becomes \012, and the buffer has
    // room for the backslash, three digits and the final zero.
    if (c < 0x20 || c == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "'";
}

CommandLineExit Wrong(const std::string& why) {
  return {kStatusWrongCommandLine, CommandLineExit::Stream::Err,
          "faithedit: " + why + "\n" + std::string(kUsage) + "Try 'faithedit --help' for more information.\n"};
}

// Only for the four options that print and exit: an option that matches none of the tests reaches
// the version line.
CommandLineExit Act(Option option, std::string_view version) {
  if (option == Option::Help)
    return {0, CommandLineExit::Stream::Out,
            std::string(kUsage) + std::string(kHelpBeforeKeys) + KeysHelpText(kHelpWidth) + std::string(kHelpAfterKeys)};
  if (option == Option::ListMenu) {
    std::string labels;
    for (const MenuEntry& entry : MenuEntries()) labels += std::string(entry.label) + "\n";
    return {0, CommandLineExit::Stream::Out, labels};
  }
  if (option == Option::ListScreen) {
    std::string places;
    for (const auto& [name, at] : kScreenPlaces) places += std::string(name) + " " + std::to_string(at) + "\n";
    return {0, CommandLineExit::Stream::Out, places};
  }
  return {0, CommandLineExit::Stream::Out, "faithedit " + std::string(version) + "\n"};
}

// "--name" or "--name=value", name being the start of exactly one option's,
// or of several that all begin with the shortest of them, which it names: a
// start of both --character and --characters names --character.
Expected<GivenOption, CommandLineExit> ReadLongOption(std::string_view arg) {
  const std::string_view body = arg.substr(2);
  // Without "=", find gives npos and name is the whole body; the comparison of sizes below relies
  // on that to tell that no value was given.
  const std::string_view name = body.substr(0, body.find('='));
  const LongOption* found = nullptr;
  bool ambiguous = false;
  for (const LongOption& option : kLongOptions) {
    if (!option.name.starts_with(name)) continue;
    if (option.name == name) {
      found = &option;
      ambiguous = false;
      break;
    }
    // For "--char", character is found first and characters begins with it, so nothing is
    // ambiguous; this first test would settle it the same way if the longer name were listed
    // first. For "--list", neither list-menu nor list-screen begins the other, so the option is
    // refused.
    if (found == nullptr || found->name.starts_with(option.name)) {
      found = &option;
    } else if (!option.name.starts_with(found->name)) {
      ambiguous = true;
    }
  }
  if (found == nullptr || ambiguous) return Unexpected{Wrong("unrecognized option " + Quoted(arg))};
  if (name.size() == body.size()) return GivenOption{found, std::nullopt};
  if (!found->takes_argument)
    return Unexpected{Wrong("option " + Quoted("--" + std::string(found->name)) + " doesn't allow an argument")};
  return GivenOption{found, std::string(body.substr(name.size() + 1))};
}

// Gives the full name even when the user typed only a start of it: --by is reported as '--bytes'.
std::string OptionName(Option option) {
  for (const LongOption& o : kLongOptions)
    if (o.option == option) return "--" + std::string(o.name);
  return {};
}

// The command named by the first operand, its options checked against it.
CommandLine ReadCommand(const CommandName& name, std::vector<std::string> operands, const std::vector<Option>& options,
                        std::vector<std::string> characters) {
  const std::string named = Quoted(name.name);
  // The first operand is the command's own name, hence the + 1. "diff a" has two operands of the
  // three needed and is told that NEW_FILE is missing after 'a'; "diff" alone, that an operand is
  // missing after 'diff'.
  if (operands.size() < name.files + 1)
    return Wrong("missing " + std::string(operands.size() == name.files && name.files == 2 ? "NEW_FILE" : "operand") +
                 " after " + (operands.size() == 1 ? named : Quoted(operands.back())));
  if (operands.size() > name.files + 1) return Wrong("extra operand " + Quoted(operands[name.files + 1]));
  Command command{name.kind, {operands.begin() + 1, operands.end()}, false, false, std::move(characters)};
  for (const Option option : options) {
    // --json goes with each command, --bytes with diff alone and the two character options with
    // show alone. This waits until the walk is over because an option may come before the command
    // that decides about it.
    const bool allowed = option == Option::Json || (option == Option::Bytes && name.kind == Command::Kind::Diff) ||
                         ((option == Option::Character || option == Option::Characters) &&
                          name.kind == Command::Kind::Show);
    if (!allowed) return Wrong("option " + Quoted(OptionName(option)) + " does not go with " + named);
    command.json |= option == Option::Json;
    command.bytes |= option == Option::Bytes;
    command.every_character |= option == Option::Characters;
  }
  if (command.every_character && !command.characters.empty())
    return Wrong("option '--characters' does not go with '--character'");
  return command;
}

// Goes by what stands at path. A folder is made real as a whole, but a save keeps the last part of
// its path: "saves/a.sav" becomes the real path of "saves/" followed by "a.sav".
CommandLine Place(const std::string& path) {
  // A lambda, so that the last error is read only after a call has failed; use it directly after
  // that call, before another one can replace the error.
  const auto cannot_access = [&] {
    return Wrong("cannot access " + Quoted(path) + ": " + FileErrorText(LastFileError()));
  };
  const PathKind kind = KindOf(path);
  if (kind == PathKind::Missing) return cannot_access();
  if (kind == PathKind::Folder) {
    const std::optional<std::string> real = RealPath(path);
    if (!real) return cannot_access();
    return StartPlace{StartPlace::Kind::GameFolder, *real};
  }
  if (kind != PathKind::OrdinaryFile) return Wrong(Quoted(path) + " is neither a folder nor an ordinary file");
  // The file keeps its own name, a link included, as when the chooser lists
  // it; only its folder is made real.
  const std::size_t name_at =
      std::find_if(path.rbegin(), path.rend(), IsPathSeparator).base() - path.begin();
  // A bare name such as "a.sav" has no folder part, so the current directory stands in for it.
  const std::string folder = name_at == 0 ? "." : path.substr(0, name_at);
  const std::optional<std::string> real = RealPath(folder);
  if (!real) return cannot_access();
  const std::string name = path.substr(name_at);
  // For a file in the root the real folder is "/", which already ends in a separator; a second one
  // would be doubled.
  const bool ends_in_separator = !real->empty() && IsPathSeparator(real->back());
  return StartPlace{StartPlace::Kind::SaveFile, ends_in_separator ? *real + name : *real + kPathSeparator + name};
}

}  // namespace

// What comes first decides: "--help --bad" shows the help, "--bad --help" the error.
CommandLine ReadCommandLine(const std::vector<std::string>& args, std::string_view version) {
  std::vector<std::string> operands;
  std::vector<Option> options;
  std::vector<std::string> characters;
  bool options_ended = false;
  bool command_possible = true;  // no operand yet, and none after "--"
  // Set by the first operand alone, and only before "--": "-- show" takes show as a path, as
  // "./show" does.
  const CommandName* command = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      if (command_possible && !options_ended)
        for (const CommandName& name : kCommands)
          if (arg == name.name) command = &name;
      command_possible = false;
      operands.push_back(arg);
    } else if (arg == "--") {
      // From here on an argument that begins with "-" is an operand, so a file with such a name
      // can be given.
      options_ended = true;
    } else if (arg[1] == '-') {
      const Expected<GivenOption, CommandLineExit> read = ReadLongOption(arg);
      if (!read) return read.error();
      GivenOption given = *read;
      const Option option = given.option->option;
      if (option == Option::Help || option == Option::Version || option == Option::ListMenu ||
          option == Option::ListScreen)
        return Act(option, version);
      options.push_back(option);
      if (option != Option::Character) continue;
      if (!given.argument) {
        if (i + 1 == args.size()) return Wrong("option '--character' requires an argument");
        // Taken whatever it looks like: "--character --json" asks for a character named --json.
        // The increment keeps the loop from reading the name again as an argument.
        given.argument = args[++i];
      }
      characters.push_back(*given.argument);
    } else if (arg[1] == 'h') {
      return Act(Option::Help, version);
    } else {
      return Wrong("invalid option -- " + Quoted(arg.substr(1, 1)));
    }
  }
  if (command != nullptr) return ReadCommand(*command, std::move(operands), options, std::move(characters));
  // The options collected by the walk all belong to commands, so "--json a.sav" is refused instead
  // of opening the file with the option ignored.
  if (!options.empty()) return Wrong("option " + Quoted(OptionName(options[0])) + " needs a command");
  if (operands.empty()) return CurrentGameFolder();
  if (operands.size() > 1) return Wrong("extra operand " + Quoted(operands[1]));
  return Place(operands[0]);
}

}  // namespace faithedit

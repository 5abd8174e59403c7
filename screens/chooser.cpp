#include "screens/chooser.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "savefile/platform.h"
#include "screens/column_list.h"
#include "ui/code_page.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/key_help.h"
#include "ui/layout.h"
#include "ui/run_screen.h"

namespace faithedit {
namespace {

constexpr int kMessageColumn = 5;  // of the search and its message

constexpr std::string_view kSaveGameName = "SAVEGAME";
constexpr std::string_view kCounted = "Files";

bool SameWithoutCase(std::string_view a, std::string_view b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
}

// The ordinary files of folder that are not hidden, in the order the folder
// gives them.
std::vector<std::string> OrdinaryFilesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const FolderEntry& entry : ListFolder(folder))
    if (!entry.hidden && KindOf(folder + entry.name) == PathKind::OrdinaryFile) found.push_back(entry.name);
  return found;
}

// A folder's path without its end separator, the folder that holds it and
// its own name; the holder keeps its separator only where it is the root.
struct PathParts {
  std::string path, holder, name;
};

PathParts PartsOf(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
  const auto name = std::find_if(path.rbegin(), path.rend(), IsPathSeparator).base();
  const std::size_t at = name - path.begin();
  const bool root = at <= 1 || path[at - 2] == ':';
  return {path, path.substr(0, root ? at : at - 1), path.substr(at)};
}

std::string WhyNoFiles(const std::string& folder) {
  const PathParts parts = PartsOf(folder);
  // Without its end separator, which a file by the name would fail.
  switch (KindOf(parts.path)) {
    case PathKind::Missing:
      return "There is no " + DisplayName(parts.name) + " folder in " + DisplayName(parts.holder) + ".";
    case PathKind::OrdinaryFile:
    case PathKind::Other:
      return DisplayName(parts.path) + " is a file, not a folder.";
    case PathKind::Folder: break;
  }
  return "I could find no files in " + DisplayName(folder);
}

// The names as the screen shows them.
std::vector<std::string> Shown(const std::vector<std::string>& names) {
  std::vector<std::string> shown;
  shown.reserve(names.size());
  for (const std::string& name : names) shown.push_back(DisplayName(name));
  return shown;
}

// The entry of highlighted, or of the first name after it.
int SelectionOf(const std::vector<std::string>& names, const std::string& highlighted) {
  if (highlighted.empty()) return 0;
  const auto at = std::lower_bound(names.begin(), names.end(), highlighted);
  return std::min(static_cast<int>(at - names.begin()), std::max(0, static_cast<int>(names.size()) - 1));
}

}  // namespace

namespace chooser {

void Draw(const State& s, Grid& grid) {
  DrawFrame(grid);
  grid.Print(layout::kStatusTop, 1, "Use up, down, right, or left arrows to hilite file.");
  grid.Print(layout::kStatusTop + 1, 1, "Press <Enter> to select or <ESC> to exit.");
  grid.Print(layout::kStatusTop + 2, 1, "Press <B> to restore a backup of the highlighted file.");
  PrintKeyHelpHint(grid, layout::kStatusTop + 1);
  DrawColumnList(grid, s.shown, s.list, kCounted);
}

Outcome Press(State& s, Key key) {
  if (key.IsChar(ch::Esc)) return Outcome::Exit;
  if (s.list.Empty()) return Outcome::Stay;
  if (key.IsChar(ch::Enter)) return Outcome::Open;
  if (key.IsChar('B') || key.IsChar('b')) return Outcome::RestoreBackup;
  MoveInColumns(s.list, key);
  return Outcome::Stay;
}

}  // namespace chooser

std::string SaveGameFolderOf(const std::string& game_folder) {
  const bool ends_in_separator = !game_folder.empty() && IsPathSeparator(game_folder.back());
  const std::string prefix = ends_in_separator ? game_folder : game_folder + kPathSeparator;
  // The name as the folder lists it: a file system that ignores case would
  // also find the folder by the name written here, and then show that.
  std::vector<std::string> names;
  for (const FolderEntry& entry : ListFolder(prefix))
    if (SameWithoutCase(entry.name, kSaveGameName)) names.push_back(entry.name);
  if (names.empty() && SameWithoutCase(PartsOf(prefix).name, kSaveGameName)) return prefix;
  SortFileNames(names);
  const bool exact = std::find(names.begin(), names.end(), kSaveGameName) != names.end();
  const std::string name = exact || names.empty() ? std::string(kSaveGameName) : names.front();
  return prefix + name + kPathSeparator;
}

SaveFileList FindSaveFiles(const std::string& folder) {
  SaveFileList found{OrdinaryFilesIn(folder), {}};
  if (found.names.empty()) found.why_none = WhyNoFiles(folder);
  SortFileNames(found.names);
  return found;
}

SaveFileList ListSaveFiles(Screen& screen, const std::string& folder) {
  screen.Print(layout::kStatusTop, kMessageColumn, "Searching for files.");
  SaveFileList found = FindSaveFiles(folder);
  if (found.names.empty()) {
    screen.Print(layout::kStatusTop, kMessageColumn, found.why_none);
    PressAnyKey(screen, layout::kStatusTop + 1, kMessageColumn);
  }
  return found;
}

void SortFileNames(std::vector<std::string>& names) {
  // A std::string orders its bytes as unsigned values, a name that begins a
  // longer one first. Names that compare equal are the same bytes, so the
  // order is the same whatever the sort.
  std::sort(names.begin(), names.end());
}

std::optional<SaveChoice> ChooseSaveFile(Screen& screen, const std::vector<std::string>& names,
                                         const std::string& highlighted) {
  chooser::State state{Shown(names), ColumnList(static_cast<int>(names.size()), SelectionOf(names, highlighted))};
  const chooser::Outcome outcome = RunScreen(screen, KeysOf::Chooser, state, chooser::Draw, chooser::Press);
  if (outcome == chooser::Outcome::Exit) return std::nullopt;
  const SaveChoice::Action action =
      outcome == chooser::Outcome::Open ? SaveChoice::Action::Open : SaveChoice::Action::RestoreBackup;
  return SaveChoice{action, names[state.list.Selection()]};
}

namespace no_files {

void Draw(const State& s, Grid& grid) {
  DrawFrame(grid);
  grid.Print(layout::kStatusTop, 1, s.why_none);
  grid.Print(layout::kStatusTop + 1, 1, "Press <Enter> to look again or <ESC> to exit.");
}

Outcome Press(State&, Key key) {
  if (key.IsChar(ch::Enter)) return Outcome::LookAgain;
  if (key.IsChar(ch::Esc)) return Outcome::Exit;
  return Outcome::Stay;
}

}  // namespace no_files

bool OfferToLookAgain(Screen& screen, const std::string& why_none) {
  no_files::State state{why_none};
  return RunScreen(screen, KeysOf::ChooserWithoutFiles, state, no_files::Draw, no_files::Press) ==
         no_files::Outcome::LookAgain;
}

}  // namespace faithedit

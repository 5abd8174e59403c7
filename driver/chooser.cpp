#include "driver/chooser.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "driver/column_list.h"
#include "savefile/platform.h"
#include "ui/code_page.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/key.h"
#include "ui/layout.h"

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
  const std::size_t at = static_cast<std::size_t>(name - path.begin());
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

void DrawChooser(Screen& screen, const std::vector<std::string>& shown, int selection) {
  DrawFrame(screen);
  screen.Print(layout::kStatusTop, 1, "Use up, down, right, or left arrows to hilite file.");
  screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to select or <ESC> to exit.");
  screen.Print(layout::kStatusTop + 2, 1, "Press <B> to restore a backup of the highlighted file.");
  DrawColumnList(screen, shown, kCounted, selection);
}

// 1-based: the entry of highlighted, or of the first name after it.
int SelectionOf(const std::vector<std::string>& names, const std::string& highlighted) {
  if (highlighted.empty()) return 1;
  const auto at = std::lower_bound(names.begin(), names.end(), highlighted);
  return std::clamp(static_cast<int>(at - names.begin()) + 1, 1, std::max(1, static_cast<int>(names.size())));
}

}  // namespace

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
  const std::vector<std::string> shown = Shown(names);
  int selection = SelectionOf(names, highlighted);
  DrawChooser(screen, shown, selection);
  for (;;) {
    const Key key = BrowseColumnList(screen, shown, kCounted, selection);
    if (key.IsChar(ch::Esc)) return std::nullopt;
    if (names.empty()) continue;
    const std::string& name = names[static_cast<std::size_t>(selection - 1)];
    if (key.IsChar(ch::Enter)) return SaveChoice{SaveChoice::Action::Open, name};
    if (key.IsChar('B') || key.IsChar('b')) return SaveChoice{SaveChoice::Action::RestoreBackup, name};
  }
}

bool OfferToLookAgain(Screen& screen, const std::string& why_none) {
  DrawFrame(screen);
  screen.Print(layout::kStatusTop, 1, why_none);
  screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to look again or <ESC> to exit.");
  for (;;) {
    const Key key = screen.Poll();
    if (key.IsChar(ch::Enter)) return true;
    if (key.IsChar(ch::Esc)) return false;
  }
}

}  // namespace faithedit

#include "driver/chooser.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "savefile/platform.h"
#include "tables/tables.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/key.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr int kMessageColumn = 5;  // of the search and its message

constexpr std::string_view kSaveGameName = "SAVEGAME";

bool SameWithoutCase(std::string_view a, std::string_view b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
}

// The first kMaxSaveFiles ordinary files of folder that are not hidden, in
// the order the folder gives them.
std::vector<std::string> OrdinaryFilesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const FolderEntry& entry : ListFolder(folder)) {
    if (entry.hidden || KindOf(folder + entry.name) != PathKind::OrdinaryFile) continue;
    found.push_back(entry.name);
    if (static_cast<int>(found.size()) == kMaxSaveFiles) break;
  }
  return found;
}

// The names as the screen shows them.
std::vector<std::string> Shown(const std::vector<std::string>& names) {
  std::vector<std::string> shown;
  shown.reserve(names.size());
  for (const std::string& name : names) shown.push_back(DisplayName(name));
  return shown;
}

void DrawChooser(Screen& screen, const std::vector<std::string>& shown) {
  DrawFrame(screen);
  screen.Print(layout::kStatusTop, 1, "Use up, down, right, or left arrows to hilite file.");
  screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to select or <ESC> to exit.");
  screen.Print(layout::kStatusTop + 2, 1, "Press <B> to restore a backup of the highlighted file.");
  DrawColumnList(screen, shown);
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
  SortFileNames(names);
  const bool exact = std::find(names.begin(), names.end(), kSaveGameName) != names.end();
  const std::string name = exact || names.empty() ? std::string(kSaveGameName) : names.front();
  return prefix + name + kPathSeparator;
}

std::optional<std::vector<std::string>> ListSaveFiles(Screen& screen, const std::string& folder) {
  screen.Print(layout::kStatusTop, kMessageColumn, "Searching for files.");
  std::vector<std::string> found = OrdinaryFilesIn(folder);
  if (found.empty()) {
    screen.Print(layout::kStatusTop, kMessageColumn, "I could find no files in " + DisplayName(folder));
    PressAnyKey(screen, layout::kStatusTop + 1, kMessageColumn);
    return std::nullopt;
  }
  SortFileNames(found);
  return found;
}

void SortFileNames(std::vector<std::string>& names) {
  // Names that compare equal are the same bytes, so the order is the same
  // whatever the sort.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return TextGreater(b, a); });
}

std::optional<SaveChoice> ChooseSaveFile(Screen& screen, const std::vector<std::string>& names) {
  const std::vector<std::string> shown = Shown(names);
  DrawChooser(screen, shown);
  int selection = 1;
  for (;;) {
    const Key key = BrowseColumnList(screen, shown, selection);
    if (key.IsChar(ch::Esc)) return std::nullopt;
    if (names.empty()) continue;
    const std::string& name = names[static_cast<std::size_t>(selection - 1)];
    if (key.IsChar(ch::Enter)) return SaveChoice{SaveChoice::Action::Open, name};
    if (key.IsChar('B') || key.IsChar('b')) return SaveChoice{SaveChoice::Action::RestoreBackup, name};
  }
}

}  // namespace faithedit

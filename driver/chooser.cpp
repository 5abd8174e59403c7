#include "driver/chooser.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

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

bool IsOrdinaryFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first kMaxSaveFiles ordinary files of folder that are not hidden, in
// the order the folder gives them.
std::vector<std::string> OrdinaryFilesIn(const std::string& folder) {
  std::vector<std::string> found;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    if (!IsOrdinaryFile(folder + name)) continue;
    found.push_back(name);
    if (static_cast<int>(found.size()) == kMaxSaveFiles) break;
  }
  return found;
}

void DrawChooser(Screen& screen, const std::vector<std::string>& names) {
  DrawFrame(screen);
  screen.Print(layout::kStatusTop, 1, "Use up, down, right, or left arrows to hilite file.");
  screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to select or <ESC> to exit.");
  screen.Print(layout::kStatusTop + 2, 1, "Press <B> to restore a backup of the highlighted file.");
  DrawColumnList(screen, names);
}

}  // namespace

std::string SaveGameFolderOf(const std::string& game_folder) {
  const std::string prefix = game_folder.ends_with('/') ? game_folder : game_folder + '/';
  std::string name(kSaveGameName);
  struct stat st {};
  if (::lstat((prefix + name).c_str(), &st) != 0) {
    std::vector<std::string> others;
    if (const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(prefix.c_str()), ::closedir); dir) {
      while (const dirent* entry = ::readdir(dir.get()))
        if (SameWithoutCase(entry->d_name, kSaveGameName)) others.push_back(entry->d_name);
    }
    SortFileNames(others);
    if (!others.empty()) name = others.front();
  }
  return prefix + name + '/';
}

std::optional<std::vector<std::string>> ListSaveFiles(Screen& screen, const std::string& folder) {
  screen.Print(layout::kStatusTop, kMessageColumn, "Searching for files.");
  std::vector<std::string> found = OrdinaryFilesIn(folder);
  if (found.empty()) {
    screen.Print(layout::kStatusTop, kMessageColumn, "I could find no files in " + folder);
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
  DrawChooser(screen, names);
  int selection = 1;
  for (;;) {
    const Key key = BrowseColumnList(screen, names, selection);
    if (key.IsChar(ch::Esc)) return std::nullopt;
    if (names.empty()) continue;
    const std::string& name = names[static_cast<std::size_t>(selection - 1)];
    if (key.IsChar(ch::Enter)) return SaveChoice{SaveChoice::Action::Open, name};
    if (key.IsChar('B') || key.IsChar('b')) return SaveChoice{SaveChoice::Action::RestoreBackup, name};
  }
}

}  // namespace faithedit

#include "driver/chooser.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "tables/tables.h"
#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/key.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr int kColumnRows = 18;
constexpr int kLeftColumn = 5;
constexpr int kRightColumn = 46;
// A name in the left column is shown in at most this many columns, so that it
// never runs into the right column.
constexpr std::size_t kLeftColumnWidth = 40;
constexpr int kMessageColumn = 5;  // of the search and its message

std::string CurrentDirectory() {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return buf.c_str();
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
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

// Entry (1-based) of the list: the first kColumnRows on the left, the rest on
// the right.
void PrintEntry(Screen& screen, const std::vector<std::string>& names, int entry, Style style) {
  const std::string& name = names[static_cast<std::size_t>(entry - 1)];
  const bool left = entry <= kColumnRows;
  const int row = layout::kInteriorTop + (left ? entry : entry - kColumnRows) - 1;
  if (left) {
    screen.Print(row, kLeftColumn, name.substr(0, kLeftColumnWidth), style);
  } else {
    screen.Print(row, kRightColumn, name, style);
  }
}

void DrawChooser(Screen& screen, const std::vector<std::string>& names) {
  DrawFrame(screen);
  screen.Print(layout::kStatusTop, 1, "Use up, down, right, or left arrows to hilite file.");
  screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to select or <ESC> to exit.");
  const int count = static_cast<int>(names.size());
  for (int i = 1; i <= kColumnRows; ++i) {
    if (i <= count) PrintEntry(screen, names, i, Style::Normal);
    if (i + kColumnRows <= count) PrintEntry(screen, names, i + kColumnRows, Style::Normal);
  }
}

// The entry an arrow key moves to: up and down wrap around, right and left
// go to the other column's row or stop at the list's end.
int MoveSelection(int selection, Key key, int count) {
  if (key.IsScan(scan::Up)) return Cycle(selection, -1, count);
  if (key.IsScan(scan::Down)) return Cycle(selection, 1, count);
  if (key.IsScan(scan::Right)) return std::min(selection + kColumnRows, count);
  if (key.IsScan(scan::Left)) return std::max(selection - kColumnRows, 1);
  return selection;
}

}  // namespace

SaveFolder ListSaveFiles(Screen& screen) {
  screen.Print(layout::kStatusTop, kMessageColumn, "Searching for files.");
  SaveFolder folder{CurrentDirectory() + "/SAVEGAME/", std::nullopt};
  std::vector<std::string> found = OrdinaryFilesIn(folder.path);
  if (found.empty()) {
    screen.Print(layout::kStatusTop, kMessageColumn, "I could find no files in " + folder.path);
    PressAnyKey(screen, layout::kStatusTop + 1, kMessageColumn);
    return folder;
  }
  SortFileNames(found);
  folder.names = std::move(found);
  return folder;
}

void SortFileNames(std::vector<std::string>& names) {
  // Names that compare equal are the same bytes, so the order is the same
  // whatever the sort.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return TextGreater(b, a); });
}

std::optional<std::string> ChooseSaveFile(Screen& screen, const std::vector<std::string>& names) {
  DrawChooser(screen, names);
  const int count = static_cast<int>(names.size());
  int selection = 1;
  int previous = 1;
  for (;;) {
    if (count > 0) {
      PrintEntry(screen, names, previous, Style::Normal);
      PrintEntry(screen, names, selection, Style::Highlight);
    }
    const Key key = screen.Poll();
    previous = selection;
    if (key.IsChar(ch::Esc)) return std::nullopt;
    if (count == 0) continue;
    if (key.IsChar(ch::Enter)) return names[static_cast<std::size_t>(selection - 1)];
    selection = MoveSelection(selection, key, count);
  }
}

}  // namespace faithedit

#include "driver/chooser.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "tables/tables.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

constexpr int kColumnRows = 18;
// A name in the left column is shown in at most this many columns, so that it
// never runs into the right column.
constexpr std::size_t kLeftColumnWidth = 40;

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

void PrintEntry(Session& s, int i, bool highlighted) {
  const std::string& name = s.SaveFileList[static_cast<std::size_t>(i - 1)];
  const bool left = i <= kColumnRows;
  const int row = left ? i + 1 : i - 17;
  const int col = left ? 5 : 46;
  const std::string shown = left ? name.substr(0, kLeftColumnWidth) : name;
  if (highlighted) {
    PrintHighlighted(s, row, col, shown);
  } else {
    PrintAt(s, row, col, shown);
  }
}

}  // namespace

bool ListSaveFiles(Session& s) {
  PrintAt(s, 22, 5, "Searching for files.");
  s.SaveFolderPath = CurrentDirectory() + "/SAVEGAME/";
  std::vector<std::string> found;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(s.SaveFolderPath.c_str()), ::closedir);
  if (dir) {
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name.empty() || name[0] == '.') continue;
      if (!IsOrdinaryFile(s.SaveFolderPath + name)) continue;
      found.push_back(name);
      if (static_cast<int>(found.size()) == kMaxSaveFiles) break;
    }
  }
  if (found.empty()) {
    PrintAt(s, 22, 5, "I could find no files in " + s.SaveFolderPath);
    PressAnyKey(s, 23, 5);
    return false;
  }
  s.SaveFileList = std::move(found);
  s.SaveFileCount = static_cast<std::int16_t>(s.SaveFileList.size());
  SortFileNames(s);
  return true;
}

void SortFileNames(Session& s) {
  auto& list = s.SaveFileList;
  const int count = s.SaveFileCount;
  for (int i = 1; i <= count - 1; ++i)
    for (int j = 1; j <= count - i; ++j)
      if (TextGreater(list[static_cast<std::size_t>(j - 1)], list[static_cast<std::size_t>(j)]))
        std::swap(list[static_cast<std::size_t>(j - 1)], list[static_cast<std::size_t>(j)]);
}

std::optional<std::string> ChooseSaveFile(Session& s) {
  s.StatusFlag = 0;
  DrawFrame(s);
  PrintAt(s, 22, 1, "Use up, down, right, or left arrows to hilite file.");
  PrintAt(s, 23, 1, "Press <Enter> to select or <ESC> to exit.");
  const int count = s.SaveFileCount;
  for (int i = 1; i <= kColumnRows; ++i) {
    if (i <= count) PrintEntry(s, i, false);
    if (i + kColumnRows <= count) PrintEntry(s, i + kColumnRows, false);
  }
  int selection = 1;
  int previous = 1;
  for (;;) {
    if (count > 0) {
      PrintEntry(s, previous, false);
      PrintEntry(s, selection, true);
    }
    const Key key = PollKey(s);
    previous = selection;
    if (key.IsChar(ch::Esc)) {
      s.StatusFlag = 1;
      return std::nullopt;
    }
    if (count == 0) continue;
    if (key.IsChar(ch::Enter)) return s.SaveFileList[static_cast<std::size_t>(selection - 1)];
    if (key.IsScan(scan::Up)) {
      selection = selection - 1 < 1 ? count : selection - 1;
    } else if (key.IsScan(scan::Down)) {
      selection = selection + 1 > count ? 1 : selection + 1;
    } else if (key.IsScan(scan::Right)) {
      selection = std::min(selection + kColumnRows, count);
    } else if (key.IsScan(scan::Left)) {
      selection = std::max(selection - kColumnRows, 1);
    }
  }
}

}  // namespace faithedit

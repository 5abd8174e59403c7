#include "driver/backups_screen.h"

#include <algorithm>
#include <string>

#include "driver/column_list.h"
#include "ui/frame.h"
#include "ui/key.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

std::string EntryOf(const BackupCopy& copy) { return copy.TakenAt() + "  " + std::to_string(copy.size) + " bytes"; }

constexpr std::string_view kCounted = "Backups";

void DrawBackups(Screen& screen, std::string_view save_name, const std::vector<std::string>& entries, int selection) {
  DrawFrame(screen);
  if (entries.empty()) {
    screen.Print(layout::kInteriorTop, kColumnListLeft, "There are no backups of " + std::string(save_name) + ".");
    screen.Print(layout::kStatusTop, 1, "Press <ESC> to go back.");
    return;
  }
  screen.Print(layout::kStatusTop, 1,
               "Use up, down, right, or left arrows to hilite a backup of " + std::string(save_name) + ".");
  screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to restore it or <ESC> to go back.");
  screen.Print(layout::kStatusTop + 2, 1, "The newest backup is listed first.");
  DrawColumnList(screen, entries, kCounted, selection);
}

}  // namespace

std::optional<std::size_t> ChooseBackup(Screen& screen, std::string_view save_name,
                                        const std::vector<BackupCopy>& copies, int selection) {
  std::vector<std::string> entries;
  entries.reserve(copies.size());
  for (const BackupCopy& copy : copies) entries.push_back(EntryOf(copy));
  selection = std::clamp(selection, 1, std::max(1, static_cast<int>(entries.size())));
  DrawBackups(screen, save_name, entries, selection);
  for (;;) {
    const Key key = BrowseColumnList(screen, entries, kCounted, selection);
    if (key.IsChar(ch::Esc)) return std::nullopt;
    if (!entries.empty() && key.IsChar(ch::Enter)) return static_cast<std::size_t>(selection - 1);
  }
}

}  // namespace faithedit

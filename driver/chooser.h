#pragma once
// Finding the save files in a game's SAVEGAME folder and letting the user
// pick one.
#include <optional>
#include <string>
#include <vector>

#include "driver/column_list.h"
#include "ui/screen.h"

namespace faithedit {

inline constexpr int kMaxSaveFiles = kColumnListCapacity;

// What the user chose to do with the highlighted file.
struct SaveChoice {
  enum class Action { Open, RestoreBackup };
  Action action;
  std::string name;
  friend bool operator==(const SaveChoice&, const SaveChoice&) = default;
};

// The SAVEGAME folder of game_folder, ending in a separator: SAVEGAME when
// that name is there, else the entry named so in another case that comes
// first by the names' bytes, else SAVEGAME all the same, so that its absence
// is told under the usual name.
std::string SaveGameFolderOf(const std::string& game_folder);
// At most kMaxSaveFiles ordinary files of folder (ending in a separator),
// sorted. When it holds none (or cannot be read), says so, waits for a key and
// gives none.
std::optional<std::vector<std::string>> ListSaveFiles(Screen& screen, const std::string& folder);
// Sorts by the names' bytes as unsigned values.
void SortFileNames(std::vector<std::string>& names);
// The file chosen with Enter to open it, or with B to restore one of its
// backups; none after Esc. An empty list takes only Esc.
std::optional<SaveChoice> ChooseSaveFile(Screen& screen, const std::vector<std::string>& names);

}  // namespace faithedit

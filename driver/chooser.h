#pragma once
// Finding the save files in SAVEGAME under the current directory and letting
// the user pick one.
#include <optional>
#include <string>
#include <vector>

#include "driver/column_list.h"
#include "ui/screen.h"

namespace faithedit {

inline constexpr int kMaxSaveFiles = kColumnListCapacity;

// What a look into the SAVEGAME folder found.
struct SaveFolder {
  std::string path;  // ending in a separator
  // At most kMaxSaveFiles ordinary files, sorted; none when the folder holds
  // none (or cannot be read).
  std::optional<std::vector<std::string>> names;
};

// What the user chose to do with the highlighted file.
struct SaveChoice {
  enum class Action { Open, RestoreBackup };
  Action action;
  std::string name;
  friend bool operator==(const SaveChoice&, const SaveChoice&) = default;
};

// Looks into the folder; when it holds no files, says so and waits for a key.
SaveFolder ListSaveFiles(Screen& screen);
// Sorts by the names' bytes as unsigned values.
void SortFileNames(std::vector<std::string>& names);
// The file chosen with Enter to open it, or with B to restore one of its
// backups; none after Esc. An empty list takes only Esc.
std::optional<SaveChoice> ChooseSaveFile(Screen& screen, const std::vector<std::string>& names);

}  // namespace faithedit

#pragma once
// Finding the save files in SAVEGAME under the current directory and letting
// the user pick one.
#include <optional>
#include <string>
#include <vector>

#include "ui/screen.h"

namespace faithedit {

inline constexpr int kMaxSaveFiles = 36;

// What a look into the SAVEGAME folder found.
struct SaveFolder {
  std::string path;  // ending in a separator
  // At most kMaxSaveFiles ordinary files, sorted; none when the folder holds
  // none (or cannot be read).
  std::optional<std::vector<std::string>> names;
};

// Looks into the folder; when it holds no files, says so and waits for a key.
SaveFolder ListSaveFiles(Screen& screen);
// Sorts by the names' bytes as unsigned values.
void SortFileNames(std::vector<std::string>& names);
// The name chosen with Enter; none after Esc. An empty list takes only Esc.
std::optional<std::string> ChooseSaveFile(Screen& screen, const std::vector<std::string>& names);

}  // namespace faithedit

#pragma once
// The backups of one save file, for the user to pick the copy to restore.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "savefile/backups.h"
#include "ui/screen.h"

namespace faithedit {

// The copies as ListBackups gives them, newest first, each with the time it
// was taken and its size, in the chooser's two columns and pages, from entry
// selection (1-based) on. The index of the copy chosen with Enter; none after Esc. No
// copies take only Esc.
std::optional<std::size_t> ChooseBackup(Screen& screen, std::string_view save_name,
                                        const std::vector<BackupCopy>& copies, int selection = 1);

}  // namespace faithedit

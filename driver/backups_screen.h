#pragma once
// The backups of one save file, for the user to pick the copy to restore.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/differences_screen.h"
#include "savefile/backups.h"
#include "ui/screen.h"

namespace faithedit {

// How restoring a copy would change the current save: one line, and the
// whole list for the D key (empty when the line says all there is).
struct CopyDifference {
  std::string summary;
  std::vector<DifferenceRow> rows;
};
// The difference of the copy at an index of the list, worked out when the
// highlight first comes to it.
using CopyDifferences = std::function<const CopyDifference&(std::size_t)>;

// The copies as ListBackups gives them, newest first, each with the time it
// was taken and its size, in the chooser's two columns and pages, from entry
// selection (1-based) on; the status rows tell what restoring the highlighted
// one would change, and D lists it whole. The index of the copy chosen with
// Enter; none after Esc. No copies take only Esc.
std::optional<std::size_t> ChooseBackup(Screen& screen, std::string_view save_name,
                                        const std::vector<BackupCopy>& copies, const CopyDifferences& differences,
                                        int selection = 1);

}  // namespace faithedit

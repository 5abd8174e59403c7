#pragma once
// The backups of one save file, for the user to pick the copy to restore.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "savefile/backups.h"
#include "screens/differences_screen.h"
#include "ui/grid.h"
#include "ui/key.h"
#include "ui/paged_list.h"
#include "ui/screen.h"

namespace faithedit {

// How restoring a copy would change the current save: one line, and the
// whole list for the D key (empty when the line says all there is); and the
// line that the question before the restore shows, field by field.
struct CopyDifference {
  std::string summary;
  std::vector<DifferenceRow> rows;
  std::string change;
};
// The difference of each copy of the list, worked out when the highlight
// first comes to it.
class CopyDifferences {
 public:
  virtual ~CopyDifferences() = default;
  virtual const CopyDifference& Of(std::size_t copy) = 0;
  // Whether Of(copy) is worked out already: the highlight is painted before
  // the work, which reads the save and the copy whole.
  virtual bool Known(std::size_t copy) const = 0;
};

namespace backups_screen {

enum class Outcome { Stay, Restore, ListDifferences, Back };

// The copies as the list shows them, each with the time it was taken and its
// size; the status rows tell what restoring the highlighted one would change,
// and the interior's last row what the highlighted one is when it is marked.
struct State {
  std::string_view save_name;
  std::vector<std::string> entries;
  std::vector<CopyMark> marks;
  CopyDifferences* differences;
  PagedList list;
  // The copy highlighted before the last move, whose line stands until the
  // highlighted one's is worked out.
  int left = 0;
};

void Draw(const State& state, Grid& grid);
// The arrows move the highlight as in the chooser; Enter restores the
// highlighted copy, D or d lists what it changes, Esc goes back. No copies
// take only Esc.
Outcome Press(State& state, Key key);

}  // namespace backups_screen

// The copies as ListBackups gives them, newest first, in the chooser's two
// columns and pages, from the copy at index selection on; D lists the
// highlighted one's difference whole. The index of the copy chosen with
// Enter; none after Esc.
std::optional<std::size_t> ChooseBackup(Screen& screen, std::string_view save_name,
                                        const std::vector<BackupCopy>& copies, CopyDifferences& differences,
                                        int selection = 0);

}  // namespace faithedit

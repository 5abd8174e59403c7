#include "driver/file_check.h"

#include <string>
#include <string_view>

#include "editors/scan_painter.h"
#include "savefile/structure_check.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr int kFoundRow = layout::kStatusTop + 1;
// The map is found by its place alone; its line is shown at once, as the
// searches that follow may take a while.
constexpr std::string_view kMapTag = "LS_MAP";
// The last search starts on an emptied status area.
constexpr std::string_view kLastTag = "LS_REG";

class CheckProgress : public ScanPainter {
 public:
  using ScanPainter::ScanPainter;

  void Searching(std::string_view what) override {
    if (what == kLastTag) ClearStatusArea(screen().grid());
    screen().Print(layout::kProgressRow, 1, std::string(layout::kCols - 1, ' '));
    ScanPainter::Searching(what);
  }
  void Found(std::string_view what) override {
    screen().Print(kFoundRow, 1, std::string(what) + " found.");
    if (what == kMapTag) screen().Refresh();
  }
};

void ShowFault(Screen& screen, StructureFault fault) {
  switch (fault) {
    case StructureFault::NoMap:
      screen.Print(kFoundRow, 1, "Map could not be found.");
      PressAnyKey(screen, kFoundRow + 1, 1);
      return;
    case StructureFault::NoSections:
      Notice(screen, "File does not have correct structure.");
      return;
  }
}

}  // namespace

std::optional<RecordIndex> CheckFileStructure(Screen& screen, SaveFile& file) {
  ClearStatusArea(screen.grid());
  screen.Print(layout::kStatusTop, 1, "Checking File Structure.");
  CheckProgress progress(screen);
  const StructureCheck check = CheckStructure(file, progress);
  if (check) return *check;
  ShowFault(screen, check.error());
  return std::nullopt;
}

}  // namespace faithedit

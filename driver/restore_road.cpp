#include "driver/restore_road.h"

#include <functional>
#include <optional>
#include <vector>

#include "driver/checked_save.h"
#include "driver/file_check.h"
#include "driver/open_save.h"
#include "driver/report.h"
#include "editors/difference_text.h"
#include "editors/scan_painter.h"
#include "savefile/backups.h"
#include "savefile/platform.h"
#include "savefile/restore.h"
#include "screens/backups_screen.h"
#include "ui/code_page.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

// The copy's bytes into the open save, once the copy passed the structure
// check the save would have to pass. True when they are on disk.
bool RestoreInto(App& app, const std::string& name, const BackupCopy& copy) {
  SaveFile source;
  source.SetCalls(app.file.calls());
  if (const Expected<> opened = source.Open(copy.path, Access::ReadOnly); !opened) {
    Notice(app.screen, "Cannot open the copy of " + copy.TakenAt() + ".", opened.error());
    return false;
  }
  try {
    if (!CheckFileStructure(app.screen, source)) return false;
  } catch (const FileError& e) {
    Notice(app.screen, "Cannot read the copy: " + e.Reason(), "The save file was not changed.");
    return false;
  }
  if (!RunChange(app.screen, DisplayName(name), [&] { RestoreFromCopy(app.file, *app.net, source); })) return false;
  const std::string restored = DisplayName(name) + " was restored.";
  if (app.net->VisitCopy().empty()) {
    Notice(app.screen, restored);
    return true;
  }
  // The copy's name, with its mark, is longer than the one row left below
  // the key prompt; the mark finds it in the list.
  ClearStatusArea(app.screen.grid());
  app.screen.Print(layout::kStatusTop, 1, restored);
  app.screen.Print(layout::kStatusTop + 2, 1, "The save as it was is kept as the copy marked (before restore).");
  PressAnyKey(app.screen, layout::kStatusTop + 1, 1);
  return true;
}

bool Restore(App& app, const std::string& name, const BackupCopy& copy) {
  if (!OpenUnderNet(app, name)) return false;
  const bool restored = RestoreInto(app, name, copy);
  app.file.Close();
  return restored;
}

// The copies of the save called name in the save folder, wherever that is
// reached from.
std::vector<BackupCopy> CopiesOf(const App& app, const std::string& name) {
  const SaveHome home = HomeOf(app.save_folder + name);
  return ListBackups(home.place.folder, home.name);
}

// What restoring each copy would change in the current save, worked out
// when the list first highlights it. The save is opened for reading when the
// first is asked for, and closed with this, before any restore. A quit
// signal ends the structure checks of a save or a copy of any length.
class RestoreDifferences : public CopyDifferences {
 public:
  RestoreDifferences(App& app, const std::string& name, const std::vector<BackupCopy>& copies)
      : tables_(app.tables), path_(app.save_folder + name), copies_(copies), known_(copies.size()),
        quit_watch_(app.screen) {}

  const CopyDifference& Of(std::size_t copy) override {
    std::optional<CopyDifference>& known = known_[copy];
    if (!known) known = WorkOut(copies_[copy]);
    return *known;
  }
  bool Known(std::size_t copy) const override { return known_[copy].has_value(); }

 private:
  CopyDifference WorkOut(const BackupCopy& copy) {
    // A line that tells all there is, before the question too.
    const auto told = [](const std::string& line) { return CopyDifference{line, {}, line}; };
    if (!opened_) opened_ = save_.Open(path_, quit_watch_);
    if (!*opened_) {
      const ReadTrouble& trouble = opened_->error();
      return told(trouble.kind == ReadTrouble::Kind::CannotRead ? "The current save cannot be read: " + trouble.reason
                                                                : "The current save is not a save: " + trouble.reason);
    }
    const Expected<SaveComparison> compared = CompareWithCopy(save_, copy.path, tables_, quit_watch_);
    if (!compared) return told("This copy " + compared.error());
    const SaveComparison& comparison = *compared;
    if (!comparison.same_layout) return told("The saves have different layouts.");
    const std::string change = ChangeLine(comparison, tables_, layout::kCols - 1);
    if (comparison.Same()) return {"This copy is the same as the current save.", {}, change};
    CopyDifference difference{SubjectList("Restoring undoes: ", Subjects(comparison, tables_), layout::kCols - 1), {},
                              change};
    for (const FieldDifference& field : comparison.fields) {
      const DifferenceText text = Describe(field, tables_);
      difference.rows.push_back({text.field, text.old_value, text.new_value});
    }
    if (comparison.other_byte_count > 0)
      difference.rows.push_back({OtherBytesLine(comparison.other_byte_count), "", ""});
    return difference;
  }

  const Tables& tables_;
  std::string path_;
  const std::vector<BackupCopy>& copies_;
  std::vector<std::optional<CopyDifference>> known_;
  QuitWatch quit_watch_;
  CheckedSave save_;
  // Once the save was opened for the first copy asked for.
  std::optional<Expected<void, ReadTrouble>> opened_;
};

}  // namespace

void RestoreRoad(App& app, const std::string& name) {
  std::vector<BackupCopy> copies = CopiesOf(app, name);
  int selection = 0;
  for (;;) {
    std::optional<std::size_t> chosen;
    std::string change;
    {
      RestoreDifferences differences(app, name, copies);
      chosen = ChooseBackup(app.screen, DisplayName(name), copies, differences, selection);
      // Worked out already, when the list highlighted it.
      if (chosen) change = differences.Of(*chosen).change;
    }
    if (!chosen) return;
    const BackupCopy& copy = copies[*chosen];
    selection = static_cast<int>(*chosen);
    if (!Confirm(app.screen, "Restore " + DisplayName(name) + " from the copy of " + copy.TakenAt() + "? (Y/N)",
                 change))
      continue;
    if (Restore(app, name, copy)) return;
    // A restore that failed may have left a new copy of the save.
    copies = CopiesOf(app, name);
    selection = 0;
  }
}

}  // namespace faithedit

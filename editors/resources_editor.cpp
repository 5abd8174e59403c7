#include "editors/resources_editor.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "savefile/records/counters.h"
#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/number_field.h"

namespace faithedit {
namespace {

constexpr int kLabelColumn = 30;
constexpr int kFirstCounterRow = 5;
constexpr int kCounterColumn = 50;
constexpr int kFieldColumn = 45;
constexpr int kFieldWidth = 5;
constexpr std::int32_t kCounterMaximum = 32000;

constexpr const char* kLabels[kCounterCount + 1] = {"", "Ale:", "Fame:", "Gold:", "Crystals:"};

int CounterRow(int i) { return kFirstCounterRow - 1 + i; }

// Asks on a cleared status area, below line (which may be empty), whether the
// name is one of the user's characters.
bool ConfirmName(Screen& screen, std::string_view line, const std::string& name) {
  ClearStatusArea(screen);
  screen.Print(layout::kStatusTop, 1, line);
  screen.Print(layout::kStatusTop + 1, 1, "Is " + name + " one of your characters? (Y/N)");
  return AskYesNo(screen);
}

// The offset of the name the counters hang on, or none after the user has been
// told that it cannot be found.
MaybeOffset LocateResourceName(Screen& screen, SaveFile& file, const RecordIndex& index) {
  if (!index.plr_tag || !index.reg_tag) {
    Notice(screen, "Unable to find resources.");
    return std::nullopt;
  }
  const Offset last = *index.reg_tag;

  const NameRun first = ScanName(file, FirstNameScanOffset(*index.plr_tag), last);
  if (first.text.size() < 2) {
    Notice(screen, "Unable to find resources.");
    return std::nullopt;
  }
  if (HasCounterRecord(file, first.start)) return first.start;

  const NameRun second = ScanName(file, first.End(), last);
  if (HasCounterRecord(file, second.start)) return second.start;
  if (ConfirmName(screen, "Cannot find resources by first method.", second.text)) return second.start;

  // A run cut off by the tag is no whole name, so it is not offered.
  const NameRun third = ScanName(file, second.End(), last);
  if (third.ended_by_byte && ConfirmName(screen, "", third.text)) return third.start;
  Notice(screen, "Cannot find resources.");
  return std::nullopt;
}

void PrintCounterTexts(Screen& screen, std::string_view save_path) {
  screen.Print(2, layout::kInteriorLeft, "Editing " + std::string(save_path));
  for (int i = 1; i <= kCounterCount; ++i) screen.Print(CounterRow(i), kLabelColumn, kLabels[i]);
  screen.Print(layout::kStatusTop, 1, "Use up or down arrows to select field.");
  screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to save or <ESC> to exit.");
  screen.Print(layout::kStatusTop + 2, 1, "Numbers over 9999 do not always display properly.");
}

// The counters to save, or none after Esc.
std::optional<Counters> EditCounters(Screen& screen, Counters counters) {
  int field = 1;
  for (;;) {
    // A negative counter takes a sixth column; blanking the whole cell keeps
    // its minus from standing beside a later value or the field being typed,
    // which gives back what it covered when it narrows.
    for (int i = 1; i <= kCounterCount; ++i) {
      BlankNumberCell(screen, CounterRow(i), kCounterColumn);
      PrintIntegerRight(screen, CounterRow(i), kCounterColumn, counters[static_cast<std::size_t>(i)]);
    }
    BlankNumberCell(screen, CounterRow(field), kCounterColumn);
    const FieldExit exit = EditIntegerField(screen, CounterRow(field), kFieldColumn,
                                            counters[static_cast<std::size_t>(field)], 0, kCounterMaximum, kFieldWidth);
    // Save is tested before the cancel: after an Esc that was answered with a
    // crossed bound, Enter still leads to the question, with the field's old
    // value.
    if (ExitKey(exit) == FieldExit::Save) return counters;
    if (IsCancelled(exit)) return std::nullopt;
    if (exit == FieldExit::Up) field = Cycle(field, -1, kCounterCount);
    if (exit == FieldExit::Down) field = Cycle(field, 1, kCounterCount);
  }
}

}  // namespace

bool EditResources(Screen& screen, SaveFile& file, const RecordIndex& index, std::string_view save_path) {
  const MaybeOffset name = LocateResourceName(screen, file, index);
  if (!name) return false;
  DrawFrame(screen);
  const Counters read = ReadCounters(file, *name);
  PrintCounterTexts(screen, save_path);
  const std::optional<Counters> counters = EditCounters(screen, read);
  if (!counters || !Confirm(screen, "Do you want to save changes? (Y/N)")) return false;
  WriteCounters(file, *name, *counters);
  return true;
}

}  // namespace faithedit

#include "editors/resources_editor.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "savefile/records/counters.h"
#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/number_field.h"
#include "ui/step.h"

namespace faithedit {
namespace {

constexpr int kLabelColumn = 30;
constexpr int kFirstCounterRow = 5;
constexpr int kCounterColumn = 50;
constexpr int kFieldColumn = 45;
constexpr int kFieldWidth = 5;
constexpr std::int32_t kCounterMaximum = 32000;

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

struct State {
  std::string_view save_path;
  Counters counters;
  int field = 1;  // the counter being edited
};

// The counter being edited is left to its field editor, which shows it.
void Draw(Screen& screen, const State& s) {
  DrawFrame(screen);
  screen.Print(2, layout::kInteriorLeft, "Editing " + std::string(s.save_path));
  for (int i = 1; i <= kCounterCount; ++i) {
    screen.Print(CounterRow(i), kLabelColumn, std::string(kCounterNames[static_cast<std::size_t>(i - 1)]) + ":");
    if (i != s.field) PrintIntegerRight(screen, CounterRow(i), kCounterColumn, s.counters[i - 1]);
  }
  screen.Print(layout::kStatusTop, 1, "Use up or down arrows to select field.");
  screen.Print(layout::kStatusTop + 1, 1, "Press <Enter> to save or <ESC> to exit.");
  screen.Print(layout::kStatusTop + 2, 1, "Numbers over 9999 do not always display properly.");
}

FieldExit EditField(Screen& screen, State& s) {
  return EditIntegerField(screen, CounterRow(s.field), kFieldColumn, s.counters[s.field - 1], 0, kCounterMaximum,
                          kFieldWidth);
}

// How the field was left. After an Esc that a crossed bound kept in the
// field, Enter still leads to the question, with the field's old value.
Step Take(State& s, FieldExit exit) {
  if (exit.key == FieldKey::Save) return Step::Accept;
  if (exit.esc_pressed) return Step::Cancel;
  if (exit.key == FieldKey::Up) s.field = Cycle(s.field, -1, kCounterCount);
  if (exit.key == FieldKey::Down) s.field = Cycle(s.field, 1, kCounterCount);
  return Step::Stay;
}

}  // namespace

Written EditResources(Screen& screen, SaveFile& file, const RecordIndex& index, std::string_view save_path) {
  const MaybeOffset name = LocateResourceName(screen, file, index);
  if (!name) return Written::Nothing;
  State state{save_path, ReadCounters(file, *name)};
  Step step = Step::Stay;
  while (step == Step::Stay) {
    Draw(screen, state);
    step = Take(state, EditField(screen, state));
  }
  if (step == Step::Cancel || !Confirm(screen, "Do you want to save changes? (Y/N)")) return Written::Nothing;
  WriteCounters(file, *name, state.counters);
  return Written::Saved;
}

}  // namespace faithedit

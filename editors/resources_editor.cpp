#include "editors/resources_editor.h"

#include <string>

#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr KeyUse kKeyUses[] = {
    {"{Up}, {Down}", "move between Ale, Fame, Gold and Crystals"},
    {"{Enter}, {S}, {s}", "ask whether to save"},
    {"{Esc}", "leave without saving"},
    kShowKeys,
};

}  // namespace

constexpr EditorKeys kResourcesKeys = {kKeyUses, true};

namespace {

constexpr int kLabelColumn = 30;
constexpr int kFirstCounterRow = 5;
constexpr int kCounterColumn = 50;
constexpr int kFieldColumn = 45;
constexpr int kFieldWidth = 5;
constexpr std::int32_t kCounterMaximum = 32000;

int CounterRow(int i) { return kFirstCounterRow + i; }

NumberField FieldOf(const resources_editor::State& s) {
  return NumberField({CounterRow(s.selected), kFieldColumn, kFieldWidth, 0, kCounterMaximum},
                     s.counters[s.selected]);
}

// Asks on a cleared status area, below line (which may be empty), whether the
// name is one of the user's characters.
bool ConfirmName(Screen& screen, std::string_view line, const std::string& name) {
  ClearStatusArea(screen.grid());
  screen.Print(layout::kStatusTop, 1, line);
  screen.Print(layout::kStatusTop + 1, 1, "Is " + name + " one of your characters? (Y/N)");
  return AskYesNo(screen);
}

// The offset of the name the counters hang on, or none after the user has been
// told that it cannot be found. Without a name whose bytes say so, the user
// is asked about the second name and then a third.
MaybeOffset LocateResourceName(Screen& screen, SaveFile& file, const RecordIndex& index) {
  if (const MaybeOffset checked = FindCheckedCounterName(file, index)) return checked;
  const NameRun first =
      index.plr_tag && index.reg_tag ? ScanName(file, FirstNameScanOffset(*index.plr_tag), *index.reg_tag) : NameRun{};
  if (first.text.size() < 2) {
    Notice(screen, "Unable to find resources.");
    return std::nullopt;
  }
  const Offset last = *index.reg_tag;
  const NameRun second = ScanName(file, first.End(), last);
  if (ConfirmName(screen, "Cannot find resources by first method.", second.text)) return second.start;

  // A run cut off by the tag is no whole name, so it is not offered.
  const NameRun third = ScanName(file, second.End(), last);
  if (third.ended_by_byte && ConfirmName(screen, "", third.text)) return third.start;
  Notice(screen, "Cannot find resources.");
  return std::nullopt;
}

}  // namespace

namespace resources_editor {

State::State(std::string_view path, const Counters& values) : save_path(path), counters(values), field(FieldOf(*this)) {}

void Draw(const State& s, Grid& grid) {
  DrawFrame(grid);
  grid.Print(2, layout::kInteriorLeft, "Editing " + std::string(s.save_path));
  for (int i = 0; i < kCounterCount; ++i) {
    grid.Print(CounterRow(i), kLabelColumn, std::string(kCounterNames[i]) + ":");
    if (!s.field || i != s.selected) PrintRight(grid, CounterRow(i), kCounterColumn, s.counters[i]);
  }
  grid.Print(layout::kStatusTop, 1, "Use up or down arrows to select field.");
  grid.Print(layout::kStatusTop + 1, 1, "Press <Enter> to save or <ESC> to exit.");
  grid.Print(layout::kStatusTop + 2, 1, "Numbers over 9999 do not always display properly.");
  if (s.field) s.field->Draw(grid);
}

// After an Esc that a crossed bound kept in the field, Enter still leads to
// the question, with the field's old value.
EditOutcome Press(State& s, Key key) {
  const std::optional<FieldExit> exit = s.field->Press(key);
  if (!exit) return EditOutcome::Stay;
  s.counters[s.selected] = static_cast<std::int16_t>(s.field->Value());
  EditOutcome outcome = EditOutcome::Stay;
  if (exit->key == FieldExitKey::Save) {
    outcome = EditOutcome::Accept;
  } else if (exit->esc_pressed) {
    outcome = EditOutcome::Cancel;
  } else if (exit->key == FieldExitKey::Up || exit->key == FieldExitKey::Down) {
    s.selected = Cycle(s.selected, exit->key == FieldExitKey::Up ? -1 : 1, kCounterCount);
  }
  s.field = outcome == EditOutcome::Stay ? std::optional(FieldOf(s)) : std::nullopt;
  return outcome;
}

}  // namespace resources_editor

std::optional<Counters> EditCounters(Screen& screen, std::string_view save_path, const Counters& counters) {
  resources_editor::State state(save_path, counters);
  if (RunScreen(screen, kResourcesKeys, state, resources_editor::Draw, resources_editor::Press) ==
      EditOutcome::Cancel)
    return std::nullopt;
  return state.counters;
}

const RoadSteps<FoundCounters, Counters> kResourcesRoad{
    [](const RoadContext& c) -> std::optional<FoundCounters> {
      const MaybeOffset name = LocateResourceName(c.screen, c.file, c.index);
      if (!name) return std::nullopt;
      return FoundCounters{*name, ReadCounters(c.file, *name)};
    },
    [](const RoadContext& c, const FoundCounters& found) { return EditCounters(c.screen, c.save_path, found.counters); },
    "Do you want to save changes? (Y/N)",
    [](const RoadContext& c, const FoundCounters& found, const Counters& counters) {
      WriteCounters(c.file, found.name, counters);
      return Written::Saved;
    },
    [](const RoadContext&, const FoundCounters& found, const Counters& counters) {
      std::vector<FieldDifference> differences;
      for (int i = 0; i < kCounterCount; ++i)
        if (counters[i] != found.counters[i])
          differences.push_back({Field::Number, 0, i, {}, found.name + counters_layout::kCounterAt[i],
                                 found.counters[i], counters[i], 0});
      return differences;
    },
};

}  // namespace faithedit

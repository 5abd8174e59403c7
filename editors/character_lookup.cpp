#include "editors/character_lookup.h"

#include <cstddef>
#include <string>
#include <utility>

#include "editors/scan_painter.h"
#include "savefile/layouts/unit.h"
#include "savefile/name_search.h"
#include "savefile/records/unit.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/key.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

constexpr int kFieldColumn = 25;
constexpr std::size_t kFieldWidth = unit_layout::kLongestName;

}  // namespace

namespace name_prompt {

State::State() : field(kFieldWidth, ' ') {}

void Draw(const State& prompt, Grid& grid) {
  DrawFrame(grid);
  grid.Print(layout::kStatusTop, 1, "Enter character name");
  grid.Print(layout::kStatusTop + 1, 1, "Search is case sensitive and requires the entire name.");
  grid.Print(layout::kStatusTop, kFieldColumn, prompt.field, Style::Highlight);
}

EditOutcome Press(State& prompt, Key k) {
  if (k.IsChar(ch::Backspace)) {
    prompt.field = ' ' + prompt.field.substr(0, kFieldWidth - 1);
  } else if (k.IsChar('X') || k.IsChar('x')) {
    return EditOutcome::Cancel;
  } else if (k.IsChar(ch::Enter)) {
    return EditOutcome::Accept;
  } else if (!k.IsExtended()) {
    // Control characters (Esc, Tab) are part of the name like any other.
    prompt.field = prompt.field.substr(1) + static_cast<char>(k.Code());
  }
  return EditOutcome::Stay;
}

}  // namespace name_prompt

std::string PromptCharacterName(Screen& screen) {
  name_prompt::State prompt;
  if (RunScreen(screen, KeysOf::NamePrompt, prompt, name_prompt::Draw, name_prompt::Press) == EditOutcome::Cancel)
    return "";
  return TrimmedName(prompt.field);
}

std::optional<Unit> UnitOfRecord(const Tables& tables, const UnitRecord& record) {
  const std::optional<ClassPlace> place = PlaceOfClassCode(tables, record.class_code);
  if (!place) return std::nullopt;
  return Unit{place->faith, place->klass, record.experience, record.hit_points};
}

std::optional<Character> FindCharacter(Screen& screen, SaveFile& file, const RecordIndex& index) {
  std::string name = PromptCharacterName(screen);
  if (IsRefusedName(name)) {
    Notice(screen, "Editing Balkoth is not allowed.");
    return std::nullopt;
  }
  if (name.empty()) return std::nullopt;
  ScanPainter painter(screen);
  const MaybeOffset offset = FindName(file, index, name, painter);
  if (!offset) return std::nullopt;
  return Character{std::move(name), *offset};
}

std::optional<Character> FindCharacterToEdit(const RoadContext& context) {
  std::optional<Character> character = FindCharacter(context.screen, context.file, context.index);
  if (!character) Notice(context.screen, "Could not find character.");
  return character;
}

std::optional<Unit> CheckCharacter(Screen& screen, SaveFile& file, const Tables& tables, Offset name) {
  std::optional<Unit> unit = UnitOfRecord(tables, ReadUnit(file, name));
  if (!unit) {
    // The name prompt's second line stays behind the continue prompt.
    screen.Print(layout::kStatusTop, 1, "This does not appear to be a valid character.");
    PressAnyKey(screen, layout::kStatusTop + 1, 1);
  }
  return unit;
}

}  // namespace faithedit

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
#include "ui/step.h"

namespace faithedit {
namespace {

constexpr int kFieldColumn = 25;
constexpr std::size_t kFieldWidth = unit_layout::kLongestName;

// The name typed so far: typed characters enter at the right end of the
// field and the text moves left.
struct NamePrompt {
  std::string field = std::string(kFieldWidth, ' ');
};

void Draw(Screen& screen, const NamePrompt& prompt) {
  DrawFrame(screen);
  screen.Print(layout::kStatusTop, 1, "Enter character name");
  screen.Print(layout::kStatusTop + 1, 1, "Search is case sensitive and requires the entire name.");
  screen.Print(layout::kStatusTop, kFieldColumn, prompt.field, Style::Highlight);
}

Step Press(NamePrompt& prompt, Key k) {
  if (k.IsChar(ch::Backspace)) {
    prompt.field = ' ' + prompt.field.substr(0, kFieldWidth - 1);
  } else if (k.IsChar('X') || k.IsChar('x')) {
    return Step::Cancel;
  } else if (k.IsChar(ch::Enter)) {
    return Step::Accept;
  } else if (!k.IsExtended()) {
    // Control characters (Esc, Tab) are part of the name like any other.
    prompt.field = prompt.field.substr(1) + static_cast<char>(k.Code());
  }
  return Step::Stay;
}

}  // namespace

std::string PromptCharacterName(Screen& screen) {
  NamePrompt prompt;
  Step step = Step::Stay;
  while (step == Step::Stay) {
    Draw(screen, prompt);
    step = Press(prompt, screen.Poll());
  }
  if (step == Step::Cancel) return "";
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

/*
 * Leads from a name typed or picked by the user to its offset in the save, and from there to the
 * unit record before it. The prompt's state holds the field and, while it is open, the list of
 * names, which then takes over both drawing and keys. PromptCharacterName gives the finished name
 * to FindCharacter, which searches the file for it. CheckCharacter is a separate step that needs
 * the offset found by that search.
 */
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

// The field holds exactly kFieldWidth characters at all times, blanks included; each edit drops
// one character and adds one, or fills the whole width.
State::State() : field(kFieldWidth, ' ') {}

void Draw(const State& prompt, Grid& grid) {
  if (prompt.list) return name_list::Draw(*prompt.list, grid);
  DrawFrame(grid);
  grid.Print(layout::kStatusTop, 1, "Enter character name");
  grid.Print(layout::kStatusTop + 1, 1, "Search is case sensitive and requires the entire name.");
  // The row of the search's progress, free while the prompt waits.
  if (prompt.waiting) grid.Print(layout::kProgressRow, 1, "Press <Down> to choose from the names in this save.");
  grid.Print(layout::kStatusTop, kFieldColumn, prompt.field, Style::Highlight);
}

namespace {

EditOutcome PressInList(State& prompt, Key k) {
  const EditOutcome outcome = name_list::Press(*prompt.list, k);
  if (outcome == EditOutcome::Accept) {
    const std::string& name = name_list::Highlighted(*prompt.list);
    // Right-aligned like typed text, so a name of five letters gets kFieldWidth - 5 blanks in
    // front. The name must not be longer than the field, or the unsigned subtraction would wrap.
    // The field is filled before the list is reset, since name is a reference that may point into
    // it.
    prompt.field = std::string(kFieldWidth - name.size(), ' ') + name;
    prompt.list.reset();
    prompt.waiting = false;
    return EditOutcome::Accept;
  }
  // Esc closes only the list; the prompt goes on with its field untouched.
  if (outcome == EditOutcome::Cancel) prompt.list.reset();
  return EditOutcome::Stay;
}

}  // namespace

EditOutcome Press(State& prompt, Key k, const NameFinder& find_names) {
  if (prompt.list) return PressInList(prompt, k);
  if (k.IsChar(ch::Backspace)) {
    // The text moves right by one: the last character falls off and a blank enters at the left.
    prompt.field = ' ' + prompt.field.substr(0, kFieldWidth - 1);
  } else if (k.IsChar('X') || k.IsChar('x')) {
    // Tested before typed characters, so an x anywhere in a name cancels: typing "Max" ends the
    // prompt at its third key.
    prompt.waiting = false;
    return EditOutcome::Cancel;
  } else if (k.IsChar(ch::Enter)) {
    prompt.waiting = false;
    return EditOutcome::Accept;
  } else if (k.IsScan(scan::Down)) {
    // The names are looked up on the first Down and kept, so opening the list again does not read
    // the save again.
    if (!prompt.names) prompt.names = find_names();
    prompt.list.emplace(*prompt.names);
  } else if (!k.IsExtended()) {
    // Control characters (Esc, Tab) are part of the name like any other.
    prompt.field = prompt.field.substr(1) + static_cast<char>(k.Code());
  }
  return EditOutcome::Stay;
}

}  // namespace name_prompt

std::string PromptCharacterName(Screen& screen, const NameFinder& find_names) {
  name_prompt::State prompt;
  const auto press = [&](name_prompt::State& state, Key k) { return name_prompt::Press(state, k, find_names); };
  const auto keys = [](const name_prompt::State& state) {
    return state.list ? KeysOf::NameList : KeysOf::NamePrompt;
  };
  // Cancelling gives the same empty name as a blank field, and FindCharacter ends on either
  // without a search.
  if (RunScreen(screen, keys, prompt, name_prompt::Draw, press) == EditOutcome::Cancel) return "";
  return TrimmedName(prompt.field);
}

std::optional<Unit> UnitOfRecord(const Tables& tables, const UnitRecord& record) {
  const std::optional<ClassPlace> place = PlaceOfClassCode(tables, record.class_code);
  if (!place) return std::nullopt;
  return Unit{place->faith, place->klass, record.experience, record.hit_points};
}

std::optional<Character> FindCharacter(Screen& screen, SaveFile& file, const RecordIndex& index, const Tables& tables) {
  // The lambda holds references and reads the characters only if Down is pressed, which happens
  // within this call, while they are all alive.
  std::string name = PromptCharacterName(
      screen, [&] { return ListedNames(tables, ListCharacters(file, index, ClassCodes(tables))); });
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
  std::optional<Character> character = FindCharacter(context.screen, context.file, context.index, context.tables);
  // One message covers each way to a none, so a refused name gets this notice after its own.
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

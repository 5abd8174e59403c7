// The number field and the list screens fed with arbitrary keys. Input: one
// byte that picks the screen, the screen's parameter bytes, then the keys.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "driver/app.h"
#include "driver/main_menu.h"
#include "editors/artifact_editor.h"
#include "fuzz_support.h"
#include "screens/chooser.h"
#include "screens/column_list.h"
#include "ui/number_field.h"

namespace faithedit::fuzz {
namespace {

enum FuzzedScreen { kIntegerField, kLongField, kArtifactChooser, kSaveFileChooser, kMainMenu, kScreenCount };

FieldPlace ReadFieldPlace(InputReader& input) {
  FieldPlace place{};
  // Row 25 is only ever cleared.
  place.row = 1 + input.Byte() % 24;
  place.col = 1 + input.Byte() % 80;
  place.width = 1 + input.Byte() % 5;
  const std::int32_t a = input.U16() % 32001;
  const std::int32_t b = input.U16() % 32001;
  place.minimum = std::min(a, b);
  place.maximum = std::max(a, b);
  return place;
}

// The key that was given last, once the screen has returned.
Key LastKeyGiven(const ScriptedTerminal& terminal, const std::vector<Key>& keys) {
  const std::size_t given = keys.size() - terminal.KeysLeft();
  FUZZ_CHECK(given > 0, "the screen returned without a key");
  return keys[given - 1];
}

// Cancel keeps the old value; any other way out leaves either the old value
// or one inside the bounds.
void CheckField(FieldExit exit, std::int32_t start, std::int32_t value, const FieldPlace& place) {
  FUZZ_CHECK(exit.key <= FieldExitKey::Esc, "unknown exit key");
  FUZZ_CHECK(exit.key != FieldExitKey::Esc || exit.esc_pressed, "left with Esc that was not pressed");
  if (exit.esc_pressed) {
    FUZZ_CHECK(value == start, "the value changed after Esc");
  } else if (value != start) {
    FUZZ_CHECK(value >= place.minimum && value <= place.maximum, "the stored value lies outside its bounds");
  }
}

// The keys go to the field, drawn after each, until one leaves it.
void RunField(InputReader& input, std::int32_t start) {
  const FieldPlace place = ReadFieldPlace(input);
  NumberField field(place, start);
  Grid grid;
  for (const Key key : DecodeKeys(input.Rest())) {
    const std::optional<FieldExit> exit = field.Press(key);
    if (exit) {
      CheckField(*exit, start, field.Value(), place);
      return;
    }
    field.Draw(grid);
  }
}

void RunArtifactChooser(Screen& screen, ScriptedTerminal& terminal, const std::vector<Key>& keys) {
  static const Tables tables = BuildTables();
  PushKeys(terminal, keys);
  const std::optional<int> chosen = ChooseArtifact(screen, tables, {kSavePath, "Fuzz"});
  FUZZ_CHECK(LastKeyGiven(terminal, keys) == Key::Char(chosen ? ch::Enter : ch::Esc), "left by another key");
  if (chosen) FUZZ_CHECK(*chosen >= 0 && *chosen < kArtifactCount, "the chosen artifact is no entry");
}

// A list of up to three pages of names, of lengths that reach past both
// columns.
void RunSaveFileChooser(Screen& screen, ScriptedTerminal& terminal, InputReader& input) {
  const int count = input.Byte() % (3 * kColumnListPage + 1);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    const std::size_t length = 1 + input.Byte() % 60;
    names.push_back(std::string(length, static_cast<char>('A' + i % 26)) + std::to_string(i));
  }
  const std::vector<Key> keys = DecodeKeys(input.Rest());
  PushKeys(terminal, keys);
  const std::optional<SaveChoice> chosen = ChooseSaveFile(screen, names);
  const Key last = LastKeyGiven(terminal, keys);
  if (!chosen) {
    FUZZ_CHECK(last == Key::Char(ch::Esc), "left by another key");
  } else if (chosen->action == SaveChoice::Action::Open) {
    FUZZ_CHECK(last == Key::Char(ch::Enter), "opened by another key");
  } else {
    FUZZ_CHECK(last == Key::Char('B') || last == Key::Char('b'), "backups chosen by another key");
  }
  if (chosen)
    FUZZ_CHECK(std::find(names.begin(), names.end(), chosen->name) != names.end(), "the chosen name is not in the list");
}

// How many of the menu's entries stand highlighted.
int HighlightedEntries(const Grid& grid) {
  int highlighted = 0;
  for (int e = 0; e < static_cast<int>(MenuEntries().size()); ++e)
    highlighted += grid.At(MenuRow(e), kMenuColumn).fg == kHighlightColors.fg;
  return highlighted;
}

// Without a file, whose entries only say so.
void RunMainMenu(ScriptedTerminal& terminal, const std::vector<Key>& keys) {
  App app(terminal);
  PushKeys(terminal, keys);
  const MenuExit exit = MainMenu(app);
  const Key last = LastKeyGiven(terminal, keys);
  FUZZ_CHECK(exit != MenuExit::Chooser || last == Key::Char(ch::Esc), "back to the chooser without Esc");
  FUZZ_CHECK(exit != MenuExit::StartSequence || last == Key::Char(ch::Enter), "a new file without Enter");
  FUZZ_CHECK(exit != MenuExit::Exit || (!last.IsExtended() && last != Key::Char(ch::Esc)), "left by another key");
  FUZZ_CHECK(HighlightedEntries(app.screen.grid()) == 1, "the selection is no one menu entry");
}

}  // namespace
}  // namespace faithedit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace faithedit;
  using namespace faithedit::fuzz;
  InputReader input(Bytes(data, size));
  const int screen_kind = input.Byte() % kScreenCount;
  ScriptedTerminal terminal;
  Screen screen(terminal);
  try {
    switch (screen_kind) {
      case kIntegerField: RunField(input, static_cast<std::int16_t>(input.U16())); break;
      case kLongField: RunField(input, static_cast<std::int32_t>(input.U32())); break;
      case kArtifactChooser: RunArtifactChooser(screen, terminal, DecodeKeys(input.Rest())); break;
      case kSaveFileChooser: RunSaveFileChooser(screen, terminal, input); break;
      case kMainMenu: RunMainMenu(terminal, DecodeKeys(input.Rest())); break;
      default: break;
    }
  } catch (const KeysExhausted&) {
  }
  return 0;
}

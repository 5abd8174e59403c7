// The field editors and the list screens fed with arbitrary keys. Input: one
// byte that picks the screen, the screen's parameter bytes, then the keys.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "driver/chooser.h"
#include "driver/main_menu.h"
#include "editors/artifact_editor.h"
#include "fuzz/fuzz_support.h"
#include "ui/number_field.h"

namespace faithedit::fuzz {
namespace {

enum Screen { kIntegerField, kLongField, kArtifactChooser, kSaveFileChooser, kMainMenu, kScreenCount };

struct FieldPlace {
  int row, col, width;
  std::int32_t minimum, maximum;
};

FieldPlace ReadFieldPlace(InputReader& input) {
  FieldPlace place{};
  place.row = 1 + input.Byte() % 25;
  place.col = 1 + input.Byte() % 80;
  place.width = 1 + input.Byte() % 5;
  const std::int32_t a = input.U16() % 32001;
  const std::int32_t b = input.U16() % 32001;
  place.minimum = std::min(a, b);
  place.maximum = std::max(a, b);
  return place;
}

// Esc keeps the old value; any other way out leaves either the old value or
// one inside the bounds.
template <class Value>
void CheckField(const Session& s, char code, Value start, Value value, const FieldPlace& place) {
  FUZZ_CHECK(code != 0 && std::string_view("LRUDAZSX").find(code) != std::string_view::npos, "unknown exit code");
  FUZZ_CHECK(s.FieldExitCode == std::string(1, code), "FieldExitCode does not name the exit");
  FUZZ_CHECK(code != 'X' || s.StatusFlag == 1, "Esc did not set StatusFlag");
  if (s.StatusFlag == 1) {
    FUZZ_CHECK(value == start, "the value changed after Esc");
  } else if (value != start) {
    FUZZ_CHECK(value >= place.minimum && value <= place.maximum, "the stored value lies outside its bounds");
  }
}

template <class Value>
void RunField(Session& s, ScriptedTerminal& terminal, InputReader& input, Value start) {
  const FieldPlace place = ReadFieldPlace(input);
  PushKeys(terminal, DecodeKeys(input.Rest()));
  Value value = start;
  char code = 0;
  if constexpr (sizeof(Value) == 2) {
    code = EditIntegerField(s, place.row, place.col, value, place.minimum, place.maximum, place.width);
  } else {
    code = EditLongField(s, place.row, place.col, value, place.minimum, place.maximum, place.width);
  }
  CheckField(s, code, start, value, place);
}

void RunArtifactChooser(Session& s) {
  ChooseArtifact(s);
  FUZZ_CHECK(s.ArtifactChoice >= 1 && s.ArtifactChoice <= kArtifactCount, "the chosen artifact is no entry");
}

// A list of up to the most names the chooser offers, of lengths that reach
// past both columns.
void RunSaveFileChooser(Session& s, ScriptedTerminal& terminal, InputReader& input) {
  const int count = input.Byte() % (kMaxSaveFiles + 1);
  for (int i = 0; i < count; ++i) {
    const std::size_t length = 1 + input.Byte() % 60;
    s.SaveFileList.push_back(std::string(length, static_cast<char>('A' + i % 26)) + std::to_string(i));
  }
  s.SaveFileCount = static_cast<std::int16_t>(count);
  PushKeys(terminal, DecodeKeys(input.Rest()));
  const std::optional<std::string> chosen = ChooseSaveFile(s);
  FUZZ_CHECK(chosen.has_value() == (s.StatusFlag == 0), "StatusFlag does not tell how the chooser was left");
  if (chosen)
    FUZZ_CHECK(std::find(s.SaveFileList.begin(), s.SaveFileList.end(), *chosen) != s.SaveFileList.end(),
               "the chosen name is not in the list");
}

void RunMainMenu(Session& s) {
  const MenuExit exit = MainMenu(s);
  FUZZ_CHECK(exit == MenuExit::Chooser || exit == MenuExit::StartSequence || exit == MenuExit::Exit, "unknown exit");
  FUZZ_CHECK(s.MenuSelection >= 1 && s.MenuSelection <= 7, "the selection is no menu entry");
}

}  // namespace
}  // namespace faithedit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace faithedit;
  using namespace faithedit::fuzz;
  InputReader input(Bytes(data, size));
  const int screen = input.Byte() % kScreenCount;
  ScriptedTerminal terminal;
  Session s(terminal);
  BuildTables(s.tables);
  try {
    switch (screen) {
      case kIntegerField: RunField(s, terminal, input, static_cast<std::int16_t>(input.U16())); break;
      case kLongField: RunField(s, terminal, input, static_cast<std::int32_t>(input.U32())); break;
      case kArtifactChooser:
        PushKeys(terminal, DecodeKeys(input.Rest()));
        RunArtifactChooser(s);
        break;
      case kSaveFileChooser: RunSaveFileChooser(s, terminal, input); break;
      case kMainMenu:
        PushKeys(terminal, DecodeKeys(input.Rest()));
        RunMainMenu(s);
        break;
      default: break;
    }
  } catch (const KeysExhausted&) {
  }
  return 0;
}

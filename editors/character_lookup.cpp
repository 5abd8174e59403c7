#include "editors/character_lookup.h"

#include <cstdint>
#include <string>

#include "ui/key.h"

namespace faithedit {
namespace {

constexpr int kPromptRow = 22;
constexpr int kFieldColumn = 25;
constexpr std::size_t kFieldWidth = 20;

std::string TrimBlanks(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

}  // namespace

void PromptCharacterName(Session& s) {
  DrawFrame(s);
  PrintAt(s, kPromptRow, 1, "Enter character name");
  PrintAt(s, kPromptRow + 1, 1, "Search is case sensitive and requires the entire name.");
  std::string field(kFieldWidth, ' ');
  for (;;) {
    PrintHighlighted(s, kPromptRow, kFieldColumn, field);
    const Key k = PollKey(s);
    if (k.IsChar(ch::Backspace)) {
      field = ' ' + field.substr(0, kFieldWidth - 1);
    } else if (k.IsChar('X') || k.IsChar('x')) {
      s.CharacterName.clear();
      return;
    } else if (k.IsChar(ch::Enter)) {
      s.CharacterName = TrimBlanks(field);
      return;
    } else if (!k.IsExtended()) {
      // Control characters (Esc, Tab) are part of the name like any other.
      field = field.substr(1) + static_cast<char>(k.Code());
    }
  }
}

void FindCharacter(Session& s) {
  s.StatusFlag = 0;
  s.CharacterOffset.reset();
  PromptCharacterName(s);
  if (s.CharacterName == "Balkoth") {
    ClearStatusArea(s);
    PrintAt(s, 22, 1, "Editing Balkoth is not allowed.");
    PressAnyKey(s, 23, 1);
    s.StatusFlag = 1;
    return;
  }
  if (s.CharacterName.empty()) {
    s.StatusFlag = 1;
    return;
  }
  s.CharacterOffset = SearchCharacterWith(s, s.File, s.CharacterName);
}

void CheckCharacter(Session& s) {
  s.StatusFlag = 0;
  const Offset n = *s.CharacterOffset;
  const std::uint8_t high = s.File.ReadByte(n - 34);
  const std::uint8_t low = s.File.ReadByte(n - 35);
  s.UnitExperience = static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
  s.UnitHitPoints = s.File.ReadByte(n - 48);
  const std::uint8_t code = s.File.ReadByte(n - 52);
  for (int f = 1; f <= kFaithCount; ++f) {
    for (int k = 1; k <= kClassCount; ++k) {
      if (s.tables.ClassCodes[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)] == code) {
        s.UnitFaith = static_cast<std::int16_t>(f);
        s.UnitClass = static_cast<std::int16_t>(k);
        s.StatusFlag = 1;
        return;
      }
    }
  }
  PrintAt(s, 22, 1, "This does not appear to be a valid character.");
  PressAnyKey(s, 23, 1);
}

}  // namespace faithedit

#pragma once
// Naming a character and finding it in the save file: the prompt, the byte
// search from the "LS_SPR" tag to the "LS_USE" tag, and the unit record check.
#include <string>
#include <string_view>

#include "core/session.h"
#include "ui/progress_line.h"
#include "ui/screen.h"

namespace faithedit {

void PromptCharacterName(Session& s);
// Leaves s.CharacterOffset set when found, none otherwise; StatusFlag 1 after a
// cancel or a refused name.
void FindCharacter(Session& s);
// StatusFlag 1 when the bytes before the name are a unit record (UnitFaith and
// UnitClass set), 0 otherwise after its message.
void CheckCharacter(Session& s);

// The search behind FindCharacter, over any reader with ReadByte(Offset), so
// the same scan can be measured over other readers. Candidates run from
// s.Index.SprTagOffset to s.Index.UseTagOffset inclusive; the lowest offset
// where the name and a zero byte follow wins. Shows the progress line.
template <class Reader>
MaybeOffset SearchCharacterWith(Session& s, Reader& file, std::string_view name);

template <class Reader>
MaybeOffset SearchCharacterWith(Session& s, Reader& file, std::string_view name) {
  if (name.empty() || !s.Index.SprTagOffset || !s.Index.UseTagOffset) return std::nullopt;
  const Offset first = *s.Index.SprTagOffset;
  const Offset last = *s.Index.UseTagOffset;
  const auto length = static_cast<Offset>(name.size());
  const auto lead = static_cast<std::uint8_t>(name[0]);
  ProgressLine progress(s, "Searching for " + std::string(name), first);
  Offset next_dot = progress.NextDot();
  for (Offset p = first; p <= last; ++p) {
    if (p == next_dot) next_dot = progress.AddDot();
    if (file.ReadByte(p) != lead) continue;
    // The zero byte is tested only after a further character matched, so a
    // one-character name never matches.
    for (Offset i = 1; i < length; ++i) {
      if (file.ReadByte(p + i) != static_cast<std::uint8_t>(name[static_cast<std::size_t>(i)])) break;
      if (i == length - 1 && file.ReadByte(p + length) == 0) return p;
    }
  }
  return std::nullopt;
}

}  // namespace faithedit

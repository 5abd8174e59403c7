#include "editors/artifact_editor.h"

#include <string>

#include "editors/artifact_list.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

// The artifact bytes of a character lie within this many bytes from the
// start of its name.
constexpr Offset kArtifactSearchLength = 2000;
// A code whose byte 18 further on is 0x80 is taken alone, whatever was found
// before it, and ends the search.
constexpr Offset kDecisiveMarkDistance = 18;
constexpr std::uint8_t kDecisiveMark = 0x80;
// Otherwise a place is a code followed by seven zeros, a byte that is neither
// 0 nor 255, and six more zeros.
constexpr Offset kValueDistance = 8;
constexpr Offset kLastZeroDistance = 14;

std::uint8_t ArtifactCode(const Session& s, int entry) {
  return static_cast<std::uint8_t>(160 + s.tables.ArtifactNumbers[entry]);
}

void PrintTitle(Session& s) {
  PrintAt(s, 2, 3, "Active File " + s.SaveFilePath);
  PrintAt(s, 3, 3, "Active Character " + s.CharacterName);
}

void PrintChooserTexts(Session& s) {
  PrintTitle(s);
  PrintAt(s, 22, 1, "Use arrow keys to hilite choice.");
  PrintAt(s, 23, 1, "Press <Enter> to select or <ESC> to exit.");
}

void PrintChangerTexts(Session& s) {
  PrintTitle(s);
  PrintAt(s, 4, 3, "Offset  " + std::to_string(s.ArtifactOffset + 1));
  PrintAt(s, 19, 3, "* Greater Artifacts");
  PrintAt(s, 22, 1, s.tables.ArtifactNames[s.ArtifactChoice] + " found!");
  PrintAt(s, 23, 1, "Use arrow keys to hilite choice.");
  PrintAt(s, 24, 1, "Press <Enter> to change or <ESC> to exit.");
}

bool ZeroFrom(Session& s, Offset first, Offset last) {
  for (Offset p = first; p <= last; ++p)
    if (s.File.ReadByte(p) != 0) return false;
  return true;
}

}  // namespace

void ChooseArtifact(Session& s) {
  const ArtifactListResult result = RunArtifactList(s, 1, PrintChooserTexts);
  s.ArtifactChoice = static_cast<std::int16_t>(result.entry);
  if (result.left_with_esc) s.StatusFlag = 1;
}

void FindArtifact(Session& s) {
  const Offset n = *s.CharacterOffset;
  const std::uint8_t code = ArtifactCode(s, s.ArtifactChoice);
  s.ArtifactMatchCount = 0;
  for (Offset p = n; p < n + kArtifactSearchLength; ++p) {
    if (s.File.ReadByte(p) != code) continue;
    if (s.File.ReadByte(p + kDecisiveMarkDistance) == kDecisiveMark) {
      s.ArtifactMatchCount = 1;
      s.ArtifactMatchOffsets[1] = p;
      return;
    }
    const std::uint8_t value = s.File.ReadByte(p + kValueDistance);
    if (value == 0 || value == 255) continue;
    if (!ZeroFrom(s, p + 1, p + kValueDistance - 1) || !ZeroFrom(s, p + kValueDistance + 1, p + kLastZeroDistance))
      continue;
    // Only the first place is ever used; beyond the stored ones the count
    // alone tells that there were more.
    ++s.ArtifactMatchCount;
    if (s.ArtifactMatchCount <= kMaxArtifactMatches) s.ArtifactMatchOffsets[s.ArtifactMatchCount] = p;
  }
}

void ChangeArtifact(Session& s) {
  s.StatusFlag = 0;
  const ArtifactListResult result = RunArtifactList(s, s.ArtifactChoice, PrintChangerTexts);
  if (result.left_with_esc) {
    s.StatusFlag = 1;
    return;
  }
  ClearStatusArea(s);
  PrintAt(s, 22, 1, "Do you want to save the change? (Y/N)");
  if (!AskYesNo(s)) return;
  s.File.BeginChange();
  s.File.WriteByte(s.ArtifactOffset, ArtifactCode(s, result.entry));
  s.File.Sync();
}

}  // namespace faithedit

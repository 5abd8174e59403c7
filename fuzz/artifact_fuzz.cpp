// The artifact search after a character's name over arbitrary bytes.
// Input: a 32-bit value that places the name, one byte that picks the
// artifact, then the save file.
#include "editors/artifact_editor.h"
#include "fuzz/fuzz_support.h"

namespace faithedit::fuzz {
namespace {

constexpr Offset kSearchLength = 2000;

bool ZerosAt(Bytes file, Offset first, Offset last) {
  for (Offset o = first; o <= last; ++o)
    if (At(file, o) != 0) return false;
  return true;
}

// A stored place holds the code, and either the decisive mark that ends the
// search or the value between its zeros.
void CheckMatches(Bytes file, const Session& s, Offset n) {
  const auto code = static_cast<std::uint8_t>(160 + s.tables.ArtifactNumbers[static_cast<std::size_t>(s.ArtifactChoice)]);
  FUZZ_CHECK(s.ArtifactMatchCount >= 0, "negative match count");
  const int stored = std::min<int>(s.ArtifactMatchCount, kMaxArtifactMatches);
  Offset previous = n - 1;
  for (int i = 1; i <= stored; ++i) {
    const Offset p = s.ArtifactMatchOffsets[static_cast<std::size_t>(i)];
    FUZZ_CHECK(p >= n && p <= n + kSearchLength - 1, "match outside the 2000 bytes after the name");
    FUZZ_CHECK(p > previous, "matches not in file order");
    previous = p;
    FUZZ_CHECK(At(file, p) == code, "match without the artifact's code");
    const bool decisive = s.ArtifactMatchCount == 1 && At(file, p + 18) == 0x80;
    const std::uint8_t value = At(file, p + 8);
    FUZZ_CHECK(decisive || (value != 0 && value != 255 && ZerosAt(file, p + 1, p + 7) && ZerosAt(file, p + 9, p + 14)),
               "match without the artifact place pattern");
  }
}

}  // namespace
}  // namespace faithedit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace faithedit;
  using namespace faithedit::fuzz;
  InputReader input(Bytes(data, size));
  const std::uint32_t name_value = input.U32();
  const std::uint8_t choice_value = input.Byte();
  const Bytes file = input.Rest();
  const MemorySave save(file);

  ScriptedTerminal terminal;
  Session s(terminal);
  BuildTables(s.tables);
  OpenSave(s, save);
  // Names near the end let the search run past the last byte.
  const Offset n = *PickOffset(name_value, 0, static_cast<Offset>(file.size()) + kSearchLength);
  s.CharacterOffset = n;
  s.ArtifactChoice = static_cast<std::int16_t>(1 + choice_value % kArtifactCount);
  FindArtifact(s);
  CheckMatches(file, s, n);
  return 0;
}

// The artifact search after a character's name over arbitrary bytes.
// Input: a 32-bit value that places the name, one byte that picks the
// artifact, then the save file.
#include <algorithm>

#include "editors/artifact_editor.h"
#include "fuzz_support.h"
#include "savefile/records/artifact.h"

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
void CheckPlaces(Bytes file, const ArtifactPlaces& places, Offset n, std::uint8_t code) {
  FUZZ_CHECK(places.count >= 0, "negative match count");
  const int stored = std::min(places.count, kMaxArtifactPlaces);
  Offset previous = n - 1;
  for (int i = 0; i < stored; ++i) {
    const Offset p = places.offsets[static_cast<std::size_t>(i)];
    FUZZ_CHECK(p >= n && p <= n + kSearchLength - 1, "match outside the 2000 bytes after the name");
    FUZZ_CHECK(p > previous, "matches not in file order");
    previous = p;
    FUZZ_CHECK(At(file, p) == code, "match without the artifact's code");
    const bool decisive = places.count == 1 && At(file, p + 18) == 0x80;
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
  static const Tables tables = BuildTables();
  InputReader input(Bytes(data, size));
  const std::uint32_t name_value = input.U32();
  const std::uint8_t choice_value = input.Byte();
  const Bytes file = input.Rest();
  const MemorySave save(file);

  SaveFile save_file;
  OpenSave(save_file, save);
  // Names near the end let the search run past the last byte.
  const Offset n = *PickOffset(name_value, 0, static_cast<Offset>(file.size()) + kSearchLength);
  const int entry = choice_value % kArtifactCount;
  const std::uint8_t code = ArtifactCodeOfEntry(tables, entry);
  FUZZ_CHECK(code == 160 + tables.artifact_numbers[entry], "another code than the entry's");
  CheckPlaces(file, FindArtifact(save_file, n, code), n, code);
  return 0;
}

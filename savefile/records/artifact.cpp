/*
 * Searches the bytes from a character's name on for an artifact code, judging each match by the
 * bytes that follow it, and replaces a single code byte as one change.
 */
#include "savefile/records/artifact.h"

#include "savefile/layouts/artifact.h"

namespace faithedit {
namespace {

using namespace artifact_layout;

bool ZeroFrom(SaveFile& file, Offset first, Offset last) {
  for (Offset p = first; p <= last; ++p)
    if (file.ReadByte(p) != 0) return false;
  return true;
}

}  // namespace

ArtifactPlaces FindArtifact(SaveFile& file, Offset name, std::uint8_t code) {
  ArtifactPlaces places;
  for (Offset p = name; p < name + kSearchLength; ++p) {
    if (file.ReadByte(p) != code) continue;
    // The decisive mark outranks the looser test below: count drops to 1 whatever was gathered
    // before, so offsets stored beyond the first are then stale.
    if (file.ReadByte(p + kDecisiveMarkAt) == kDecisiveMark) {
      places.count = 1;
      places.offsets[0] = p;
      return places;
    }
    const std::uint8_t value = file.ReadByte(p + kValueAt);
    if (value == 0 || value == 255) continue;
    if (!ZeroFrom(file, p + 1, p + kValueAt - 1) || !ZeroFrom(file, p + kValueAt + 1, p + kLastZeroAt))
      continue;
    if (places.count < kMaxArtifactPlaces) places.offsets[places.count] = p;
    ++places.count;
  }
  return places;
}

void WriteArtifact(SaveFile& file, Offset place, std::uint8_t code) {
  Change change;
  change.Byte(place, code);
  file.Apply(change);
}

}  // namespace faithedit

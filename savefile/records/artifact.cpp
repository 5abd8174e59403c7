#include "savefile/records/artifact.h"

namespace faithedit {
namespace {

// The artifact bytes of a character lie within this many bytes from the
// start of its name.
constexpr Offset kSearchLength = 2000;
// A code whose byte 18 further on is 0x80 is taken alone, whatever was found
// before it, and ends the search.
constexpr Offset kDecisiveMarkDistance = 18;
constexpr std::uint8_t kDecisiveMark = 0x80;
// Otherwise a place is a code followed by seven zeros, a byte that is neither
// 0 nor 255, and six more zeros.
constexpr Offset kValueDistance = 8;
constexpr Offset kLastZeroDistance = 14;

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
    if (file.ReadByte(p + kDecisiveMarkDistance) == kDecisiveMark) {
      places.count = 1;
      places.offsets[0] = p;
      return places;
    }
    const std::uint8_t value = file.ReadByte(p + kValueDistance);
    if (value == 0 || value == 255) continue;
    if (!ZeroFrom(file, p + 1, p + kValueDistance - 1) || !ZeroFrom(file, p + kValueDistance + 1, p + kLastZeroDistance))
      continue;
    if (places.count < kMaxArtifactPlaces) places.offsets[static_cast<std::size_t>(places.count)] = p;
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

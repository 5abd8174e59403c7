#pragma once
// The artifact bytes that follow a character's name: a code of its own for
// each artifact, in one of the places the search recognises.
#include <array>
#include <cstdint>

#include "savefile/layouts/artifact.h"
#include "savefile/save_file.h"

namespace faithedit {

inline constexpr int kMaxArtifactPlaces = 20;

struct ArtifactPlaces {
  // How many places hold the code; beyond the stored ones the count alone
  // tells that there were more.
  int count = 0;
  std::array<Offset, kMaxArtifactPlaces> offsets{};  // the first min(count, 20)
};

constexpr std::uint8_t ArtifactCode(int artifact_number) { return static_cast<std::uint8_t>(artifact_layout::kCodeBase + artifact_number); }
// Whether b is the code of one of the artifacts, numbered from 1 up to the
// 95th, whose code is 255.
constexpr bool IsArtifactCode(std::uint8_t b) { return b > artifact_layout::kCodeBase; }
constexpr int ArtifactNumberOf(std::uint8_t code) { return code - artifact_layout::kCodeBase; }

// The places within the character's bytes, from the name at name on, that
// hold code.
ArtifactPlaces FindArtifact(SaveFile& file, Offset name, std::uint8_t code);
// The confirmed change of the one artifact byte at place.
void WriteArtifact(SaveFile& file, Offset place, std::uint8_t code);

}  // namespace faithedit

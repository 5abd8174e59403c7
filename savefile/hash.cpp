#include "savefile/hash.h"

// Header only, so that the static Windows build needs no library of it.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace faithedit {

struct Hasher::State {
  XXH3_state_t xxh;
};

Hasher::Hasher() : state_(std::make_unique<State>()) { XXH3_128bits_reset(&state_->xxh); }

Hasher::~Hasher() = default;

void Hasher::Add(std::span<const std::uint8_t> bytes) { XXH3_128bits_update(&state_->xxh, bytes.data(), bytes.size()); }

Digest128 Hasher::Digest() const {
  const XXH128_hash_t hash = XXH3_128bits_digest(&state_->xxh);
  return {hash.low64, hash.high64};
}

Digest128 HashOf(std::span<const std::uint8_t> bytes) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  return {hash.low64, hash.high64};
}

}  // namespace faithedit

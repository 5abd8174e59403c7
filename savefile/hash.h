#pragma once
// A 128-bit hash of a stream of bytes (XXH3): strong enough that two different
// contents of a save, or a torn journal and a whole one, are never taken for
// each other by chance.
#include <cstdint>
#include <memory>
#include <span>

namespace faithedit {

struct Digest128 {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  friend bool operator==(const Digest128&, const Digest128&) = default;
};

class Hasher {
 public:
  Hasher();
  ~Hasher();
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;
  void Add(std::span<const std::uint8_t> bytes);
  // The hash of everything added so far.
  Digest128 Digest() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Digest128 HashOf(std::span<const std::uint8_t> bytes);

}  // namespace faithedit

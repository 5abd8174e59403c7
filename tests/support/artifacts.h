#pragma once
// Artifact bytes placed after a generated character's name, and artifact
// entries looked up by name, for the artifact screen and road tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/tables.h"

namespace faithedit::testing {

using PlacedBytes = std::vector<std::pair<int, std::uint8_t>>;

// A place that passes every test: the code, seven zeros, a value byte, six
// zeros.
inline PlacedBytes PlainPlace(int at, std::uint8_t code, std::uint8_t value = 3) {
  PlacedBytes bytes = {{at, code}};
  for (int i = 1; i <= 14; ++i) bytes.emplace_back(at + i, i == 8 ? value : 0);
  return bytes;
}

inline PlacedBytes operator+(PlacedBytes a, const PlacedBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline int EntryOf(const Tables& tables, std::string_view name) {
  for (int e = 0; e < kArtifactCount; ++e)
    if (tables.artifact_names[e] == name) return e;
  ADD_FAILURE() << "no artifact " << name;
  return 0;
}

}  // namespace faithedit::testing

#pragma once
// The game's fixed vocabulary: faith names, class names with their codes, and
// the artifact names in display order with their numbers. Faiths, classes and
// artifact entries are indexed from 0 in the order the screens list them.
#include <array>
#include <cstdint>
#include <string>

namespace faithedit {

inline constexpr int kFaithCount = 8;
inline constexpr int kClassCount = 6;
inline constexpr int kArtifactCount = 95;

struct Tables {
  std::array<std::string, kFaithCount> faith_names;
  // [faith][class]
  std::array<std::array<std::string, kClassCount>, kFaithCount> class_names;
  std::array<std::array<std::int16_t, kClassCount>, kFaithCount> class_codes{};
  // [entry], the entries sorted by name.
  std::array<std::string, kArtifactCount> artifact_names;
  std::array<std::int16_t, kArtifactCount> artifact_numbers{};
};

// The tables, built once at start-up and only read afterwards.
Tables BuildTables();

// Texts compared byte by byte as unsigned values, a text that begins a longer
// one being the smaller. Sorts the file names and the artifact names.
bool TextGreater(const std::string& a, const std::string& b);

}  // namespace faithedit

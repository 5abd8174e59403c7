#pragma once
// The game's fixed vocabulary: faith names, class names with their codes, and
// the artifact names in display order with their numbers. Indexes are 1-based
// as the screens count them; entry 0 of every table is unused.
#include <array>
#include <cstdint>
#include <string>

namespace faithedit {

inline constexpr int kFaithCount = 8;
inline constexpr int kClassCount = 6;
inline constexpr int kArtifactCount = 95;

struct Tables {
  std::array<std::string, kFaithCount + 1> faith_names;
  // [faith][class]
  std::array<std::array<std::string, kClassCount + 1>, kFaithCount + 1> class_names;
  std::array<std::array<std::int16_t, kClassCount + 1>, kFaithCount + 1> class_codes{};
  // Entries 1 to 95 sorted by name; entry 96 is 23 blanks, the empty last place
  // of the artifact screens.
  std::array<std::string, kArtifactCount + 2> artifact_names;
  std::array<std::int16_t, kArtifactCount + 1> artifact_numbers{};
};

// The tables, built once at start-up and only read afterwards.
Tables BuildTables();

// Texts compared byte by byte as unsigned values, a text that begins a longer
// one being the smaller. Sorts the file names and the artifact names.
bool TextGreater(const std::string& a, const std::string& b);

}  // namespace faithedit

#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace faithedit {

// A byte offset in the save file, from 0.
using Offset = std::int64_t;
// An offset that may be none (not found, not set).
using MaybeOffset = std::optional<Offset>;

// An offset, a distance or a length of bytes known not to be negative, as
// the bytes held in memory index and count it.
constexpr std::size_t AsSize(Offset n) { return static_cast<std::size_t>(n); }

}  // namespace faithedit

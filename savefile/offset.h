#pragma once
#include <cstdint>
#include <optional>

namespace faithedit {

// A byte offset in the save file, from 0.
using Offset = std::int64_t;
// An offset that may be none (not found, not set).
using MaybeOffset = std::optional<Offset>;

}  // namespace faithedit

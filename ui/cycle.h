#pragma once
// Moving through a list that wraps around at both ends.

namespace faithedit {

// The index step places on from index in a list indexed 0 to count - 1,
// wrapping around at either end.
constexpr int Cycle(int index, int step, int count) { return ((index + step) % count + count) % count; }

}  // namespace faithedit

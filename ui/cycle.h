#pragma once
// Moving through a numbered list that wraps around at both ends.

namespace faithedit {

// The position step places on from position in a list numbered 1 to count,
// wrapping around at either end.
constexpr int Cycle(int position, int step, int count) {
  return ((position - 1 + step) % count + count) % count + 1;
}

// The same for a list indexed 0 to count - 1.
constexpr int CycleIndex(int index, int step, int count) { return Cycle(index + 1, step, count) - 1; }

}  // namespace faithedit

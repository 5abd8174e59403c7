#pragma once
// What the long byte-by-byte scans tell while they run, so that a screen can
// show their progress; this layer itself never draws.
#include <string_view>

#include "savefile/offset.h"

namespace faithedit {

class ScanProgress {
 public:
  virtual ~ScanProgress() = default;
  // A search for what begins.
  virtual void Searching(std::string_view what) = 0;
  // The search has passed another offset whose 1-based position is a
  // multiple of kProgressStep.
  virtual void Dot() = 0;
  // The search found what it was looking for.
  virtual void Found(std::string_view what) = 0;
};

inline constexpr Offset kProgressStep = 50000;

// The first offset at or after first at which a dot is due.
constexpr Offset FirstDot(Offset first) { return first + kProgressStep - 1 - first % kProgressStep; }

}  // namespace faithedit

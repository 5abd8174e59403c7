#pragma once
// The feedback of the long byte-by-byte scans: a text on row 24 that gains a
// dot at every offset whose 1-based position is a multiple of 50000, painted
// as it appears. Nothing shows before the first dot.
#include <string>

#include "core/session.h"
#include "ui/screen.h"

namespace faithedit {

class ProgressLine {
 public:
  static constexpr Offset kStep = 50000;

  // The scan starts at offset first.
  ProgressLine(Session& s, std::string text, Offset first)
      : s_(s), text_(std::move(text)), next_dot_(first + kStep - 1 - first % kStep) {}

  // The offset at which the next dot is due. A scan keeps it in a local and
  // compares each offset with it, so its inner loop stays as tight as it was.
  Offset NextDot() const { return next_dot_; }
  // Shows the dot due now; returns the offset of the one after.
  Offset AddDot() {
    text_ += '.';
    PrintAt(s_, 24, 1, text_);
    Refresh(s_);
    return next_dot_ += kStep;
  }

 private:
  Session& s_;
  std::string text_;
  Offset next_dot_;
};

}  // namespace faithedit

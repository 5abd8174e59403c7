#pragma once
// The feedback of the long byte-by-byte scans: a text on the progress row that
// gains a dot each time the scan reports one, painted as it appears. Nothing
// shows before the first dot; once the row is full, the dots that would fall
// past its end are neither added nor painted.
#include <string>
#include <utility>

#include "ui/layout.h"
#include "ui/screen.h"

namespace faithedit {

class ProgressLine {
 public:
  ProgressLine(Screen& screen, std::string text) : screen_(screen), text_(std::move(text)) {}

  void AddDot() {
    if (shown_ && text_.size() >= static_cast<std::size_t>(layout::kCols)) return;
    text_ += '.';
    screen_.Print(layout::kProgressRow, 1, text_);
    screen_.Refresh();
    shown_ = true;
  }

 private:
  Screen& screen_;
  std::string text_;
  bool shown_ = false;
};

}  // namespace faithedit

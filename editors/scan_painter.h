#pragma once
// What the screens give the long scans: the end of the scan when the program
// is asked to end, and the painter of its progress.
#include <optional>
#include <string>
#include <string_view>

#include "savefile/scan_progress.h"
#include "ui/progress_line.h"
#include "ui/screen.h"

namespace faithedit {

// Ends a scan at its next dot when the program has been asked to end (a
// quit signal), as a key wait would: no scan runs inside a series of writes.
// Shows nothing.
class QuitWatch : public ScanProgress {
 public:
  explicit QuitWatch(Screen& screen) : screen_(screen) {}

  void Searching(std::string_view) override {}
  void Dot() override { screen_.EndIfQuitAsked(); }
  void Found(std::string_view) override {}

 protected:
  Screen& screen() { return screen_; }

 private:
  Screen& screen_;
};

// Shows a long scan's progress as "Searching for <what>" on the progress row,
// a dot more each time the scan reports one.
class ScanPainter : public QuitWatch {
 public:
  using QuitWatch::QuitWatch;

  void Searching(std::string_view what) override { line_.emplace(screen(), "Searching for " + std::string(what)); }
  void Dot() override {
    QuitWatch::Dot();
    line_->AddDot();
  }

 private:
  std::optional<ProgressLine> line_;
};

}  // namespace faithedit

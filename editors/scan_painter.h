#pragma once
// Shows a long scan's progress as "Searching for <what>" on the progress row,
// a dot more each time the scan reports one.
#include <optional>
#include <string>
#include <string_view>

#include "savefile/scan_progress.h"
#include "ui/progress_line.h"
#include "ui/screen.h"

namespace faithedit {

class ScanPainter : public ScanProgress {
 public:
  explicit ScanPainter(Screen& screen) : screen_(screen) {}

  void Searching(std::string_view what) override { line_.emplace(screen_, "Searching for " + std::string(what)); }
  void Dot() override { line_->AddDot(); }
  void Found(std::string_view) override {}

 protected:
  Screen& screen() { return screen_; }

 private:
  Screen& screen_;
  std::optional<ProgressLine> line_;
};

}  // namespace faithedit

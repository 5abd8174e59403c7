#include "editors/scan_painter.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "savefile/name_search.h"
#include "savefile/structure_check.h"
#include "support/scripted_terminal.h"
#include "tools/savegen.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

// A save's bytes in memory that ask the program to end once a scan has
// looked at the byte at quit_at, and remember the furthest byte a scan
// looked at.
class QuittingReader {
 public:
  QuittingReader(const std::vector<std::uint8_t>& bytes, ScriptedTerminal& term, Offset quit_at)
      : bytes_(bytes), term_(term), quit_at_(quit_at) {}

  Offset FileLength() const { return static_cast<Offset>(bytes_.size()); }
  std::span<const std::uint8_t> Bytes(Offset at) {
    Look(at);
    if (at >= FileLength()) return {};
    return std::span(bytes_).subspan(static_cast<std::size_t>(at));
  }
  std::uint8_t ReadByte(Offset at) {
    Look(at);
    return at < FileLength() ? bytes_[static_cast<std::size_t>(at)] : 0;
  }
  Offset furthest() const { return furthest_; }

 private:
  void Look(Offset at) {
    furthest_ = std::max(furthest_, at);
    if (at >= quit_at_) term_.quit_asked = true;
  }

  const std::vector<std::uint8_t>& bytes_;
  ScriptedTerminal& term_;
  Offset quit_at_;
  Offset furthest_ = -1;
};

// Each long scan a screen starts, asked to end while it runs, ends at its
// next dot, having looked at no byte from there on, as a quit signal ends a
// key wait.
TEST(ScanPainterTest, AQuitAskedEndsTheScanAtItsNextDot) {
  savegen::SaveSpec spec = savegen::DefaultSpec(2);
  spec.min_size = 1 << 20;
  savegen::Layout layout;
  const std::vector<std::uint8_t> bytes = savegen::Build(spec, &layout);
  RecordIndex index;
  index.spr_tag = layout.spr;
  index.use_tag = layout.use;
  using Scan = std::function<void(QuittingReader&, ScanProgress&)>;
  const Scan structure_check = [](QuittingReader& file, ScanProgress& progress) {
    static_cast<void>(CheckStructureWith(file, progress));
  };
  const Scan name_search = [&index](QuittingReader& file, ScanProgress& progress) {
    FindNameWith(file, index, "Nobody", progress);
  };
  struct Case {
    const char* what;
    bool painted;
    Scan scan;
  };
  const Case cases[] = {
      {"the structure check, painted", true, structure_check},
      {"the name search, painted", true, name_search},
      {"the structure check behind a summary line", false, structure_check},
  };
  // The scans start at "LS_SPR"; the quit comes with the byte of the third
  // dot, long before "LS_USE".
  const Offset third_dot = FirstDot(layout.spr) + 2 * kProgressStep;
  const Offset fourth_dot = third_dot + kProgressStep;
  ASSERT_LT(fourth_dot, layout.use);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal term;
    Screen screen(term);
    ScanPainter painter(screen);
    QuitWatch watch(screen);
    QuittingReader file(bytes, term, third_dot);
    EXPECT_THROW(c.scan(file, c.painted ? static_cast<ScanProgress&>(painter) : watch), QuitRequested);
    EXPECT_GE(file.furthest(), third_dot);
    EXPECT_LT(file.furthest(), fourth_dot);
    EXPECT_EQ(term.ShowCount(), c.painted ? 3 : 0) << "the dot that ends the scan is not painted";
  }
}

}  // namespace
}  // namespace faithedit

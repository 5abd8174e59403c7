#include "savefile/restore.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace faithedit {
namespace {

// The copy's bytes that differ from the save's, gathered into the runs of a
// change in file order. Runs fewer than kRunGap equal bytes apart are one,
// the equal bytes between them rewritten as they are, so that the change
// holds few runs however the bytes differ; the bytes that follow a run are
// held until kRunGap of them have been seen equal.
class RunsOfCopy {
 public:
  void Differ(Offset at, std::span<const std::uint8_t> copy_bytes) {
    if (run_.empty()) start_ = at;
    run_.insert(run_.end(), copy_bytes.begin(), copy_bytes.end());
    end_ = at + static_cast<Offset>(copy_bytes.size());
  }
  void Same(Offset at, std::span<const std::uint8_t> copy_bytes) {
    if (run_.empty()) return;
    if (at + static_cast<Offset>(copy_bytes.size()) - end_ >= kRunGap) {
      EndRun();
      return;
    }
    run_.insert(run_.end(), copy_bytes.begin(), copy_bytes.end());
  }
  Change Take(Offset length) && {
    EndRun();
    change_.SetLength(length);
    return std::move(change_);
  }

 private:
  void EndRun() {
    if (run_.empty()) return;
    run_.resize(AsSize(end_ - start_));
    change_.Bytes(start_, std::exchange(run_, {}));
  }

  Change change_;
  std::vector<std::uint8_t> run_;
  Offset start_ = 0;
  Offset end_ = 0;  // of the last byte that differs
};

}  // namespace

void RestoreFromCopy(SaveFile& save, SafetyNet& net, SaveFile& copy) {
  constexpr std::size_t kLine = 64;
  RunsOfCopy runs;
  const Offset length = copy.FileLength();
  for (Offset o = 0; o < length;) {
    const std::span<const std::uint8_t> theirs = copy.Bytes(o);
    const std::span<const std::uint8_t> ours = save.Bytes(o);
    // Beyond the save's end every byte of the copy is written.
    if (ours.empty()) {
      runs.Differ(o, theirs);
      o += static_cast<Offset>(theirs.size());
      continue;
    }
    const std::size_t n = std::min(theirs.size(), ours.size());
    // Equal stretches are passed over by memcmp, the block and then a line
    // at a time; only a line that differs is looked at byte by byte.
    if (std::memcmp(ours.data(), theirs.data(), n) == 0) {
      runs.Same(o, theirs.first(n));
    } else {
      for (std::size_t line = 0; line < n; line += kLine) {
        const std::size_t size = std::min(kLine, n - line);
        if (std::memcmp(ours.data() + line, theirs.data() + line, size) == 0) {
          runs.Same(o + static_cast<Offset>(line), theirs.subspan(line, size));
          continue;
        }
        // Each stretch of bytes that all differ, or are all the same, at once.
        for (std::size_t i = line, end = line + size; i < end;) {
          const bool differs = ours[i] != theirs[i];
          std::size_t next = i + 1;
          while (next < end && (ours[next] != theirs[next]) == differs) ++next;
          const Offset at = o + static_cast<Offset>(i);
          if (differs)
            runs.Differ(at, theirs.subspan(i, next - i));
          else
            runs.Same(at, theirs.subspan(i, next - i));
          i = next;
        }
      }
    }
    o += static_cast<Offset>(n);
  }
  net.Apply(save, std::move(runs).Take(length), copy.path());
}

}  // namespace faithedit

#include "savefile/restore.h"

#include <span>
#include <utility>
#include <vector>

namespace faithedit {

void RestoreFromCopy(SaveFile& save, SafetyNet& net, SaveFile& copy) {
  Change change;
  const Offset length = copy.FileLength();
  std::vector<std::uint8_t> run;
  Offset run_start = 0;
  const auto end_run = [&] {
    if (!run.empty()) change.Bytes(run_start, std::exchange(run, {}));
  };
  for (Offset o = 0; o < length;) {
    const std::span<const std::uint8_t> block = copy.Bytes(o);
    for (std::size_t i = 0; i < block.size(); ++i, ++o) {
      if (o < save.FileLength() && save.ReadByte(o) == block[i]) {
        end_run();
        continue;
      }
      if (run.empty()) run_start = o;
      run.push_back(block[i]);
    }
  }
  end_run();
  change.SetLength(length);
  net.Apply(save, std::move(change), copy.path());
}

}  // namespace faithedit

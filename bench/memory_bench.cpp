// The peak memory and the time of the two runs that pass over every byte
// that differs between two saves: the restore of a save from a copy
// (RestoreFromCopy under a SafetyNet in a temporary folder), and the built
// program's `diff --bytes --json` of the pair with its output to /dev/null.
// The pairs, of 16 and 64 MiB, differ in every byte of the filler that pads
// them to their size, in every other byte of it, and in none. Each run is a child process of its
// own, and its peak is that of the whole process (getrusage of the child):
// what it inherited at the fork, a few MiB, included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/support.h"
#include "savefile/backups.h"
#include "savefile/restore.h"
#include "savefile/safety_net.h"

namespace faithedit::bench {
namespace {

namespace fs = std::filesystem;

enum Differ { kNone, kEveryOtherByte, kEveryByte };

// Two saves of size bytes as files, the old one in a game folder of its
// own; removed when the benchmark ends. Only the filler between the last
// character and "LS_USE" differs, two filler values for each other, so both
// pass the structure check with the same records.
struct Pair {
  Pair(std::int64_t size, Differ differ) {
    fs::create_directories(save_folder);
    savegen::SaveSpec spec = savegen::DefaultSpec(2);
    savegen::Layout unpadded, padded;
    savegen::Build(spec, &unpadded);
    spec.min_size = size;
    std::vector<std::uint8_t> bytes = savegen::Build(spec, &padded);
    savegen::WriteFile(old_path, bytes);
    const Offset step = differ == kEveryByte ? 1 : 2;
    for (Offset at = unpadded.use; differ != kNone && at < padded.use; at += step) {
      std::uint8_t& b = bytes[static_cast<std::size_t>(at)];
      b = b == 0x01 ? 0x03 : 0x01;
    }
    savegen::WriteFile(new_path, bytes);
  }
  ~Pair() { fs::remove_all(root); }
  fs::path root = fs::temp_directory_path() / ("faithedit-bench-memory-" + std::to_string(::getpid()));
  std::string save_folder = (root / "SAVEGAME").string() + "/";
  std::string old_path = (root / "old.sav").string();
  std::string new_path = (root / "new.sav").string();
  std::string save = save_folder + "GAME1.SAV";
};

void BM_Restore(benchmark::State& state, Differ differ) {
  const Pair pair(state.range(0), differ);
  for (auto _ : state) {
    fs::copy_file(pair.old_path, pair.save, fs::copy_options::overwrite_existing);
    fs::remove_all(BackupPlaceOf(pair.save_folder).folder);
    Report(state, RunInChild([&pair] {
             SaveFile file, copy;
             if (!file.Open(pair.save) || !copy.Open(pair.new_path, Access::ReadOnly)) return false;
             SafetyNet net(BackupPlaceOf(pair.save_folder), "GAME1.SAV");
             file.Protect(net);
             RestoreFromCopy(file, net, copy);
             return true;
           }),
           0);
  }
}

void BM_DiffBytesJson(benchmark::State& state, Differ differ) {
  const Pair pair(state.range(0), differ);
  for (auto _ : state)
    Report(state, RunProgram({FAITHEDIT_PROGRAM, "diff", pair.old_path, pair.new_path, "--bytes", "--json"}),
           differ == kNone ? 0 : 1);
}

// One run a repetition of each size: ask for repetitions for the medians.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(16 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
}

BENCHMARK_CAPTURE(BM_Restore, none, kNone)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Restore, every_other_byte, kEveryOtherByte)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Restore, every_byte, kEveryByte)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_DiffBytesJson, none, kNone)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_DiffBytesJson, every_other_byte, kEveryOtherByte)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_DiffBytesJson, every_byte, kEveryByte)->Apply(Sizes);

}  // namespace
}  // namespace faithedit::bench

// The built program's `faithedit diff OLD NEW`, the whole process, against
// cmp of the same pair in the same run, on generated saves of 256 MiB: the
// same bytes twice, against `cmp`, which reads both files to their end; and
// a pair that differs in a few fields, against `cmp -l`, which lists the
// bytes that differ and so reads both to their end as well. The files are in
// the page cache. The output goes to /dev/null, but that of `cmp -l` to a
// file: cmp stops at the first difference when it sees its output is
// /dev/null.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/support.h"

namespace faithedit::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSize = 256 << 20;

// Two saves as files, removed when the benchmark ends.
struct Pair {
  explicit Pair(bool differ) {
    savegen::SaveSpec spec = savegen::DefaultSpec(2);
    spec.min_size = kSize;
    savegen::Layout layout;
    std::vector<std::uint8_t> bytes = savegen::Build(spec, &layout);
    savegen::WriteFile(old_path, bytes);
    if (differ) {
      // Gold, a unit's experience and an artifact.
      bytes[static_cast<std::size_t>(layout.counters[2])] ^= 0x10;
      bytes[static_cast<std::size_t>(layout.unit_fields[0].experience)] ^= 0x01;
      bytes[static_cast<std::size_t>(layout.character_names[1] + savegen::kDefaultArtifactDistance)] = 200;
    }
    savegen::WriteFile(new_path, bytes);
  }
  ~Pair() {
    fs::remove(old_path);
    fs::remove(new_path);
    fs::remove(stem + "-cmp.txt");
  }
  std::string stem = (fs::temp_directory_path() / ("faithedit-bench-diff-" + std::to_string(::getpid()))).string();
  std::string old_path = stem + "-old.sav";
  std::string new_path = stem + "-new.sav";
};

void BM_Diff_Faithedit(benchmark::State& state, bool differ) {
  const Pair pair(differ);
  for (auto _ : state) Report(state, RunProgram({FAITHEDIT_PROGRAM, "diff", pair.old_path, pair.new_path}), differ);
}

void BM_Diff_Cmp(benchmark::State& state, bool differ) {
  const Pair pair(differ);
  std::vector<std::string> args = {"cmp", pair.old_path, pair.new_path};
  if (differ) args.insert(args.begin() + 1, "-l");
  const std::string output = differ ? pair.stem + "-cmp.txt" : "/dev/null";
  for (auto _ : state) {
    const ChildRun run = RunProgram(args, output);
    if (run.status == kNotRun) return state.SkipWithError("cmp is not installed");
    Report(state, run, differ);
  }
}

void Manual(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseManualTime(); }

BENCHMARK_CAPTURE(BM_Diff_Faithedit, same, false)->Apply(Manual);
BENCHMARK_CAPTURE(BM_Diff_Cmp, same, false)->Apply(Manual);
BENCHMARK_CAPTURE(BM_Diff_Faithedit, few_fields, true)->Apply(Manual);
BENCHMARK_CAPTURE(BM_Diff_Cmp, few_fields, true)->Apply(Manual);

}  // namespace
}  // namespace faithedit::bench

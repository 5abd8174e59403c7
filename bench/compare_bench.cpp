// The comparison of two saves through SaveFile, on generated saves of 1 and
// 16 MiB: the same bytes twice, and a pair that differs by the changes of
// the editors (the map made visible, Gold, a unit's experience, an artifact)
// and a few other bytes. As the references, memcmp of two copies of the same
// bytes in memory, which reads every byte of both as the comparison must;
// and the preads alone that bring both files through a 64 KiB buffer, as
// SaveFile reads them, with no comparison at all. SameVsMemcmp takes the
// comparison and memcmp by turns in one loop, so that the machine's other
// work weighs on both alike, and gives the ratio of their medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/support.h"
#include "savefile/comparison.h"
#include "savefile/structure_check.h"

namespace faithedit::bench {
namespace {

namespace fs = std::filesystem;

// The generator's demo characters' codes: those the generated records hold.
UnitCodes DemoUnitCodes() {
  UnitCodes codes;
  for (const savegen::DemoCharacter& c : savegen::kDemoCharacters) codes.set(c.class_code);
  return codes;
}

// Two saves of one size as files, removed when the benchmark ends.
struct SavePair {
  SavePair(std::int64_t size, bool changed) {
    savegen::SaveSpec spec = savegen::DefaultSpec(2);
    spec.min_size = size;
    savegen::Layout layout;
    old_bytes = savegen::Build(spec, &layout);
    std::vector<std::uint8_t> new_bytes = old_bytes;
    if (changed) {
      for (Offset cell = 0; cell < 16384; ++cell)
        new_bytes[static_cast<std::size_t>(layout.spr - 65536 + 4 * cell)] = 255;
      new_bytes[static_cast<std::size_t>(layout.resource_names[0] - 103 + 24)] ^= 0x10;
      new_bytes[static_cast<std::size_t>(layout.character_names[0] - 35)] ^= 0x01;
      new_bytes[static_cast<std::size_t>(layout.character_names[1] + savegen::kDefaultArtifactDistance)] = 200;
      for (std::size_t at = 4096; at < new_bytes.size(); at += 1 << 20) new_bytes[at] ^= 0x02;
    }
    const std::string stem = "faithedit-bench-compare-" + std::to_string(::getpid()) + "-" + std::to_string(size);
    old_path = (fs::temp_directory_path() / (stem + "-old.sav")).string();
    new_path = (fs::temp_directory_path() / (stem + "-new.sav")).string();
    savegen::WriteFile(old_path, old_bytes);
    savegen::WriteFile(new_path, new_bytes);
  }
  ~SavePair() {
    fs::remove(old_path);
    fs::remove(new_path);
  }
  std::vector<std::uint8_t> old_bytes;
  std::string old_path;
  std::string new_path;
};

// The pair opened as the program opens saves, each with the index of its
// structure check; error says why not.
struct OpenedPair {
  OpenedPair(std::int64_t size, bool changed) : pair(size, changed) {
    if (!old_file.Open(pair.old_path, Access::ReadOnly) || !new_file.Open(pair.new_path, Access::ReadOnly)) {
      error = "cannot open";
      return;
    }
    NoProgress progress;
    const StructureCheck old_check = CheckStructure(old_file, progress);
    const StructureCheck new_check = CheckStructure(new_file, progress);
    if (!old_check || !new_check) {
      error = "a generated save failed the check";
      return;
    }
    old_index = *old_check;
    new_index = *new_check;
  }
  SaveComparison Compare() { return CompareSaves(old_file, *old_index, new_file, *new_index, codes); }

  const SavePair pair;
  SaveFile old_file, new_file;
  std::optional<RecordIndex> old_index, new_index;
  const UnitCodes codes = DemoUnitCodes();
  const char* error = nullptr;
};

void RunCompare(benchmark::State& state, bool changed) {
  OpenedPair opened(state.range(0), changed);
  if (opened.error) return state.SkipWithError(opened.error);
  const MemoryGrowth memory;
  std::size_t fields = 0;
  for (auto _ : state) {
    const SaveComparison comparison = opened.Compare();
    fields = comparison.fields.size();
    benchmark::DoNotOptimize(comparison);
  }
  if (fields != (changed ? 4u : 0u)) state.SkipWithError("the comparison found other fields than were changed");
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["rss_growth_KiB"] = memory.GrowthKiB();
}

void BM_Compare_SaveFile_Same(benchmark::State& state) { RunCompare(state, false); }
void BM_Compare_SaveFile_Changed(benchmark::State& state) { RunCompare(state, true); }

double MedianMs(std::vector<double> ms) {
  std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
  return ms[ms.size() / 2];
}

void BM_Compare_SameVsMemcmp(benchmark::State& state) {
  OpenedPair opened(state.range(0), false);
  if (opened.error) return state.SkipWithError(opened.error);
  const std::vector<std::uint8_t>& a = opened.pair.old_bytes;
  const std::vector<std::uint8_t> b = a;
  using Clock = std::chrono::steady_clock;
  const auto ms_since = [](Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  std::vector<double> same_ms, memcmp_ms;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(opened.Compare());
    same_ms.push_back(ms_since(start));
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
    start = Clock::now();
    benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size()));
    memcmp_ms.push_back(ms_since(start));
  }
  const double same = MedianMs(same_ms);
  const double memcmp = MedianMs(memcmp_ms);
  state.counters["same_ms"] = same;
  state.counters["memcmp_ms"] = memcmp;
  state.counters["ratio"] = same / memcmp;
}


void BM_Compare_Memcmp(benchmark::State& state) {
  const std::vector<std::uint8_t>& a = GeneratedBytes(state.range(0));
  const std::vector<std::uint8_t> b = a;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
    const int order = std::memcmp(a.data(), b.data(), a.size());
    benchmark::DoNotOptimize(order);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}

void BM_Compare_PreadAlone(benchmark::State& state) {
  const SavePair pair(state.range(0), false);
  const int old_fd = ::open(pair.old_path.c_str(), O_RDONLY | O_CLOEXEC);
  const int new_fd = ::open(pair.new_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (old_fd < 0 || new_fd < 0) return state.SkipWithError("cannot open");
  const std::size_t size = AsSize(SaveFile::kBlockSize);
  const ReadBytes buffer = NewReadBytes(size);
  for (auto _ : state) {
    for (Offset at = 0; at < state.range(0); at += SaveFile::kBlockSize) {
      benchmark::DoNotOptimize(::pread(old_fd, buffer.get(), size, at));
      benchmark::DoNotOptimize(::pread(new_fd, buffer.get(), size, at));
    }
  }
  ::close(old_fd);
  ::close(new_fd);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Compare_SaveFile_Same)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare_SaveFile_Changed)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare_SameVsMemcmp)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare_Memcmp)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare_PreadAlone)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace faithedit::bench

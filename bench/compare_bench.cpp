// The comparison of two saves through SaveFile, on generated saves of 1 and
// 16 MiB: the same bytes twice, and a pair that differs by the changes of
// the editors (the map made visible, Gold, a unit's experience, an artifact)
// and a few other bytes. As the references, memcmp of two copies of the same
// bytes in memory, which reads every byte of both as the comparison must;
// and the preads alone that bring both files through a 64 KiB buffer, as
// SaveFile reads them, with no comparison at all.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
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

void RunCompare(benchmark::State& state, bool changed) {
  const SavePair pair(state.range(0), changed);
  SaveFile old_file, new_file;
  if (!old_file.Open(pair.old_path, Access::ReadOnly) || !new_file.Open(pair.new_path, Access::ReadOnly))
    return state.SkipWithError("cannot open");
  NoProgress progress;
  const StructureCheck old_check = CheckStructure(old_file, progress);
  const StructureCheck new_check = CheckStructure(new_file, progress);
  if (!old_check || !new_check) return state.SkipWithError("a generated save failed the check");
  const UnitCodes codes = DemoUnitCodes();
  const MemoryGrowth memory;
  std::size_t fields = 0;
  for (auto _ : state) {
    const SaveComparison comparison = CompareSaves(old_file, *old_check, new_file, *new_check, codes);
    fields = comparison.fields.size();
    benchmark::DoNotOptimize(comparison);
  }
  if (fields != (changed ? 4u : 0u)) state.SkipWithError("the comparison found other fields than were changed");
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["rss_growth_KiB"] = memory.GrowthKiB();
}

void BM_Compare_SaveFile_Same(benchmark::State& state) { RunCompare(state, false); }
void BM_Compare_SaveFile_Changed(benchmark::State& state) { RunCompare(state, true); }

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
BENCHMARK(BM_Compare_Memcmp)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare_PreadAlone)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace faithedit::bench

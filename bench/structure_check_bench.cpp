// The structure check over generated saves with the tags near the end, so the
// whole file is scanned, through three readers: the project's SaveFile, one
// pread per byte, and the bytes already in memory. As a reference, memmem
// finds the same three tags in the bytes in memory, without the record test.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string_view>

#include "bench/readers.h"
#include "bench/support.h"
#include "savefile/structure_check.h"

namespace faithedit::bench {
namespace {

template <class Reader>
void RunCheck(benchmark::State& state, Reader& reader) {
  NoProgress progress;
  const MemoryGrowth memory;
  for (auto _ : state) {
    const StructureCheck check = CheckStructureWith(reader, progress);
    if (!check) state.SkipWithError("the generated save failed the check");
    benchmark::DoNotOptimize(check);
  }
  state.SetBytesProcessed(state.iterations() * reader.FileLength());
  state.counters["rss_growth_KiB"] = memory.GrowthKiB();
}

void BM_CheckStructure_SaveFile(benchmark::State& state) {
  SaveFile file;
  if (!file.Open(GeneratedSave(state.range(0)))) return state.SkipWithError("cannot open");
  RunCheck(state, file);
}

void BM_CheckStructure_PreadPerByte(benchmark::State& state) {
  PreadPerByteReader reader(GeneratedSave(state.range(0)));
  RunCheck(state, reader);
}

void BM_CheckStructure_Memory(benchmark::State& state) {
  MemoryReader reader(GeneratedBytes(state.range(0)));
  RunCheck(state, reader);
}

// The first tag at or after from, or none.
MaybeOffset Memmem(const std::vector<std::uint8_t>& bytes, Offset from, std::string_view tag) {
  const void* found = ::memmem(bytes.data() + from, bytes.size() - static_cast<std::size_t>(from), tag.data(), tag.size());
  if (found == nullptr) return std::nullopt;
  return static_cast<const std::uint8_t*>(found) - bytes.data();
}

void BM_CheckStructure_Memmem(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = GeneratedBytes(state.range(0));
  MemoryReader reader(bytes);
  NoProgress progress;
  const StructureCheck check = CheckStructureWith(reader, progress);
  if (!check) return state.SkipWithError("the generated save failed the check");
  const RecordIndex& expected = *check;
  for (auto _ : state) {
    const MaybeOffset use = Memmem(bytes, kSprOffsetVariant2, "LS_USE");
    const MaybeOffset plr = use ? Memmem(bytes, *use, "LS_PLR") : std::nullopt;
    const MaybeOffset reg = plr ? Memmem(bytes, *plr, "LS_REG") : std::nullopt;
    if (use != expected.use_tag || plr != expected.plr_tag || reg != expected.reg_tag)
      state.SkipWithError("memmem found other tags than the check");
    benchmark::DoNotOptimize(reg);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(BM_CheckStructure_SaveFile)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckStructure_Memory)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckStructure_Memmem)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckStructure_PreadPerByte)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace faithedit::bench

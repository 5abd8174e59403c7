// The structure check over generated saves with the tags near the end, so the
// whole file is scanned, through three readers: the project's SaveFile, one
// pread per byte, and the bytes already in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/readers.h"
#include "bench/support.h"
#include "savefile/structure_check.h"

namespace faithedit::bench {
namespace {

template <class Reader>
void RunCheck(benchmark::State& state, Reader& reader) {
  ScriptedTerminal term;
  Session s(term);
  const MemoryGrowth memory;
  for (auto _ : state) {
    const bool ok = CheckStructureWith(s, reader);
    if (!ok) state.SkipWithError("the generated save failed the check");
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(state.iterations() * reader.FileLength());
  state.counters["rss_growth_KiB"] = memory.GrowthKiB();
}

void BM_CheckStructure_SaveFile(benchmark::State& state) {
  SaveFile file;
  if (!file.Open(GeneratedSave(state.range(0))).empty()) return state.SkipWithError("cannot open");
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

BENCHMARK(BM_CheckStructure_SaveFile)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckStructure_Memory)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckStructure_PreadPerByte)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace faithedit::bench

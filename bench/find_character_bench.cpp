// The character search over generated saves with "LS_USE" near the end and a
// name that is not stored, so the whole range is scanned, through three
// readers: the project's SaveFile, one pread per byte, and the bytes already
// in memory.
#include <benchmark/benchmark.h>

#include "bench/readers.h"
#include "bench/support.h"
#include "editors/character_lookup.h"
#include "savefile/structure_check.h"

namespace faithedit::bench {
namespace {

template <class Reader>
void RunSearch(benchmark::State& state, Reader& reader) {
  ScriptedTerminal term;
  Session s(term);
  MemoryReader index_source(GeneratedBytes(state.range(0)));
  if (!CheckStructureWith(s, index_source)) return state.SkipWithError("the generated save failed the check");
  for (auto _ : state) {
    const MaybeOffset found = SearchCharacterWith(s, reader, "Nobody");
    if (found) state.SkipWithError("found a name that is not stored");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * (*s.Index.UseTagOffset - *s.Index.SprTagOffset + 1));
}

void BM_FindCharacter_SaveFile(benchmark::State& state) {
  SaveFile file;
  if (!file.Open(GeneratedSave(state.range(0))).empty()) return state.SkipWithError("cannot open");
  RunSearch(state, file);
}

void BM_FindCharacter_PreadPerByte(benchmark::State& state) {
  PreadPerByteReader reader(GeneratedSave(state.range(0)));
  RunSearch(state, reader);
}

void BM_FindCharacter_Memory(benchmark::State& state) {
  MemoryReader reader(GeneratedBytes(state.range(0)));
  RunSearch(state, reader);
}

BENCHMARK(BM_FindCharacter_SaveFile)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCharacter_Memory)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCharacter_PreadPerByte)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace faithedit::bench

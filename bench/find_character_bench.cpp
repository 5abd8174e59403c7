// The character search over generated saves with "LS_USE" near the end and a
// name that is not stored, so the whole range is scanned, through three
// readers: the project's SaveFile, one pread per byte, and the bytes already
// in memory. As a reference, memmem looks for the name and its zero byte in
// the same range of the bytes in memory. The list of the save's characters
// passes over the same range, through SaveFile and in memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/readers.h"
#include "bench/support.h"
#include "savefile/name_search.h"
#include "savefile/structure_check.h"

namespace faithedit::bench {
namespace {

constexpr std::string_view kAbsentName = "Nobody";

// The index of the generated save of state's size, or none when it fails the
// check (the benchmark is then skipped).
std::optional<RecordIndex> IndexOf(benchmark::State& state) {
  MemoryReader reader(GeneratedBytes(state.range(0)));
  NoProgress progress;
  const StructureCheck check = CheckStructureWith(reader, progress);
  if (check) return *check;
  state.SkipWithError("the generated save failed the check");
  return std::nullopt;
}

// The candidates the search tries: every offset from "LS_SPR" to "LS_USE".
std::int64_t Candidates(const RecordIndex& index) { return *index.use_tag - *index.spr_tag + 1; }

template <class Reader>
void RunSearch(benchmark::State& state, Reader& reader) {
  const std::optional<RecordIndex> index = IndexOf(state);
  if (!index) return;
  NoProgress progress;
  for (auto _ : state) {
    const MaybeOffset found = FindNameWith(reader, *index, kAbsentName, progress);
    if (found) state.SkipWithError("found a name that is not stored");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * Candidates(*index));
}

void BM_FindCharacter_SaveFile(benchmark::State& state) {
  SaveFile file;
  if (!file.Open(GeneratedSave(state.range(0)))) return state.SkipWithError("cannot open");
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

void BM_FindCharacter_Memmem(benchmark::State& state) {
  const std::optional<RecordIndex> index = IndexOf(state);
  if (!index) return;
  const std::vector<std::uint8_t>& bytes = GeneratedBytes(state.range(0));
  const std::string wanted = std::string(kAbsentName) + '\0';
  // Every candidate with the name and its zero byte behind it.
  const std::uint8_t* first = bytes.data() + *index->spr_tag;
  const std::size_t length = static_cast<std::size_t>(Candidates(*index)) + kAbsentName.size();
  for (auto _ : state) {
    const void* found = ::memmem(first, length, wanted.data(), wanted.size());
    if (found != nullptr) state.SkipWithError("found a name that is not stored");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * Candidates(*index));
}

template <class Reader>
void RunList(benchmark::State& state, Reader& reader) {
  const std::optional<RecordIndex> index = IndexOf(state);
  if (!index) return;
  // Every byte taken for a class code, so that every name's record is read.
  UnitCodes every_code;
  every_code.set();
  for (auto _ : state) {
    const std::vector<StoredCharacter> listed = ListCharactersWith(reader, *index, every_code);
    if (listed.size() != savegen::kDemoCharacters.size()) state.SkipWithError("not the demo characters");
    benchmark::DoNotOptimize(listed);
  }
  state.SetBytesProcessed(state.iterations() * Candidates(*index));
}

void BM_ListCharacters_SaveFile(benchmark::State& state) {
  SaveFile file;
  if (!file.Open(GeneratedSave(state.range(0)))) return state.SkipWithError("cannot open");
  RunList(state, file);
}

void BM_ListCharacters_Memory(benchmark::State& state) {
  MemoryReader reader(GeneratedBytes(state.range(0)));
  RunList(state, reader);
}

BENCHMARK(BM_FindCharacter_SaveFile)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCharacter_Memory)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCharacter_Memmem)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCharacters_SaveFile)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCharacters_Memory)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCharacter_PreadPerByte)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace faithedit::bench

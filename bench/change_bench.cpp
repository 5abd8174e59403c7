// A confirmed Show Map change on a 1 MiB save, end to end: the first change
// of a visit with its copy, lock, journal, hash and fsyncs, and a later one
// that needs no copy; against the writes and the fsync alone, and against
// the reference of one pwrite per cell, as the change was written before the
// safety net.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bench/support.h"
#include "savefile/backups.h"
#include "savefile/records/map.h"
#include "savefile/safety_net.h"
#include "savefile/structure_check.h"

namespace faithedit::bench {
namespace {

namespace fs = std::filesystem;

// A game folder of the benchmark's own, with one 1 MiB save in SAVEGAME.
struct Game {
  Game() {
    fs::create_directories(save_folder);
    savegen::WriteFile(save, GeneratedBytes(1 << 20));
  }
  ~Game() { fs::remove_all(root); }
  fs::path root = fs::temp_directory_path() / ("faithedit-bench-game-" + std::to_string(::getpid()));
  std::string save_folder = (root / "SAVEGAME").string() + "/";
  std::string save = save_folder + "GAME1.SAV";
  std::string backups = BackupPlaceOf(save_folder).folder;
};

RecordIndex Index(SaveFile& file) {
  NoProgress progress;
  return *CheckStructure(file, progress);
}

void BM_ShowMap_WritesAlone(benchmark::State& state) {
  Game game;
  SaveFile file;
  if (!file.Open(game.save)) return state.SkipWithError("cannot open");
  const RecordIndex index = Index(file);
  for (auto _ : state) RevealMap(file, index);
}

void BM_ShowMap_OneWritePerCell(benchmark::State& state) {
  Game game;
  SaveFile file;
  if (!file.Open(game.save)) return state.SkipWithError("cannot open");
  const Offset first_cell = *Index(file).spr_tag - 65536;
  for (auto _ : state) {
    for (Offset cell = 0; cell < 16384; ++cell) file.WriteByte(first_cell + 4 * cell, 255);
    file.Sync();
  }
}

// Every iteration is a new visit, so it makes its copy; the file is opened
// afresh and the copies are dropped outside the timing.
void BM_ShowMap_EndToEnd(benchmark::State& state) {
  Game game;
  SaveFile file;
  if (!file.Open(game.save)) return state.SkipWithError("cannot open");
  const RecordIndex index = Index(file);
  std::optional<SafetyNet> net;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(game.backups);
    if (!file.Open(game.save)) return state.SkipWithError("cannot open");
    net.emplace(BackupPlaceOf(game.save_folder), "GAME1.SAV");
    file.Protect(*net);
    state.ResumeTiming();
    RevealMap(file, index);
  }
}

// One visit: its first change, with the copy, outside the timing; every
// iteration is a later change of the same visit.
void BM_ShowMap_LaterChange(benchmark::State& state) {
  Game game;
  SaveFile file;
  if (!file.Open(game.save)) return state.SkipWithError("cannot open");
  const RecordIndex index = Index(file);
  SafetyNet net(BackupPlaceOf(game.save_folder), "GAME1.SAV");
  file.Protect(net);
  RevealMap(file, index);
  for (auto _ : state) RevealMap(file, index);
}

BENCHMARK(BM_ShowMap_OneWritePerCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowMap_WritesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowMap_EndToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowMap_LaterChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace faithedit::bench

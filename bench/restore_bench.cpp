// The restore of a 64 MiB save from one of its copies, as the backups screen
// makes it, its drawing aside: the opening under the SafetyNet, the
// structure check of the copy, then RestoreFromCopy (the comparison with the
// copy, the copy of the save as it stands, the journal, the writes, their
// fsyncs and the reading back); against a durable cp of the copy: `cp`, then
// `sync` of the file made, which fsyncs it. The copy differs from the save in
// a few fields, as a restore usually finds it, or in every byte of the filler
// that pads it to its size (all but its first 215 KiB), the worst case. Each
// run is a child process of its own, timed from the fork to its end; the
// save and the copy are in the page cache and synced before it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "bench/child_process.h"
#include "bench/support.h"
#include "savefile/backups.h"
#include "savefile/restore.h"
#include "savefile/safety_net.h"
#include "savefile/structure_check.h"

namespace faithedit::bench {
namespace {

namespace fs = std::filesystem;

enum Differ { kFewFields, kEveryByte };

void Sync(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ::fsync(fd);
  ::close(fd);
}

void WriteSynced(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  savegen::WriteFile(path, bytes);
  Sync(path);
}

// A game folder of the benchmark's own: a save, and in its backups folder
// the copy it is restored from, removed when the benchmark ends.
struct Game {
  Game(std::int64_t size, Differ differ) {
    fs::create_directories(save_folder);
    fs::create_directories(backups);
    savegen::SaveSpec spec = savegen::DefaultSpec(2);
    savegen::Layout unpadded, layout;
    savegen::Build(spec, &unpadded);
    spec.min_size = size;
    const std::vector<std::uint8_t> save_bytes = savegen::Build(spec, &layout);
    std::vector<std::uint8_t> copy_bytes = save_bytes;
    if (differ == kEveryByte) {
      // Two filler values for each other, so that the copy passes the
      // structure check with the same records.
      for (Offset at = unpadded.use; at < layout.use; ++at) {
        std::uint8_t& b = copy_bytes[static_cast<std::size_t>(at)];
        b = b == 0x01 ? 0x03 : 0x01;
      }
    } else {
      // Gold, a unit's experience, an artifact and a city's level.
      copy_bytes[static_cast<std::size_t>(layout.counters[2])] ^= 0x10;
      copy_bytes[static_cast<std::size_t>(layout.unit_fields[0].experience)] ^= 0x01;
      copy_bytes[static_cast<std::size_t>(layout.character_names[1] + savegen::kDefaultArtifactDistance)] = 200;
      copy_bytes[static_cast<std::size_t>(layout.city_fields[0].level)] ^= 0x01;
    }
    WriteSynced(copy, copy_bytes);
    WriteSynced(original, save_bytes);
  }
  ~Game() { fs::remove_all(root); }

  // The save as before the restore, and no copy but the one restored from.
  void Reset() const {
    fs::copy_file(original, save, fs::copy_options::overwrite_existing);
    Sync(save);
    for (const BackupCopy& made : ListBackups(backups, "GAME1.SAV"))
      if (made.path != copy) fs::remove(made.path);
  }

  fs::path root = fs::temp_directory_path() / ("faithedit-bench-restore-" + std::to_string(::getpid()));
  std::string save_folder = (root / "SAVEGAME").string() + "/";
  std::string save = save_folder + "GAME1.SAV";
  std::string backups = BackupPlaceOf(save_folder).folder;
  std::string copy = backups + "/GAME1.SAV.000001.20261224-120000Z.bak";
  std::string original = (root / "original.sav").string();
};

void BM_RestoreCopy(benchmark::State& state, Differ differ) {
  const Game game(state.range(0), differ);
  for (auto _ : state) {
    game.Reset();
    Report(state, RunInChild([&game] {
             SaveFile file, copy;
             if (!file.Open(game.save) || !copy.Open(game.copy, Access::ReadOnly)) return false;
             SafetyNet net(BackupPlaceOf(game.save_folder), "GAME1.SAV");
             net.Recover(file);
             file.Protect(net);
             NoProgress progress;
             if (!CheckStructure(copy, progress)) return false;
             RestoreFromCopy(file, net, copy);
             return true;
           }),
           0);
  }
}

void BM_DurableCp(benchmark::State& state) {
  const Game game(state.range(0), kFewFields);
  const std::string made = game.root / "copied";
  for (auto _ : state) {
    fs::remove(made);
    const ChildRun cp = RunProgram({"cp", game.copy, made});
    const ChildRun sync = RunProgram({"sync", made});
    if (cp.status == kNotRun || sync.status == kNotRun) return state.SkipWithError("cp or sync is not installed");
    if (cp.status != 0 || sync.status != 0) return state.SkipWithError("cp or sync failed");
    state.SetIterationTime(cp.seconds + sync.seconds);
  }
}

void Size(benchmark::internal::Benchmark* b) { b->Arg(64 << 20)->Unit(benchmark::kMillisecond)->UseManualTime(); }

BENCHMARK_CAPTURE(BM_RestoreCopy, few_fields, kFewFields)->Apply(Size);
BENCHMARK_CAPTURE(BM_RestoreCopy, every_byte, kEveryByte)->Apply(Size);
BENCHMARK(BM_DurableCp)->Apply(Size);

}  // namespace
}  // namespace faithedit::bench

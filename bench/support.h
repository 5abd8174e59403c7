#pragma once
// Generated saves for the benchmarks, written once per size to the temporary
// folder, the process's peak memory, and a progress that nobody watches.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "savefile/scan_progress.h"
#include "tools/savegen.h"

namespace faithedit::bench {

// A default save padded to at least size bytes, its tags near the end.
inline const std::vector<std::uint8_t>& GeneratedBytes(std::int64_t size) {
  static std::map<std::int64_t, std::vector<std::uint8_t>> cache;
  auto it = cache.find(size);
  if (it == cache.end()) {
    savegen::SaveSpec spec = savegen::DefaultSpec(2);
    spec.min_size = size;
    it = cache.emplace(size, savegen::Build(spec)).first;
  }
  return it->second;
}

// The same save as a file; removed when the benchmarks end.
inline std::string GeneratedSave(std::int64_t size) {
  struct Files {
    std::map<std::int64_t, std::filesystem::path> paths;
    ~Files() {
      for (const auto& [size, path] : paths) std::filesystem::remove(path);
    }
  };
  static Files files;
  auto& path = files.paths[size];
  if (path.empty()) {
    path = std::filesystem::temp_directory_path() /
           ("faithedit-bench-" + std::to_string(::getpid()) + "-" + std::to_string(size) + ".sav");
    savegen::WriteFile(path.string(), GeneratedBytes(size));
  }
  return path.string();
}

struct NoProgress : ScanProgress {
  void Searching(std::string_view) override {}
  void Dot() override {}
  void Found(std::string_view) override {}
};

inline double StatusKiB(const std::string& wanted) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == wanted) {
      double kib = 0;
      status >> kib;
      return kib;
    }
    std::getline(status, key);
  }
  return 0;
}

// Measures how far the resident size grows above where it stood when this was
// made: make it before the work and call GrowthKiB after it (Linux).
class MemoryGrowth {
 public:
  MemoryGrowth() {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    base_kib_ = StatusKiB("VmRSS:");
  }
  double GrowthKiB() const { return StatusKiB("VmHWM:") - base_kib_; }

 private:
  double base_kib_;
};

}  // namespace faithedit::bench

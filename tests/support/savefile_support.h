#pragma once
// Helpers shared by the tests of the save file's layer and those above it:
// temporary folders and files, and saves opened and checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "savefile/platform.h"
#include "savefile/save_file.h"
#include "savefile/scan_progress.h"
#include "savefile/structure_check.h"
#include "tools/savegen.h"

namespace faithedit::testing {

// Why an open was refused, for a test that expects it to be; "(opened)" when
// it was not refused.
inline std::string RefusalOf(const Expected<>& opened) { return opened ? "(opened)" : opened.error(); }

// A path with '/' as its separator in the system's form.
inline std::string SystemPath(const std::string& path) {
  std::string shown;
  for (char c : path) shown += c == '/' ? kPathSeparator : c;
  return shown;
}

// A fresh folder, removed with everything in it when the object goes. Its
// path is the real one, as the program shows it: no link in it, and on
// Windows the long form of the temporary folder, not its 8.3 name.
class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    std::mt19937 random(seed());
    const std::filesystem::path temp = std::filesystem::canonical(std::filesystem::temp_directory_path());
    // create_directory tells a folder it made from one that was there. The
    // name is short, so that paths shown in the 80 columns stay whole.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      char name[16];
      std::snprintf(name, sizeof name, "fe-test-%06x", static_cast<unsigned>(random() & 0xFFFFFF));
      std::filesystem::path candidate = temp / name;
      if (std::filesystem::create_directory(candidate)) path_ = std::move(candidate);
    }
    if (path_.empty()) throw std::runtime_error("no temporary folder could be made");
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // name may hold '/' for a file in a subfolder; the path is given with the
  // system's separator, as the program forms its own.
  std::string File(const std::string& name) const { return path_.string() + kPathSeparator + SystemPath(name); }

 private:
  std::filesystem::path path_;
};

// Makes folder the current directory while it lives.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path old_;
};

// What tells one file from another on the same machine.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at path.
inline FileIdentity IdentityAt(const std::string& path) {
  const std::optional<FileState> state = StateAt(path);
  EXPECT_TRUE(state) << path;
  return state ? FileIdentity{state->device, state->inode} : FileIdentity{};
}

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  ASSERT_TRUE(savegen::WriteFile(path, bytes)) << path;
}

// A scan that tells its progress to nobody.
struct NoProgress : ScanProgress {
  void Searching(std::string_view) override {}
  void Dot() override {}
  void Found(std::string_view) override {}
};

// Opens path in file and checks its structure; a test that needs a save file
// the editor accepts fails at once without one.
inline RecordIndex OpenChecked(SaveFile& file, const std::string& path) {
  EXPECT_TRUE(file.Open(path)) << path;
  NoProgress progress;
  const StructureCheck check = CheckStructure(file, progress);
  if (check) return *check;
  ADD_FAILURE() << path << " fails the structure check";
  return {};
}

// Writes bytes to path and opens that file, its structure checked.
inline RecordIndex OpenChecked(SaveFile& file, const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteAll(path, bytes);
  return OpenChecked(file, path);
}

// The offsets at which two byte vectors of the same length differ.
inline std::vector<std::int64_t> ChangedOffsets(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::vector<std::int64_t> out;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out.push_back(static_cast<std::int64_t>(i));
  return out;
}

}  // namespace faithedit::testing

#pragma once
// Helpers shared by the tests: temporary folders and generated save files
// opened in a session.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/session.h"
#include "tools/savegen.h"

namespace faithedit::testing {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "faithedit-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  ASSERT_TRUE(savegen::WriteFile(path, bytes)) << path;
}

// The offsets at which two byte vectors of the same length differ.
inline std::vector<std::int64_t> ChangedOffsets(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::vector<std::int64_t> out;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out.push_back(static_cast<std::int64_t>(i));
  return out;
}

// A scripted terminal that also keeps the screen as it stood at every key
// wait, so a test can look at messages that were shown and then cleared.
class RecordingTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  Key ReadKey(const Grid& grid) override {
    screens.push_back(grid.Text());
    return ScriptedTerminal::ReadKey(grid);
  }
  std::vector<std::string> screens;
};

}  // namespace faithedit::testing

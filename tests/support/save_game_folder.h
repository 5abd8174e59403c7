#pragma once
// Cases of the SAVEGAME folder the chooser finds in a game folder, shared by
// the tests of every system and of the POSIX systems alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screens/chooser.h"
#include "savefile/platform.h"
#include "support/test_support.h"

namespace faithedit::testing {

// A game folder that holds folders and files of these names.
struct SaveGameFolderCase {
  std::vector<const char*> folders, files;
  const char* expected;
};

inline void CheckSaveGameFolder(const SaveGameFolderCase& c) {
  TempDir dir;
  std::string trace = "folders";
  for (const char* name : c.folders) {
    std::filesystem::create_directory(dir.path() / name);
    trace += std::string(" ") + name;
  }
  trace += ", files";
  for (const char* name : c.files) {
    WriteAll(dir.File(name), {1});
    trace += std::string(" ") + name;
  }
  SCOPED_TRACE(trace);
  const std::string expected = dir.File(c.expected) + kPathSeparator;
  EXPECT_EQ(SaveGameFolderOf(dir.path().string()), expected);
  EXPECT_EQ(SaveGameFolderOf(dir.path().string() + kPathSeparator), expected);
}

}  // namespace faithedit::testing

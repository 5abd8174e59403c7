#pragma once
// A save opened for reading alone and checked, for the commands and the
// backups screen, which compare and print saves but never change them.
#include <string>

#include "savefile/comparison.h"
#include "savefile/expected.h"
#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "savefile/scan_progress.h"
#include "tables/tables.h"

namespace faithedit {

// Why a file cannot be compared as a save.
struct ReadTrouble {
  enum class Kind {
    CannotRead,  // it cannot be opened or read: reason is the system's
    NotASave,    // it fails the structure check: reason tells how
  };
  Kind kind = Kind::CannotRead;
  std::string reason;
};

struct CheckedSave {
  // Opens path read-only and checks its structure, telling progress of the
  // scan. Never writes.
  Expected<void, ReadTrouble> Open(const std::string& path, ScanProgress& progress);

  SaveFile file;
  RecordIndex index;
};

// The saves compared with the unit check of the tables.
SaveComparison CompareCheckedSaves(CheckedSave& old_save, CheckedSave& new_save, const Tables& tables,
                                   const OtherByteVisitor& other_bytes = {});

// How the copy at copy_path differs from save, the save as the old one: a
// copy that fails the structure check compares as of another layout. The
// line that tells why when the copy or the save cannot be read. The copy's
// structure check tells progress.
Expected<SaveComparison> CompareWithCopy(CheckedSave& save, const std::string& copy_path, const Tables& tables,
                                         ScanProgress& progress);

}  // namespace faithedit

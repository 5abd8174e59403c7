/*
 * Opens a save read-only, rejects a file without the structure of a save, and compares two saves
 * that passed. Open fills the index that the comparison reads, so it must succeed on both saves
 * before CompareCheckedSaves is called. Trouble in reading and failure of the check stay apart as
 * two kinds, because CompareWithCopy answers them differently.
 */
#include "driver/checked_save.h"

#include "savefile/structure_check.h"

namespace faithedit {
namespace {

// A file that ends before the first place of "LS_SPR" holds no record.
constexpr Offset kShortestSave = kSprOffsetVariant2 + 6;

}  // namespace

Expected<void, ReadTrouble> CheckedSave::Open(const std::string& path, ScanProgress& progress) {
  if (const Expected<> opened = file.Open(path, Access::ReadOnly); !opened)
    return Unexpected{ReadTrouble{ReadTrouble::Kind::CannotRead, opened.error()}};
  if (file.FileLength() < kShortestSave)
    return Unexpected{ReadTrouble{ReadTrouble::Kind::NotASave, "it is too short to hold the records of a save"}};
  // A read that fails during the scan throws FileError, which becomes CannotRead, so that it is
  // not told as a fault in the save's structure.
  try {
    const StructureCheck check = CheckStructure(file, progress);
    if (check) {
      index = *check;
      return {};
    }
    return Unexpected{ReadTrouble{ReadTrouble::Kind::NotASave, check.error() == StructureFault::NoMap
                                                                   ? "its map could not be found"
                                                                   : "it does not have the structure of a save"}};
  } catch (const FileError& e) {
    return Unexpected{ReadTrouble{ReadTrouble::Kind::CannotRead, e.Reason()}};
  }
}

SaveComparison CompareCheckedSaves(CheckedSave& old_save, CheckedSave& new_save, const Tables& tables,
                                   const OtherByteVisitor& other_bytes) {
  return CompareSaves(old_save.file, old_save.index, new_save.file, new_save.index, ClassCodes(tables),
                      other_bytes);
}

Expected<SaveComparison> CompareWithCopy(CheckedSave& save, const std::string& copy_path, const Tables& tables,
                                         ScanProgress& progress) {
  CheckedSave copy;
  if (const Expected<void, ReadTrouble> opened = copy.Open(copy_path, progress); !opened) {
    // Only an unreadable copy is an error here; one that fails the check gives a result with
    // same_layout false, without any comparison.
    if (opened.error().kind == ReadTrouble::Kind::CannotRead)
      return Unexpected{"cannot be read: " + opened.error().reason};
    SaveComparison different;
    different.same_layout = false;
    return different;
  }
  // The comparison reads both files, so the error caught may come from save as well as from the
  // copy.
  try {
    return CompareCheckedSaves(save, copy, tables);
  } catch (const FileError& e) {
    return Unexpected{"cannot be read: " + e.Reason()};
  }
}

}  // namespace faithedit

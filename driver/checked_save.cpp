#include "driver/checked_save.h"

#include <variant>

#include "editors/character_lookup.h"
#include "savefile/structure_check.h"

namespace faithedit {
namespace {

// A file that ends before the first place of "LS_SPR" holds no record.
constexpr Offset kShortestSave = kSprOffsetVariant2 + 6;

}  // namespace

std::optional<ReadTrouble> OpenCheckedSave(CheckedSave& save, const std::string& path, ScanProgress& progress) {
  if (const Expected<> opened = save.file.Open(path, Access::ReadOnly); !opened)
    return ReadTrouble{ReadTrouble::Kind::CannotRead, opened.error()};
  if (save.file.FileLength() < kShortestSave)
    return ReadTrouble{ReadTrouble::Kind::NotASave, "it is too short to hold the records of a save"};
  try {
    const StructureCheck check = CheckStructure(save.file, progress);
    if (const auto* index = std::get_if<RecordIndex>(&check)) {
      save.index = *index;
      return std::nullopt;
    }
    return ReadTrouble{ReadTrouble::Kind::NotASave, std::get<StructureFault>(check) == StructureFault::NoMap
                                                        ? "its map could not be found"
                                                        : "it does not have the structure of a save"};
  } catch (const FileError& e) {
    return ReadTrouble{ReadTrouble::Kind::CannotRead, e.Reason()};
  }
}

SaveComparison CompareCheckedSaves(CheckedSave& old_save, CheckedSave& new_save, const Tables& tables,
                                   const OtherByteVisitor& other_bytes) {
  return CompareSaves(old_save.file, old_save.index, new_save.file, new_save.index, UnitClassCodes(tables),
                      other_bytes);
}

std::variant<SaveComparison, std::string> CompareWithCopy(CheckedSave& save, const std::string& copy_path,
                                                          const Tables& tables, ScanProgress& progress) {
  CheckedSave copy;
  if (const std::optional<ReadTrouble> trouble = OpenCheckedSave(copy, copy_path, progress)) {
    if (trouble->kind == ReadTrouble::Kind::CannotRead) return "cannot be read: " + trouble->reason;
    SaveComparison different;
    different.same_layout = false;
    return different;
  }
  try {
    return CompareCheckedSaves(save, copy, tables);
  } catch (const FileError& e) {
    return "cannot be read: " + e.Reason();
  }
}

}  // namespace faithedit

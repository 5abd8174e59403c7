#pragma once
// What keeps a save from being lost: before the first confirmed change of a
// visit a copy of the file, and around every confirmed change a rollback
// journal in the backups folder, so that a change is all or nothing even when
// the program is killed or the machine loses power between its writes.
#include <ctime>
#include <functional>
#include <string>

#include "savefile/change.h"
#include "savefile/journal.h"
#include "savefile/save_file.h"

namespace faithedit {

class SafetyNet {
 public:
  // For the save named save_name, whose copies and journal live in
  // backups_folder.
  SafetyNet(std::string backups_folder, std::string save_name, FileCalls& calls = FileCalls::System());

  // Asked, with the system's reason, when no copy can be made: true makes
  // the change without one (and without a journal, which would have to live
  // in the same folder).
  std::function<bool(const std::string& reason)> save_without_backup = [](const std::string&) { return false; };
  // The time that names a copy.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };

  // The journal of file's save name.
  std::string JournalPath() const;

  // What Open found of an earlier change that was cut short.
  enum class Recovery { Nothing, Undone };
  // Puts back what a complete journal of the freshly opened file holds, syncs
  // and deletes it. A journal that is cut short, fails its checksum or names
  // another file is deleted untouched: the save was not yet written then.
  // Throws FileError when the journal cannot be applied.
  Recovery Recover(SaveFile& file);

  // The confirmed change as SaveFile::Apply makes it under this net.
  void Apply(SaveFile& file, const Change& change);

 private:
  // False when the change is to be made without a journal.
  bool EnsureBackup(SaveFile& file);
  void WriteJournal(const JournalRecord& record);
  void RemoveJournal(FileError::Effect effect);

  std::string folder_;
  std::string save_name_;
  FileCalls& calls_;
  bool copied_ = false;  // this visit's copy exists
};

}  // namespace faithedit

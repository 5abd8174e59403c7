#pragma once
// What keeps a save from being lost: before the first confirmed change of a
// visit a copy of the file, and around every confirmed change a rollback
// journal in the backups folder, so that a change is all or nothing even when
// the program is killed or the machine loses power between its writes. A lock
// there lets one change at a time be made to the save, by whichever process.
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "savefile/backups.h"
#include "savefile/change.h"
#include "savefile/journal.h"
#include "savefile/save_file.h"

namespace faithedit {

class SafetyNet {
 public:
  // For the save called save_name in its real folder, whose copies, journal
  // and lock live at place.
  SafetyNet(BackupPlace place, std::string save_name, FileCalls& calls = FileCalls::System());

  // Asked, with the failure, when no copy can be made: true makes the change
  // without one (and without a journal, which would have to live in the
  // same folder).
  std::function<bool(const FileError& why)> save_without_backup = [](const FileError&) { return false; };
  // Told of an old copy that could not be deleted, with the system's reason.
  std::function<void(const CopyNotDeleted&)> copy_not_deleted = [](const CopyNotDeleted&) {};
  // The time that names a copy; it only names it.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };

  std::string JournalPath() const;
  std::string LockPath() const;
  const BackupPlace& place() const { return place_; }
  // This visit's copy, made before its first change; empty until then, and
  // when that change went without one.
  const std::string& VisitCopy() const { return copy_path_; }
  // A path of the net's own as the user is shown it.
  std::string Shown(const std::string& path) const;

  // What the opening found of an earlier change that was cut short.
  enum class Recovery {
    Nothing,
    Undone,
    // Its journal is whole and the file exactly as before it: the change
    // never began to write, as after a rollback that was told as failed.
    NeverStarted,
    LeftAsItIs,  // its journal fits no state that change can have left
    // Its journal, moved aside, is no journal faithedit can have written: a
    // link, no ordinary file, too large for a change of the file, or whole
    // but describing no change faithedit plans.
    NotAJournal,
    OlderJournal,  // of an earlier faithedit, which kept too little to check; moved aside
  };
  struct Recovered {
    Recovery recovery = Recovery::Nothing;
    // The journal done with but still there, with why it could not be
    // deleted or moved aside; it can never be applied again.
    std::optional<FileError> journal_kept;
  };
  // Puts the freshly opened file back as it was before a change of it that
  // was cut short, when its journal describes the file exactly; otherwise
  // leaves it as it is. Throws ChangeInProgress when another faithedit is in
  // the middle of a change to it, FileError when the journal cannot be read
  // or the undo fails, FileChangedElsewhere when the file was written while
  // it was put back.
  Recovered Recover(SaveFile& file);

  // Where a journal that faithedit cannot have written is moved: the first
  // free of <save>.journal.refused.1, .2, ...
  std::string RefusedJournalPath() const;

  // The confirmed change as SaveFile::Apply makes it under this net; a
  // restore names the copy it restores from, which is never pruned.
  void Apply(SaveFile& file, Change change, const std::string& restored_from = {});

 private:
  // The save's lock while it lives; none when the change goes without one.
  using LockHold = HeldFile;
  LockHold TakeLock(bool required);
  // The copy of the visit's first change, made for its plan with the lock
  // taken into lock: the hash of what the plan leaves as it is, from the
  // copy's pass; none when the change is to be made without a copy, and so
  // without a journal.
  std::optional<Digest128> MakeCopy(SaveFile& file, const ChangePlan& plan, std::optional<LockHold>& lock,
                                    CopyBefore before);
  Recovered Settle(SaveFile& file);
  void WriteJournal(const std::string& save_path, const ChangePlan& plan, const Digest128& rest_hash);
  void FinishJournal(SaveFile& file, const ChangePlan& plan, const Digest128& rest_hash, const FileState& state);
  std::optional<FileError> RemoveJournal();
  std::optional<FileError> MoveJournalAside();
  // A copy of this visit that turned out not to be whole, deleted durably.
  void DropCopy();
  void Prune(const std::string& restored_from);
  FileError JournalError(const FileError& cause, FileError::Effect effect) const;
  FileError FolderError(const FileError& cause, FileError::Effect effect) const;

  BackupPlace place_;
  std::string save_name_;
  FileCalls& calls_;
  std::string copy_path_;    // this visit's copy, once made
  bool prune_due_ = false;   // and the copies beyond the kept ones are still to go
};

}  // namespace faithedit

#include "savefile/safety_net.h"

#include <algorithm>
#include <utility>

#include "savefile/platform.h"

namespace faithedit {
namespace {

// The whole journal file, or none when there is none. A journal that cannot
// be read is kept, and the opening fails with the reason: taken for one cut
// short, it would be deleted with the change it holds half made.
std::optional<std::vector<std::uint8_t>> ReadWhole(FileCalls& calls, const std::string& path) {
  const FileHandle fd = calls.Open(path, OpenMode::Read);
  if (fd == kNoFile) {
    // No folder, or a file where the folder should be, holds no journal.
    const int err = LastFileError();
    if (err == kErrorNotFound || err == kErrorNotFolder) return std::nullopt;
    throw FileError(FileError::Op::Read, err, FileError::Effect::NotChanged);
  }
  // Closed however the read ends: on Windows an open journal cannot be
  // deleted.
  const struct Closer {
    FileHandle fd;
    ~Closer() { CloseFile(fd); }
  } closer{fd};
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (;;) {
    const std::int64_t n = calls.Pread(fd, buffer.data(), buffer.size(), static_cast<std::int64_t>(bytes.size()));
    const int err = n < 0 ? LastFileError() : 0;
    if (n < 0 && err == kErrorInterrupted) continue;
    if (n < 0) throw FileError(FileError::Op::Read, err, FileError::Effect::NotChanged);
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
  }
  return bytes;
}

// How the file stands to a change's journal.
enum class Fit {
  None,    // no state the change can have left, nor its undo
  Before,  // exactly as before the change: nothing was written
  Partly,  // between before and after
};

Fit FitOf(SaveFile& file, const JournalRecord& record) {
  const ChangePlan& plan = record.plan;
  const Offset length = file.FileLength();
  if (length != plan.old_length && length != plan.new_length) return Fit::None;
  bool before = length == plan.old_length;
  for (const PlannedRun& run : plan.runs) {
    for (Offset o = run.offset; o < std::min(run.End(), length); ++o) {
      const std::uint8_t now = file.ReadByte(o);
      if (now != run.OldAt(o) && now != run.NewAt(o)) return Fit::None;
      before = before && now == run.OldAt(o);
    }
  }
  if (RestHash(file, plan) != record.rest_hash) return Fit::None;
  return before ? Fit::Before : Fit::Partly;
}

// Puts every byte of the change back and the old length, and syncs: the
// length first when it grows back, so that the file is only ever at one of
// its two lengths.
void Undo(SaveFile& file, const ChangePlan& plan) {
  if (plan.old_length > file.FileLength()) file.Truncate(plan.old_length);
  for (const PlannedRun& run : plan.runs)
    if (!run.old_bytes.empty()) file.WriteBytes(run.offset, run.old_bytes);
  if (plan.old_length < file.FileLength()) file.Truncate(plan.old_length);
  file.Sync();
}

}  // namespace

// Below both lengths and outside every run, block by block through the read
// cache.
Digest128 RestHash(SaveFile& file, const ChangePlan& plan) {
  Hasher hasher;
  const Offset end = std::min(plan.old_length, plan.new_length);
  const auto add = [&](Offset from, Offset to) {
    for (Offset o = from; o < to;) {
      const std::span<const std::uint8_t> block = file.Bytes(o);
      const std::size_t n = std::min(block.size(), static_cast<std::size_t>(to - o));
      if (n == 0) break;
      hasher.Add(block.first(n));
      o += static_cast<Offset>(n);
    }
  };
  Offset at = 0;
  for (const PlannedRun& run : plan.runs) {
    add(at, std::min(run.offset, end));
    at = std::max(at, run.End());
  }
  add(at, end);
  return hasher.Digest();
}

SafetyNet::SafetyNet(BackupPlace place, std::string save_name, FileCalls& calls)
    : place_(std::move(place)), save_name_(std::move(save_name)), calls_(calls) {}

std::string SafetyNet::JournalPath() const { return place_.folder + kPathSeparator + save_name_ + ".journal"; }

std::string SafetyNet::LockPath() const { return place_.folder + kPathSeparator + save_name_ + ".lock"; }

std::string SafetyNet::Shown(const std::string& path) const {
  if (path.starts_with(place_.folder)) return place_.shown + path.substr(place_.folder.size());
  return path;
}

FileError SafetyNet::JournalError(const FileError& cause, FileError::Effect effect) const {
  return FileError(FileError::Subject::Journal, Shown(JournalPath()), cause.op(), cause.error(), effect);
}

FileError SafetyNet::FolderError(const FileError& cause, FileError::Effect effect) const {
  return FileError(FileError::Subject::BackupsFolder, place_.shown, cause.op(), cause.error(), effect);
}

SafetyNet::LockHold SafetyNet::TakeLock(bool required) {
  const FileHandle handle = calls_.Lock(LockPath());
  if (handle != kNoFile) return LockHold(handle);
  const int err = LastFileError();
  if (err == kErrorLocked) throw ChangeInProgress();
  // Without a backups folder no other faithedit can be changing the save
  // under a journal either.
  if (!required) return LockHold();
  throw FileError(FileError::Subject::Lock, Shown(LockPath()), FileError::Op::Lock, err,
                  FileError::Effect::NotChanged);
}

SafetyNet::Recovered SafetyNet::Recover(SaveFile& file) {
  if (KindOf(place_.folder) != PathKind::Folder) return {};
  const FileHandle handle = calls_.Lock(LockPath());
  if (handle == kNoFile) {
    const int err = LastFileError();
    if (err == kErrorLocked) throw ChangeInProgress();
    // A folder that cannot hold the lock cannot have had a change begun in
    // it either, unless a journal says otherwise.
    if (!PathExists(JournalPath())) return {};
    throw FileError(FileError::Subject::Lock, Shown(LockPath()), FileError::Op::Lock, err,
                    FileError::Effect::NotChanged);
  }
  const LockHold lock(handle);
  return Settle(file);
}

SafetyNet::Recovered SafetyNet::Settle(SaveFile& file) {
  std::optional<std::vector<std::uint8_t>> bytes;
  try {
    bytes = ReadWhole(calls_, JournalPath());
  } catch (const FileError& e) {
    throw JournalError(e, FileError::Effect::NotChanged);
  }
  if (!bytes) return {};
  const DecodedJournal journal = DecodeJournal(*bytes);
  bytes.reset();
  Recovery recovery = Recovery::Nothing;
  switch (journal.status) {
    // A journal that is not whole was being written when the program
    // stopped, before the first write to the save.
    case DecodedJournal::Status::Incomplete: break;
    // It may describe the file, but that cannot be told without the hash.
    case DecodedJournal::Status::OlderFormat: recovery = Recovery::LeftAsItIs; break;
    case DecodedJournal::Status::Whole:
      switch (FitOf(file, journal.record)) {
        case Fit::None: recovery = Recovery::LeftAsItIs; break;
        case Fit::Before: break;
        case Fit::Partly:
          Undo(file, journal.record.plan);
          recovery = Recovery::Undone;
          break;
      }
      break;
  }
  return {recovery, RemoveJournal()};
}

// Deleted, and its deletion made to last before anything is said of it.
std::optional<FileError> SafetyNet::RemoveJournal() {
  if (calls_.Unlink(JournalPath()) != 0 && LastFileError() != kErrorNotFound)
    return JournalError(FileError(FileError::Op::Delete, LastFileError()), FileError::Effect::NotChanged);
  try {
    SyncFolder(calls_, place_.folder);
  } catch (const FileError& e) {
    return FolderError(e, FileError::Effect::NotChanged);
  }
  return std::nullopt;
}

void SafetyNet::Apply(SaveFile& file, Change change, const std::string& restored_from) {
  std::optional<LockHold> lock;
  const bool journaled = EnsureBackup(file, lock);
  if (!lock) lock.emplace(TakeLock(journaled));
  // The last look before the journal: the game may have saved while the
  // copy was made or the question waited.
  file.BeginChange();
  if (journaled) {
    // A journal kept from a failed undo earlier in this visit holds a change
    // still to be put back; a new journal must not take its place first.
    Settle(file);
  }
  const ChangePlan plan = file.Plan(std::move(change));
  if (journaled) WriteJournal(file, plan);
  try {
    file.Write(plan);
    file.Sync();
  } catch (const FileError& e) {
    if (!journaled) throw;
    try {
      Undo(file, plan);
    } catch (const FileError&) {
      // The journal stays: the next change, or the next opening, puts it back.
      throw e.WithEffect(FileError::Effect::MayBePartial);
    }
    // Left behind, the journal only finds the file as before the change.
    RemoveJournal();
    throw e.WithEffect(FileError::Effect::Undone);
  }
  if (journaled) FinishJournal(file, plan);
  Prune(restored_from);
}

bool SafetyNet::EnsureBackup(SaveFile& file, std::optional<LockHold>& lock) {
  if (copied_) return true;
  try {
    try {
      EnsureFolder(calls_, place_.folder);
    } catch (const FileError& e) {
      throw FolderError(e, FileError::Effect::NotChanged);
    }
    lock.emplace(TakeLock(true));
    MakeBackup(calls_, file, place_.folder, save_name_, clock());
    copied_ = true;
    prune_due_ = true;
    return true;
  } catch (const FileError& e) {
    // No lock is held while the user thinks.
    lock.reset();
    if (!save_without_backup(e.Reason())) throw ChangeDeclined();
    return false;
  }
}

void SafetyNet::WriteJournal(SaveFile& file, const ChangePlan& plan) {
  const Digest128 rest = RestHash(file, plan);
  try {
    FileWriter out(calls_, JournalPath());
    EncodeJournal(file.path(), plan, rest, [&out](std::span<const std::uint8_t> piece) { out.Put(piece); });
    out.Sync();
  } catch (const FileError& e) {
    // Nothing of the save is written yet, so no journal may be left to undo
    // it at the next opening.
    calls_.Unlink(JournalPath());
    throw JournalError(e, FileError::Effect::NotChanged);
  }
  try {
    SyncFolder(calls_, place_.folder);
  } catch (const FileError& e) {
    calls_.Unlink(JournalPath());
    throw FolderError(e, FileError::Effect::NotChanged);
  }
}

void SafetyNet::FinishJournal(SaveFile& file, const ChangePlan& plan) {
  if (calls_.Unlink(JournalPath()) != 0 && LastFileError() != kErrorNotFound) {
    const FileError cause(FileError::Op::Delete, LastFileError());
    // A journal left behind would undo the finished change at the next
    // opening: undo it now, so that the user is told what that opening finds.
    try {
      Undo(file, plan);
    } catch (const FileError&) {
      throw JournalError(cause, FileError::Effect::MayBePartial);
    }
    throw JournalError(cause, FileError::Effect::Undone);
  }
  try {
    SyncFolder(calls_, place_.folder);
  } catch (const FileError& e) {
    throw FolderError(e, FileError::Effect::Written);
  }
}

// Only once the change is whole on disk, so that a failed change never costs
// a copy; never the copy a restore came from.
void SafetyNet::Prune(const std::string& restored_from) {
  if (!prune_due_) return;
  prune_due_ = false;
  for (const CopyNotDeleted& failure : PruneBackups(calls_, place_.folder, save_name_, restored_from))
    copy_not_deleted(failure);
}

}  // namespace faithedit

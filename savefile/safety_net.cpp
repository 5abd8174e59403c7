#include "savefile/safety_net.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "savefile/platform.h"

namespace faithedit {
namespace {

// What the journal's place holds.
struct JournalFound {
  enum class Kind { None, Bytes, NotAJournal } kind = Kind::None;
  std::vector<std::uint8_t> bytes;
};

// The whole journal file, when there is one that can be a journal: an
// ordinary file, no link, opened without blocking, and no larger than
// largest bytes. A journal that cannot be read is kept, and the opening
// fails with the reason: taken for one cut short, it would be deleted with
// the change it holds half made.
JournalFound ReadJournal(FileCalls& calls, const std::string& path, std::uint64_t largest) {
  const HeldFile fd(calls.Open(path, OpenMode::Read));
  if (fd.get() == kNoFile) {
    const int err = LastFileError();
    // No folder, or a file where the folder should be, holds no journal.
    if (err == kErrorNotFound || err == kErrorNotFolder) return {};
    if (err == kErrorLink || err == kErrorNotOrdinary) return {JournalFound::Kind::NotAJournal, {}};
    throw FileError(FileError::Op::Read, err, FileError::Effect::NotChanged);
  }
  const std::optional<FileState> state = StateOf(fd.get());
  if (!state) throw FileError(FileError::Op::Read, LastFileError(), FileError::Effect::NotChanged);
  if (static_cast<std::uint64_t>(state->size) > largest) return {JournalFound::Kind::NotAJournal, {}};
  JournalFound found{JournalFound::Kind::Bytes, {}};
  std::vector<std::uint8_t>& bytes = found.bytes;
  bytes.reserve(AsSize(state->size));
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (;;) {
    const std::int64_t n = calls.Pread(fd.get(), buffer.data(), buffer.size(), static_cast<std::int64_t>(bytes.size()));
    const int err = n < 0 ? LastFileError() : 0;
    if (n < 0 && err == kErrorInterrupted) continue;
    if (n < 0) throw FileError(FileError::Op::Read, err, FileError::Effect::NotChanged);
    if (n == 0) break;
    // One that grows while it is read is being written by someone else.
    if (bytes.size() + AsSize(n) > largest) return {JournalFound::Kind::NotAJournal, {}};
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
  }
  return found;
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
    for (Offset o = run.offset; o < std::min(run.End(), length);) {
      const std::span<const std::uint8_t> block = file.Bytes(o);
      const std::size_t n = std::min(block.size(), AsSize(std::min(run.End(), length) - o));
      if (n == 0) return Fit::None;
      // Whole spans at memory speed where they hold the old bytes or the
      // new; byte by byte only where a run was cut in the middle.
      const std::size_t i = AsSize(o - run.offset);
      const bool old_whole = i + n <= run.old_bytes.size() && std::memcmp(block.data(), &run.old_bytes[i], n) == 0;
      const bool new_whole = i + n <= run.new_bytes.size() && std::memcmp(block.data(), &run.new_bytes[i], n) == 0;
      if (!old_whole && !new_whole) {
        for (std::size_t k = 0; k < n; ++k) {
          const Offset at = o + static_cast<Offset>(k);
          if (block[k] != run.OldAt(at) && block[k] != run.NewAt(at)) return Fit::None;
        }
      }
      before = before && old_whole;
      o += static_cast<Offset>(n);
    }
  }
  if (RestHash(file, plan) != record.rest_hash) return Fit::None;
  return before ? Fit::Before : Fit::Partly;
}

}  // namespace

SafetyNet::SafetyNet(BackupPlace place, std::string save_name, FileCalls& calls)
    : place_(std::move(place)), save_name_(std::move(save_name)), calls_(calls) {}

std::string SafetyNet::JournalPath() const { return place_.folder + kPathSeparator + save_name_ + ".journal"; }

std::string SafetyNet::LockPath() const { return place_.folder + kPathSeparator + save_name_ + ".lock"; }

std::string SafetyNet::RefusedJournalPath() const {
  for (int n = 1;; ++n) {
    std::string path = JournalPath() + ".refused." + std::to_string(n);
    if (!PathExists(path)) return path;
  }
}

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
  // A change of the file leaves it at most as long as it is or as its
  // longest copy: only a restore changes the length, to a copy's.
  Offset largest = file.FileLength();
  for (const BackupCopy& copy : ListBackups(place_.folder, save_name_)) largest = std::max(largest, copy.size);
  JournalFound found;
  try {
    found = ReadJournal(calls_, JournalPath(), LargestJournal(largest));
  } catch (const FileError& e) {
    throw JournalError(e, FileError::Effect::NotChanged);
  }
  if (found.kind == JournalFound::Kind::None) return {};
  if (found.kind == JournalFound::Kind::NotAJournal) return {Recovery::NotAJournal, MoveJournalAside()};
  const DecodedJournal journal = DecodeJournal(found.bytes);
  found.bytes = {};
  switch (journal.status) {
    // A journal that is not whole was being written when the program
    // stopped, before the first write to the save.
    case DecodedJournal::Status::Incomplete: return {Recovery::Nothing, RemoveJournal()};
    // It may describe the file, but that cannot be told without the hash.
    case DecodedJournal::Status::OlderFormat: return {Recovery::OlderJournal, MoveJournalAside()};
    case DecodedJournal::Status::Impossible: return {Recovery::NotAJournal, MoveJournalAside()};
    case DecodedJournal::Status::Whole: break;
  }
  switch (FitOf(file, journal.record)) {
    case Fit::None: return {Recovery::LeftAsItIs, RemoveJournal()};
    case Fit::Before: return {Recovery::NeverStarted, RemoveJournal()};
    case Fit::Partly: break;
  }
  if (!file.PutBack(journal.record.plan, journal.record.rest_hash)) {
    // Another program wrote the file while it was put back; the journal
    // no longer fits it either.
    RemoveJournal();
    throw FileChangedElsewhere();
  }
  return {Recovery::Undone, RemoveJournal()};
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

// Kept for whoever wants to know where it came from, under a name that never
// makes it a journal again.
std::optional<FileError> SafetyNet::MoveJournalAside() {
  if (calls_.Rename(JournalPath(), RefusedJournalPath()) != 0)
    return JournalError(FileError(FileError::Op::Rename, LastFileError()), FileError::Effect::NotChanged);
  try {
    SyncFolder(calls_, place_.folder);
  } catch (const FileError& e) {
    return FolderError(e, FileError::Effect::NotChanged);
  }
  return std::nullopt;
}

void SafetyNet::Apply(SaveFile& file, Change change, const std::string& restored_from) {
  std::optional<LockHold> lock;
  std::optional<ChangePlan> plan;
  std::optional<Digest128> rest_hash;
  bool journaled = !copy_path_.empty();
  if (!journaled) {
    // The first change of a visit is planned before its copy is made, so
    // that the copy's pass over the file also takes the hash of what the
    // change leaves as it is.
    file.BeginChange();
    plan = file.Plan(std::move(change));
    rest_hash = MakeCopy(file, *plan, lock, restored_from.empty() ? CopyBefore::Change : CopyBefore::Restore);
    journaled = rest_hash.has_value();
  }
  if (!lock) lock.emplace(TakeLock(journaled));
  // A journal kept from a failed undo earlier in this visit holds a change
  // still to be put back; a new journal must not take its place first. One
  // put back right after the copy was made undid another program's change,
  // which the copy holds.
  if (journaled && Settle(file).recovery == Recovery::Undone && rest_hash) {
    DropCopy();
    throw FileChangedElsewhere();
  }
  // The game may have saved while the copy was made or the question waited.
  file.BeginChange();
  if (!plan) plan = file.Plan(std::move(change));
  if (!rest_hash) rest_hash = RestHash(file, *plan);
  if (journaled) WriteJournal(file.path(), *plan, *rest_hash);
  // The last look, right before the first write: the journal's writes and
  // syncs take long enough for the game to save meanwhile.
  if (!file.Unchanged()) {
    if (journaled) RemoveJournal();
    throw FileChangedElsewhere();
  }
  FileState state;
  try {
    state = file.WriteDurably(*plan, *rest_hash);
  } catch (const FileError& e) {
    // Left behind, the journal of a change put back or never begun would
    // only find the file as before it; one half undone stays for the next
    // change, or the next opening, to put back.
    if (journaled && e.effect() != FileError::Effect::MayBePartial) RemoveJournal();
    throw;
  }
  if (journaled) FinishJournal(file, *plan, *rest_hash, state);
  Prune(restored_from);
  try {
    file.EndChange(*plan, *rest_hash, state);
  } catch (FileChangedElsewhere& changed) {
    changed.copy = copy_path_.empty() ? "" : Shown(copy_path_);
    throw;
  }
}

std::optional<Digest128> SafetyNet::MakeCopy(SaveFile& file, const ChangePlan& plan, std::optional<LockHold>& lock,
                                             CopyBefore before) {
  try {
    EnsureFolder(calls_, place_.folder);
    lock.emplace(TakeLock(true));
    const MadeCopy made = MakeBackup(calls_, file, place_.folder, save_name_, clock(), &plan, before);
    copy_path_ = made.path;
    prune_due_ = true;
    return made.rest_hash;
  } catch (const FileError& e) {
    // No lock is held while the user thinks.
    lock.reset();
    if (!save_without_backup(e)) throw ChangeDeclined();
    return std::nullopt;
  }
}

void SafetyNet::DropCopy() {
  calls_.Unlink(copy_path_);
  copy_path_.clear();
  prune_due_ = false;
  try {
    SyncFolder(calls_, place_.folder);
  } catch (const FileError&) {
    // The copy is gone for this process; a power loss now may bring back a
    // copy that the next first change simply follows with a newer one.
  }
}

void SafetyNet::WriteJournal(const std::string& save_path, const ChangePlan& plan, const Digest128& rest_hash) {
  bool made = false;
  try {
    FileWriter out(calls_, JournalPath());
    made = true;
    EncodeJournal(save_path, plan, rest_hash, [&out](std::span<const std::uint8_t> piece) { out.Put(piece); });
    out.Sync();
  } catch (const FileError& e) {
    // Nothing of the save is written yet, so no journal may be left to undo
    // it at the next opening; a file that was there already is not ours.
    if (made) calls_.Unlink(JournalPath());
    throw JournalError(e, FileError::Effect::NotChanged);
  }
  try {
    SyncFolder(calls_, place_.folder);
  } catch (const FileError& e) {
    calls_.Unlink(JournalPath());
    throw FolderError(e, FileError::Effect::NotChanged);
  }
}

void SafetyNet::FinishJournal(SaveFile& file, const ChangePlan& plan, const Digest128& rest_hash,
                              const FileState& state) {
  if (calls_.Unlink(JournalPath()) != 0 && LastFileError() != kErrorNotFound) {
    const FileError cause(FileError::Op::Delete, LastFileError());
    // A journal left behind would undo the finished change at the next
    // opening: undo it now, so that the user is told what that opening finds.
    bool undone = false;
    try {
      undone = file.PutBack(plan, rest_hash);
    } catch (const FileError&) {
    }
    throw JournalError(cause, undone ? FileError::Effect::Undone : FileError::Effect::MayBePartial);
  }
  try {
    SyncFolder(calls_, place_.folder);
  } catch (const FileError& e) {
    // The change stands, if nobody else wrote meanwhile.
    file.EndChange(plan, rest_hash, state);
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

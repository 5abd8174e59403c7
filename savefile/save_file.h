#pragma once
// The one open save file. Every read goes through a small bounded cache of
// blocks read with pread; every write goes to the file at once with pwrite and
// updates the cache. A failed read, write or fsync is never taken for a zero
// byte or for success: it throws FileError with the system's reason.
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "savefile/change.h"
#include "savefile/hash.h"
#include "savefile/offset.h"
#include "savefile/platform.h"
#include "savefile/expected.h"

namespace faithedit {

class FileError : public std::runtime_error {
 public:
  enum class Op { Read, Write, Sync, Delete, Lock, Make, Rename };
  // What a failed confirmed change left of the save file.
  enum class Effect {
    MayBePartial,  // some of its writes may have reached the file
    Undone,        // what was written was put back from the journal
    NotChanged,    // it failed before its first write
    Written,       // the whole change is on disk, but its journal may come back after a power loss and undo it
    Unchecked,     // the whole change is on disk, but the file could not be read back to check it
  };
  // Whose call failed: the save file's, or that of a file of its safety net.
  enum class Subject { Save, Journal, Lock, BackupsFolder };
  FileError(Op op, int error, Effect effect = Effect::MayBePartial);
  // A failure on a file of the safety net, with its path as the user is shown it.
  FileError(Subject subject, std::string path, Op op, int error, Effect effect);
  Op op() const { return op_; }
  int error() const { return error_; }
  Effect effect() const { return effect_; }
  Subject subject() const { return subject_; }
  const std::string& path() const { return path_; }
  FileError WithEffect(Effect effect) const;
  // The system's text for the error, as the user is shown it.
  std::string Reason() const;

 private:
  Op op_;
  int error_;
  Effect effect_;
  Subject subject_ = Subject::Save;
  std::string path_;
};

// Raised before the writes of a confirmed change when the user chose not to
// make it without a backup. Nothing has been written then.
struct ChangeDeclined {};

// Raised when another program has changed, truncated or replaced the open
// file since it was opened or since this program's own last writes: before
// the writes of a confirmed change, when nothing has been written; or after
// them, when the file found is not the one they left. From then on the file
// is never taken for what this program last saw of it.
struct FileChangedElsewhere : std::runtime_error {
  FileChangedElsewhere() : std::runtime_error("the save file was changed by another program") {}
  // Found after the change's writes.
  bool while_writing = false;
  // The copy of the save made before the change, as the user is shown it;
  // empty when none was made.
  std::string copy;
};

// Raised when another faithedit holds the lock of the save, in the middle of
// a change of its own: nothing has been written or undone then.
struct ChangeInProgress : std::runtime_error {
  ChangeInProgress() : std::runtime_error("the save file is being changed by another faithedit") {}
};

class SafetyNet;
class SaveFile;

// The hash of every byte that a plan leaves as it is, below both of its
// lengths, taken from the file's bytes as a pass over it comes to them; and
// whether the bytes it was given in the plan's runs are the ones the plan
// replaces.
class RestHasher {
 public:
  explicit RestHasher(const ChangePlan& plan);
  // The file's bytes from at on, given in the order of the file.
  void Add(Offset at, std::span<const std::uint8_t> bytes);
  // The first offset from at on that the hash takes in; the end when none.
  Offset NextRest(Offset at) const;
  Offset End() const { return end_; }
  bool OldBytesHeld() const { return old_held_; }
  Digest128 Digest() const { return hasher_.Digest(); }

 private:
  const ChangePlan& plan_;
  Offset end_;
  // The stretches outside every run below end_, in order, and the first
  // that may still reach the bytes to come, and the same of the runs.
  std::vector<std::pair<Offset, Offset>> rest_;
  std::size_t next_rest_ = 0;
  std::size_t next_run_ = 0;
  bool old_held_ = true;
  Hasher hasher_;
};

// The hash of every byte that a plan leaves as it is, read through the
// file's cache.
Digest128 RestHash(SaveFile& file, const ChangePlan& plan);

enum class Access { ReadWrite, ReadOnly };

// Bytes for the file's reads to land in, at the start of a cache line: the
// kernel copies into bytes that start elsewhere more slowly.
struct ReadBytesDelete {
  void operator()(std::uint8_t* bytes) const { ::operator delete[](bytes, std::align_val_t{64}); }
};
using ReadBytes = std::unique_ptr<std::uint8_t[], ReadBytesDelete>;
inline ReadBytes NewReadBytes(std::size_t size) {
  return ReadBytes(static_cast<std::uint8_t*>(::operator new[](size, std::align_val_t{64})));
}

class SaveFile {
 public:
  static constexpr Offset kBlockSize = 64 * 1024;
  static constexpr int kBlockCount = 4;

  SaveFile() = default;
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;
  // Puts other calls in place of the system's (a session holds its file from
  // the start); refused with std::logic_error while a file is open, whose
  // blocks were read through the old ones.
  void SetCalls(FileCalls& calls);

  // Opens path and takes its length; the system's reason when the file
  // cannot be opened. Opens only ordinary files and never blocks (a fifo is
  // refused, not waited on).
  Expected<> Open(const std::string& path, Access access = Access::ReadWrite);
  void Close();
  bool IsOpen() const { return fd_ != kNoFile; }
  Offset FileLength() const { return length_; }

  // The byte at offset; 0 at or beyond the end of the file.
  std::uint8_t ReadByte(Offset offset) {
    const Offset rel = offset - hot_->start;
    if (rel >= 0 && rel < hot_->size) return hot_->bytes[AsSize(rel)];
    return ReadByteSlow(offset);
  }
  // The cached bytes from at to the end of the block that holds it, loaded as
  // ReadByte loads it; empty at or beyond the end of the file. Good until the
  // next read or Close; a scan passes over a block through it at memory speed.
  std::span<const std::uint8_t> Bytes(Offset at) {
    const Offset rel = at - hot_->start;
    if (rel >= 0 && rel < hot_->size) return hot_->Span().subspan(AsSize(rel));
    return BytesSlow(at);
  }
  // The file's bytes from at on into the start of buffer, read with pread
  // past the cache, as many as the buffer holds and the file has; empty at
  // or beyond the end of the file. A pass over a whole file reads it
  // through this, in stretches as long as it chooses.
  std::span<const std::uint8_t> Read(Offset at, std::span<std::uint8_t> buffer);
  // The 16-bit value at offset, low byte first, as a signed number.
  std::int16_t ReadI16(Offset offset) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadByte(offset) | ReadByte(offset + 1) << 8));
  }
  void WriteByte(Offset offset, std::uint8_t value);
  void WriteBytes(Offset offset, std::span<const std::uint8_t> bytes);
  // The change as it will be written: its runs sorted, those a few bytes
  // apart joined with the bytes between them as the file holds them (a map's
  // 16,384 cells are one write, not 16,384), a length it grows to filled, a
  // length it cuts off kept, and the bytes every run replaces.
  ChangePlan Plan(Change change);
  // The writes of a plan and its new length, with no check and no sync. A
  // file that grows is first given its new length and one that shrinks last,
  // so that its length is only ever the old one or the new one.
  void Write(const ChangePlan& plan);
  // The writes of a plan made durable: room for a length it grows to
  // reserved first, so that a full disk is found before any byte changes;
  // then Write and Sync. Returns the file's state right after the sync. A
  // failed call puts the old bytes back from the plan: the FileError thrown
  // says Undone when the file then holds exactly what it held before (its
  // rest as rest_hash, taken before the writes), and MayBePartial when not.
  FileState WriteDurably(const ChangePlan& plan, const Digest128& rest_hash);
  // Puts back every byte and the old length of a plan, and syncs: the length
  // first when it grows back. Adopts the result as this program's own when
  // the file then holds exactly its state before the plan (rest_hash being
  // the hash of what the plan leaves alone), and says whether it does.
  bool PutBack(const ChangePlan& plan, const Digest128& rest_hash);
  // Ends a confirmed change whose writes left the file at state: throws
  // FileChangedElsewhere unless the file at the path is still the one
  // written, still at state, and holds exactly the plan's new bytes and
  // elsewhere what it held (rest_hash). Only then is the state taken for
  // this program's own.
  void EndChange(const ChangePlan& plan, const Digest128& rest_hash, const FileState& state);
  // Makes the writes so far durable (fsync).
  void Sync();
  // Starts a confirmed change: throws FileChangedElsewhere when the file is
  // no longer as this program last saw it. What was read before is read
  // again, so that the change is planned on the file as it is.
  void BeginChange();
  // Whether the open file is still as this program last saw it, at its path.
  bool Unchanged();
  // Sets the file's length.
  void Truncate(Offset length);
  // A whole confirmed change: the check that the file is still as it was,
  // every write of the change (and its new length), then the fsync. Under a
  // safety net also the backup, the lock and the journal around them. Returns
  // only when all of them succeeded; throws FileChangedElsewhere,
  // ChangeInProgress or ChangeDeclined before the first write, or FileError.
  void Apply(Change change);
  // From now on the open file's confirmed changes go through net, which
  // must outlive it; Close ends that.
  void Protect(SafetyNet& net) { net_ = &net; }

  const std::string& path() const { return path_; }
  FileCalls& calls() const { return *calls_; }
  // The six bytes at offset as text.
  std::string ReadTag(Offset offset);

 private:
  struct Block {
    Offset start = -1;
    Offset size = 0;  // bytes valid; blocks never reach past FileLength
    std::uint64_t last_use = 0;
    // kBlockSize bytes once first loaded, never filled before a read.
    ReadBytes bytes;
    std::span<const std::uint8_t> Span() const { return {bytes.get(), AsSize(size)}; }
  };
  std::uint8_t ReadByteSlow(Offset offset);
  std::span<const std::uint8_t> BytesSlow(Offset at);
  Block& Load(Offset block_start);
  void DropCache();
  // Whether the file, read afresh, holds exactly the old or the new side of
  // the plan, with rest_hash outside its runs.
  enum class Side { Old, New };
  bool Holds(const ChangePlan& plan, Side side, const Digest128& rest_hash);
  bool RunHolds(const PlannedRun& run, Side side);
  void CompleteOver(const ChangePlan& plan);
  // Whether the open file is at state and is still the file at the path.
  bool StillAt(const FileState& state);

  FileCalls* calls_ = &FileCalls::System();
  SafetyNet* net_ = nullptr;
  std::string path_;
  FileState seen_{};  // as this program last saw it
  FileHandle fd_ = kNoFile;
  Offset length_ = 0;
  std::uint64_t clock_ = 0;
  std::array<Block, kBlockCount> blocks_{};
  Block empty_{};
  Block* hot_ = &empty_;
};

}  // namespace faithedit

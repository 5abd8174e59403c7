/*
 * Reads the open save through a small block cache and makes confirmed changes to it that are
 * checked before and after the writing. A change runs in a fixed order: BeginChange compares the
 * file with seen_, Plan turns the change into runs with old and new bytes, RestHash hashes what
 * stays, WriteDurably writes and syncs, and EndChange reads the result back before seen_ moves on.
 * The hash must be taken before the writes, since afterwards it is the evidence that nothing else
 * moved. length_ bounds the reads, and a new length or a failed write drops the cache.
 */
#include "savefile/save_file.h"

#include "savefile/safety_net.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace faithedit {

FileError::FileError(Op op, int error, Effect effect)
    : std::runtime_error(FileErrorText(error)), op_(op), error_(error), effect_(effect) {}

FileError::FileError(Subject subject, std::string path, Op op, int error, Effect effect)
    : std::runtime_error(FileErrorText(error)),
      op_(op),
      error_(error),
      effect_(effect),
      subject_(subject),
      path_(std::move(path)) {}

FileError FileError::WithEffect(Effect effect) const {
  FileError changed = *this;
  changed.effect_ = effect;
  return changed;
}

std::string FileError::Reason() const { return FileErrorText(error_); }

SaveFile::~SaveFile() { Close(); }

void SaveFile::SetCalls(FileCalls& calls) {
  if (IsOpen()) throw std::logic_error("SaveFile::SetCalls while a file is open");
  calls_ = &calls;
}

Expected<> SaveFile::Open(const std::string& path, Access access) {
  Close();
  const Expected<OpenedFile> opened = OpenOrdinaryFile(path, access == Access::ReadWrite);
  if (!opened) return Unexpected{opened.error()};
  fd_ = opened->handle;
  path_ = path;
  seen_ = opened->state;
  length_ = opened->state.size;
  return {};
}

// Clears net_ too, and Open begins with Close, so Protect has to be called after each Open.
void SaveFile::Close() {
  if (fd_ != kNoFile) CloseFile(fd_);
  fd_ = kNoFile;
  length_ = 0;
  path_.clear();
  net_ = nullptr;
  DropCache();
}

void SaveFile::DropCache() {
  for (Block& b : blocks_) {
    b.start = -1;
    b.size = 0;
  }
  // empty_ has size 0, so the inline tests in ReadByte and Bytes fail and the next read takes the
  // slow path. The blocks keep their buffers for reuse.
  hot_ = &empty_;
}

std::uint8_t SaveFile::ReadByteSlow(Offset offset) {
  const std::span<const std::uint8_t> bytes = BytesSlow(offset);
  return bytes.empty() ? 0 : bytes.front();
}

// Rounds down to the block that holds the offset. In a file of 150,000 bytes, offset 140,000 lies
// in the block starting at 131,072, which has 18,928 valid bytes; the span starts 8,928 into it
// and runs for 10,000.
std::span<const std::uint8_t> SaveFile::BytesSlow(Offset at) {
  if (at < 0 || at >= length_ || fd_ == kNoFile) return {};
  Block& b = Load(at - at % kBlockSize);
  hot_ = &b;
  return b.Span().subspan(AsSize(at - b.start));
}

SaveFile::Block& SaveFile::Load(Offset block_start) {
  ++clock_;
  for (Block& b : blocks_) {
    if (b.start == block_start) {
      b.last_use = clock_;
      return b;
    }
  }
  // The block used longest ago gives way. Blocks never loaded have last_use 0 and so go first, as
  // clock_ is raised before it is first stored.
  Block& b = *std::min_element(blocks_.begin(), blocks_.end(),
                               [](const Block& x, const Block& y) { return x.last_use < y.last_use; });
  if (!b.bytes) b.bytes = NewReadBytes(AsSize(kBlockSize));
  // Marked empty before the read, because Read can throw with the buffer half overwritten. hot_
  // may still point at this block, and size 0 keeps the fast path from serving those bytes.
  b.start = -1;
  b.size = 0;
  const std::span<const std::uint8_t> read = Read(block_start, std::span(b.bytes.get(), kBlockSize));
  b.start = block_start;
  b.size = static_cast<Offset>(read.size());
  b.last_use = clock_;
  return b;
}

std::span<const std::uint8_t> SaveFile::Read(Offset at, std::span<std::uint8_t> buffer) {
  if (at < 0 || at >= length_ || fd_ == kNoFile) return {};
  const std::span<std::uint8_t> into = buffer.first(static_cast<std::size_t>(std::min<Offset>(
      static_cast<Offset>(buffer.size()), length_ - at)));
  std::size_t got = 0;
  while (got < into.size()) {
    const std::int64_t n = calls_->Pread(fd_, into.data() + got, into.size() - got, at + static_cast<Offset>(got));
    if (n < 0) {
      const int err = LastFileError();
      if (err == kErrorInterrupted) continue;
      throw FileError(FileError::Op::Read, err);
    }
    // A file cut short by another program since it was opened: what is gone
    // reads as 0, like any byte beyond the end.
    if (n == 0) {
      std::fill(into.begin() + static_cast<std::ptrdiff_t>(got), into.end(), 0);
      break;
    }
    // A short read is no error; the loop asks for what is still lacking.
    got += AsSize(n);
  }
  return into;
}

void SaveFile::WriteByte(Offset offset, std::uint8_t value) { WriteBytes(offset, std::span(&value, 1)); }

void SaveFile::WriteBytes(Offset offset, std::span<const std::uint8_t> bytes) {
  if (fd_ == kNoFile) throw FileError(FileError::Op::Write, kErrorBadHandle);
  // A write that is interrupted or writes nothing is tried again, a few times.
  constexpr int kAttempts = 8;
  Offset at = offset;
  for (std::span<const std::uint8_t> rest = bytes; !rest.empty();) {
    // The count starts afresh after each piece that lands, so a long write made of many short ones
    // does not use up its attempts.
    for (int attempt = 1;; ++attempt) {
      const std::int64_t n = calls_->Pwrite(fd_, rest.data(), rest.size(), at);
      if (n > 0) {
        rest = rest.subspan(AsSize(n));
        at += n;
        break;
      }
      // A write of 0 bytes sets no error of its own, so it is reported as an I/O error once the
      // attempts are used up.
      const int err = n < 0 ? LastFileError() : kErrorIo;
      if ((err == kErrorInterrupted || n == 0) && attempt < kAttempts) continue;
      // What reached the file of this write is not known to the cache.
      DropCache();
      throw FileError(FileError::Op::Write, err == kErrorInterrupted ? kErrorIo : err);
    }
  }
  // Only bytes already valid in a block are replaced; neither a block's size nor length_ grows
  // here. A write past the end therefore needs Truncate first, as Write does it.
  for (Block& b : blocks_) {
    for (Offset o = std::max(offset, b.start); b.start >= 0 && o < std::min(at, b.start + b.size); ++o)
      b.bytes[AsSize(o - b.start)] = bytes[AsSize(o - offset)];
  }
}

namespace {

// The runs in order of their offsets, none overlapping; where runs overlap the
// one added last holds, as its write would.
std::vector<Run> Sorted(std::vector<Run> runs) {
  // The test finds runs out of order as well as overlapping ones. Runs that pass are returned as
  // they are, which spares the map an entry for each byte.
  const bool in_order = std::adjacent_find(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
                          return b.offset < a.End();
                        }) == runs.end();
  if (in_order) return runs;
  // Keyed by offset, a later write replaces an earlier one. AAAA at 10 followed by BB at 12 gives
  // one run at 10 holding AABB.
  std::map<Offset, std::uint8_t> bytes;
  for (const Run& run : runs)
    for (std::size_t i = 0; i < run.bytes.size(); ++i) bytes[run.offset + static_cast<Offset>(i)] = run.bytes[i];
  std::vector<Run> sorted;
  for (const auto& [at, value] : bytes) {
    if (sorted.empty() || sorted.back().End() != at) sorted.push_back({at, {}});
    sorted.back().bytes.push_back(value);
  }
  return sorted;
}

}  // namespace

ChangePlan SaveFile::Plan(Change change) {
  ChangePlan plan;
  plan.old_length = length_;
  plan.new_length = change.length().value_or(length_);
  const Offset old_length = plan.old_length, new_length = plan.new_length;
  std::vector<Run> runs = Sorted(std::move(change).TakeRuns());
  // Bytes past the new length are cut off with the rest; the length a file
  // grows to is all written, what the change leaves out of it as 0; what a
  // shorter length cuts off is kept to be put back.
  if (new_length < old_length) {
    std::erase_if(runs, [&](const Run& r) { return r.offset >= new_length; });
    if (!runs.empty() && runs.back().End() > new_length)
      runs.back().bytes.resize(AsSize(new_length - runs.back().offset));
    // The zeros only mark the extent of the cut, so that its old bytes are read below; they are
    // never written. From 100 bytes to 60, a run of 10 at 55 is first trimmed to 5, then 40 zeros
    // follow at 60.
    runs.push_back({new_length, std::vector<std::uint8_t>(AsSize(old_length - new_length))});
  } else if (new_length > old_length) {
    std::vector<Run> filled;
    // Starts at the old length, so gaps between runs inside the existing file are not filled.
    // Growing from 100 to 120 with 4 bytes at 110 adds zeros for 100 to 110 and for 114 to 120.
    Offset covered = old_length;
    for (Run& run : runs) {
      if (run.offset > covered && run.offset <= new_length)
        filled.push_back({covered, std::vector<std::uint8_t>(AsSize(run.offset - covered))});
      covered = std::max(covered, run.End());
      filled.push_back(std::move(run));
    }
    if (covered < new_length)
      filled.push_back({covered, std::vector<std::uint8_t>(AsSize(new_length - covered))});
    runs = Sorted(std::move(filled));
  }
  for (Run& run : runs) {
    if (!plan.runs.empty() && run.offset - plan.runs.back().End() < kRunGap) {
      PlannedRun& last = plan.runs.back();
      // Bytes between joined runs become new bytes with the value the file has now, so writing
      // them changes nothing. Beyond the old end they read as 0.
      for (Offset o = last.End(); o < run.offset; ++o) last.new_bytes.push_back(ReadByte(o));
      last.new_bytes.insert(last.new_bytes.end(), run.bytes.begin(), run.bytes.end());
    } else {
      plan.runs.push_back({run.offset, {}, std::move(run.bytes)});
    }
  }
  for (PlannedRun& run : plan.runs) {
    const Offset end = run.offset + static_cast<Offset>(run.new_bytes.size());
    // Old bytes stop at the old length, as there is nothing to put back beyond it. The offset
    // stays below length_, so Bytes never returns an empty span here and the loop moves on.
    for (Offset o = run.offset; o < std::min(end, old_length);) {
      const std::span<const std::uint8_t> block = Bytes(o);
      const std::size_t n = std::min(block.size(), AsSize(std::min(end, old_length) - o));
      run.old_bytes.insert(run.old_bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
      o += static_cast<Offset>(n);
    }
    // Trimmed only after the old bytes were read, since the extent came from new_bytes. A run
    // wholly in the cut part ends with old bytes and no new ones.
    if (end > new_length) run.new_bytes.resize(AsSize(std::max<Offset>(0, new_length - run.offset)));
  }
  return plan;
}

void SaveFile::Write(const ChangePlan& plan) {
  if (plan.new_length > length_) Truncate(plan.new_length);
  for (const PlannedRun& run : plan.runs)
    if (!run.new_bytes.empty()) WriteBytes(run.offset, run.new_bytes);
  if (plan.new_length < length_) Truncate(plan.new_length);
}

FileState SaveFile::WriteDurably(const ChangePlan& plan, const Digest128& rest_hash) {
  if (fd_ == kNoFile) throw FileError(FileError::Op::Write, kErrorBadHandle, FileError::Effect::NotChanged);
  if (plan.new_length > length_) {
    // Comes before the try block because no byte of the plan has been written yet, so there is
    // nothing to put back.
    while (calls_->Reserve(fd_, plan.new_length) != 0) {
      const int err = LastFileError();
      if (err == kErrorInterrupted) continue;
      // A reservation moves the file's times even when it fails: what it
      // left is this program's own once it reads as before.
      if (const std::optional<FileState> now = StateOf(fd_); now && Holds(plan, Side::Old, rest_hash) && StillAt(*now))
        seen_ = *now;
      throw FileError(FileError::Op::Write, err, FileError::Effect::NotChanged);
    }
  }
  try {
    Write(plan);
    Sync();
  } catch (const FileError& e) {
    // A failure while putting back is swallowed on purpose: the caller gets the first error, whose
    // reason explains the failed change, and the effect tells whether the undo held.
    bool undone = false;
    try {
      undone = PutBack(plan, rest_hash);
    } catch (const FileError&) {
    }
    throw e.WithEffect(undone ? FileError::Effect::Undone : FileError::Effect::MayBePartial);
  }
  const std::optional<FileState> state = StateOf(fd_);
  // The sync has succeeded by now, so the effect is Written and nothing is put back.
  if (!state) throw FileError(FileError::Op::Sync, LastFileError(), FileError::Effect::Written);
  return *state;
}

bool SaveFile::PutBack(const ChangePlan& plan, const Digest128& rest_hash) {
  if (plan.old_length > length_) Truncate(plan.old_length);
  for (const PlannedRun& run : plan.runs)
    if (!run.old_bytes.empty()) WriteBytes(run.offset, run.old_bytes);
  if (plan.old_length < length_) Truncate(plan.old_length);
  Sync();
  // The state is taken before the file is read back and compared again after it, so a write by
  // another program during the check is noticed.
  const std::optional<FileState> state = StateOf(fd_);
  if (!state || !Holds(plan, Side::Old, rest_hash) || !StillAt(*state)) return false;
  seen_ = *state;
  return true;
}

void SaveFile::EndChange(const ChangePlan& plan, const Digest128& rest_hash, const FileState& state) {
  bool held = false;
  try {
    held = Holds(plan, Side::New, rest_hash);
  } catch (const FileError& e) {
    // The writes are already synced, so a failed read here says nothing against them and must not
    // lead to an undo.
    throw e.WithEffect(FileError::Effect::Unchecked);
  }
  if (held && StillAt(state)) {
    seen_ = state;
    return;
  }
  const std::optional<FileState> at_path = StateAt(path_);
  const std::optional<FileState> now = StateOf(fd_);
  // Completes the change only when the path still leads to the file behind the handle. If another
  // program put a new file there, writing to the old one would help nobody.
  if (now && at_path && at_path->device == now->device && at_path->inode == now->inode) CompleteOver(plan);
  FileChangedElsewhere changed;
  changed.while_writing = true;
  throw changed;
}

// Another program wrote the file in place while this one wrote it. Where
// that came between the change's own writes, the file holds part of the
// change on their bytes, which is neither theirs nor the change: the rest of
// the change is written over them as well. Where it came after them all,
// their file is left as it is.
void SaveFile::CompleteOver(const ChangePlan& plan) {
  // The other program may have changed the size, and the reads below are bounded by length_.
  if (const std::optional<FileState> now = StateOf(fd_)) length_ = now->size;
  DropCache();
  std::vector<const PlannedRun*> missing;
  bool some_landed = false;
  for (const PlannedRun& run : plan.runs) {
    // A run with no new bytes is part of a cut. RunHolds would be true for it whatever the file
    // holds, and it would wrongly count as landed.
    if (run.new_bytes.empty()) continue;
    if (RunHolds(run, Side::New))
      some_landed = true;
    else
      missing.push_back(&run);
  }
  if (!some_landed) return;
  // Only a change that sets the length sets it over theirs.
  const bool sized = plan.new_length != plan.old_length;
  if (sized && plan.new_length > length_) Truncate(plan.new_length);
  for (const PlannedRun* run : missing) WriteBytes(run->offset, run->new_bytes);
  if (sized && plan.new_length < length_) Truncate(plan.new_length);
  Sync();
}

bool SaveFile::RunHolds(const PlannedRun& run, Side side) {
  const std::vector<std::uint8_t>& expected = side == Side::Old ? run.old_bytes : run.new_bytes;
  for (std::size_t done = 0; done < expected.size();) {
    const std::span<const std::uint8_t> block = Bytes(run.offset + static_cast<Offset>(done));
    const std::size_t n = std::min(block.size(), expected.size() - done);
    // An empty block means the file ends before the expected bytes do, which counts as a mismatch.
    if (n == 0 || std::memcmp(block.data(), expected.data() + done, n) != 0) return false;
    done += n;
  }
  return true;
}

// Serves both before and after the writes with one hash, since the rest lies below both lengths
// and outside the runs. The cache is dropped first, because it would otherwise answer with what
// this program wrote and not with what the file holds.
bool SaveFile::Holds(const ChangePlan& plan, Side side, const Digest128& rest_hash) {
  DropCache();
  const Offset length = side == Side::Old ? plan.old_length : plan.new_length;
  const std::optional<FileState> now = StateOf(fd_);
  if (!now || now->size != length || length_ != length) return false;
  for (const PlannedRun& run : plan.runs)
    if (!RunHolds(run, side)) return false;
  return RestHash(*this, plan) == rest_hash;
}

void SaveFile::Sync() {
  if (fd_ == kNoFile) throw FileError(FileError::Op::Sync, kErrorBadHandle);
  while (calls_->Fsync(fd_) != 0) {
    const int err = LastFileError();
    if (err == kErrorInterrupted) continue;
    // Not tried again: on Linux a second fsync after a failed one can succeed although the bytes
    // were lost.
    throw FileError(FileError::Op::Sync, err);
  }
}

bool SaveFile::StillAt(const FileState& state) {
  const std::optional<FileState> now = fd_ == kNoFile ? std::nullopt : StateOf(fd_);
  if (!now || *now != state) return false;
  // A file replaced by a rename leaves the handle on the old one, whose state can look untouched;
  // comparing device and inode at the path finds this.
  const std::optional<FileState> at_path = StateAt(path_);
  return at_path && at_path->device == now->device && at_path->inode == now->inode;
}

bool SaveFile::Unchanged() { return StillAt(seen_); }

void SaveFile::BeginChange() {
  if (!Unchanged()) throw FileChangedElsewhere();
  DropCache();
}

void SaveFile::Truncate(Offset length) {
  if (fd_ == kNoFile) throw FileError(FileError::Op::Write, kErrorBadHandle);
  while (calls_->Ftruncate(fd_, length) != 0) {
    const int err = LastFileError();
    if (err == kErrorInterrupted) continue;
    throw FileError(FileError::Op::Write, err);
  }
  // Set only once the call succeeded, so after a failure length_ still has its earlier value. The
  // cache goes because its last block was sized by the old length.
  length_ = length;
  DropCache();
}

void SaveFile::Apply(Change change) {
  // The net takes over the whole change, so none of the steps below may run as well.
  if (net_) {
    net_->Apply(*this, std::move(change));
    return;
  }
  BeginChange();
  const ChangePlan plan = Plan(std::move(change));
  const Digest128 rest_hash = RestHash(*this, plan);
  const FileState state = WriteDurably(plan, rest_hash);
  EndChange(plan, rest_hash, state);
}

// Keeps a reference to the plan, which must outlive the hasher. From 100 bytes to 80 with a run
// over 20 to 30, the stretches are 0 to 20 and 30 to 80.
RestHasher::RestHasher(const ChangePlan& plan)
    : plan_(plan), end_(std::min(plan.old_length, plan.new_length)) {
  Offset at = 0;
  for (const PlannedRun& run : plan.runs) {
    if (std::min(run.offset, end_) > at) rest_.emplace_back(at, std::min(run.offset, end_));
    at = std::max(at, run.End());
  }
  if (end_ > at) rest_.emplace_back(at, end_);
}

void RestHasher::Add(Offset at, std::span<const std::uint8_t> bytes) {
  const Offset to = std::min(at + static_cast<Offset>(bytes.size()), end_);
  // The parts of the rest among these bytes, in order.
  for (; next_rest_ < rest_.size() && rest_[next_rest_].first < to; ++next_rest_) {
    const auto [first, last] = rest_[next_rest_];
    const Offset from = std::max(first, at), until = std::min(last, to);
    if (until > from)
      hasher_.Add(bytes.subspan(AsSize(from - at), AsSize(until - from)));
    // The stretch goes on past these bytes, so next_rest_ stays on it. With a stretch from 30 to
    // 80 and bytes up to 50, the next call continues at 50.
    if (last > to) break;
  }
  // The bytes the runs replace, where they were given.
  const Offset given_end = at + static_cast<Offset>(bytes.size());
  for (; next_run_ < plan_.runs.size(); ++next_run_) {
    const PlannedRun& run = plan_.runs[next_run_];
    const Offset old_end = run.offset + static_cast<Offset>(run.old_bytes.size());
    const Offset from = std::max(run.offset, at), until = std::min(old_end, given_end);
    if (run.offset >= given_end) break;
    if (until > from &&
        std::memcmp(bytes.data() + (from - at), run.old_bytes.data() + (from - run.offset),
                    AsSize(until - from)) != 0)
      old_held_ = false;
    // Likewise a run that reaches beyond these bytes is compared further in the next call.
    if (old_end > given_end) break;
  }
}

Offset RestHasher::NextRest(Offset at) const {
  // Skips stretches that end at or before the offset: with stretches 0 to 20 and 30 to 80, offset
  // 20 gives 30, while 40 gives 40.
  for (std::size_t i = next_rest_; i < rest_.size(); ++i)
    if (rest_[i].second > at) return std::max(at, rest_[i].first);
  return end_;
}

// Below both lengths and outside every run, block by block through the read
// cache.
Digest128 RestHash(SaveFile& file, const ChangePlan& plan) {
  RestHasher hasher(plan);
  // Jumping with NextRest saves loading blocks that lie wholly inside a run. The runs are thus not
  // fully seen, so OldBytesHeld would prove nothing after this pass.
  for (Offset o = hasher.NextRest(0); o < hasher.End(); o = hasher.NextRest(o)) {
    const std::span<const std::uint8_t> block = file.Bytes(o);
    const Offset n = std::min(static_cast<Offset>(block.size()), hasher.End() - o);
    // An empty block means the file is shorter than the plan expects; stopping here keeps the loop
    // from running forever.
    if (n <= 0) break;
    hasher.Add(o, block.first(AsSize(n)));
    o += n;
  }
  return hasher.Digest();
}

std::string SaveFile::ReadTag(Offset offset) {
  // The text is always six characters long, with zero characters for offsets outside the file.
  std::string tag(6, '\0');
  for (int i = 0; i < 6; ++i) tag[i] = static_cast<char>(ReadByte(offset + i));
  return tag;
}

}  // namespace faithedit

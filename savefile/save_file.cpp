#include "savefile/save_file.h"

#include "savefile/safety_net.h"

#include <algorithm>

namespace faithedit {

FileError::FileError(Op op, int error, Effect effect)
    : std::runtime_error(FileErrorText(error)), op_(op), error_(error), effect_(effect) {}

std::string FileError::Reason() const { return FileErrorText(error_); }

FileCalls& FileCalls::System() {
  static FileCalls calls;
  return calls;
}

SaveFile::~SaveFile() { Close(); }

void SaveFile::SetCalls(FileCalls& calls) {
  if (IsOpen()) throw std::logic_error("SaveFile::SetCalls while a file is open");
  calls_ = &calls;
}

std::string SaveFile::Open(const std::string& path) {
  Close();
  FileHandle handle = kNoFile;
  FileState state;
  if (std::string reason = OpenOrdinaryFile(path, handle, state); !reason.empty()) return reason;
  fd_ = handle;
  path_ = path;
  seen_ = state;
  length_ = state.size;
  return {};
}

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
  hot_ = &empty_;
}

std::uint8_t SaveFile::ReadByteSlow(Offset offset) {
  const std::span<const std::uint8_t> bytes = BytesSlow(offset);
  return bytes.empty() ? 0 : bytes.front();
}

std::span<const std::uint8_t> SaveFile::BytesSlow(Offset at) {
  if (at < 0 || at >= length_ || fd_ == kNoFile) return {};
  Block& b = Load(at - at % kBlockSize);
  hot_ = &b;
  return std::span(b.bytes).subspan(static_cast<std::size_t>(at - b.start));
}

SaveFile::Block& SaveFile::Load(Offset block_start) {
  ++clock_;
  for (Block& b : blocks_) {
    if (b.start == block_start) {
      b.last_use = clock_;
      return b;
    }
  }
  Block& b = *std::min_element(blocks_.begin(), blocks_.end(),
                               [](const Block& x, const Block& y) { return x.last_use < y.last_use; });
  const Offset want = std::min(kBlockSize, length_ - block_start);
  b.bytes.assign(static_cast<std::size_t>(want), 0);
  b.start = -1;
  b.size = 0;
  Offset got = 0;
  while (got < want) {
    const std::int64_t n =
        calls_->Pread(fd_, b.bytes.data() + got, static_cast<std::size_t>(want - got), block_start + got);
    if (n < 0) {
      const int err = LastFileError();
      if (err == kErrorInterrupted) continue;
      throw FileError(FileError::Op::Read, err);
    }
    // A file cut short by another program since it was opened: what is gone
    // reads as 0, like any byte beyond the end.
    if (n == 0) break;
    got += n;
  }
  b.start = block_start;
  b.size = want;
  b.last_use = clock_;
  return b;
}

void SaveFile::WriteByte(Offset offset, std::uint8_t value) { WriteBytes(offset, std::span(&value, 1)); }

void SaveFile::WriteBytes(Offset offset, std::span<const std::uint8_t> bytes) {
  if (fd_ == kNoFile) throw FileError(FileError::Op::Write, kErrorBadHandle);
  // A write that is interrupted or writes nothing is tried again, a few times.
  constexpr int kAttempts = 8;
  Offset at = offset;
  for (std::span<const std::uint8_t> rest = bytes; !rest.empty();) {
    for (int attempt = 1;; ++attempt) {
      const std::int64_t n = calls_->Pwrite(fd_, rest.data(), rest.size(), at);
      if (n > 0) {
        rest = rest.subspan(static_cast<std::size_t>(n));
        at += n;
        break;
      }
      const int err = n < 0 ? LastFileError() : kErrorIo;
      if ((err == kErrorInterrupted || n == 0) && attempt < kAttempts) continue;
      NoteOwnWrites();
      throw FileError(FileError::Op::Write, err == kErrorInterrupted ? kErrorIo : err);
    }
  }
  for (Block& b : blocks_) {
    for (Offset o = std::max(offset, b.start); b.start >= 0 && o < std::min(at, b.start + b.size); ++o)
      b.bytes[static_cast<std::size_t>(o - b.start)] = bytes[static_cast<std::size_t>(o - offset)];
  }
}

void SaveFile::Write(const Change& change) {
  // Writes a few bytes apart go as one run, the bytes between them as the
  // file holds them: a map's 16,384 cells are one write, not 16,384.
  constexpr Offset kRunGap = 8;
  const std::vector<ByteWrite>& writes = change.writes();
  std::vector<std::uint8_t> run;
  for (std::size_t i = 0; i < writes.size();) {
    const Offset start = writes[i].offset;
    run.assign(1, writes[i].value);
    for (++i; i < writes.size(); ++i) {
      const Offset next = writes[i].offset;
      const Offset end = start + static_cast<Offset>(run.size());
      if (next < end || next - end >= kRunGap) break;
      for (Offset o = end; o < next; ++o) run.push_back(ReadByte(o));
      run.push_back(writes[i].value);
    }
    WriteBytes(start, run);
  }
  if (change.length()) Truncate(*change.length());
}

void SaveFile::Sync() {
  if (fd_ == kNoFile) throw FileError(FileError::Op::Sync, kErrorBadHandle);
  while (calls_->Fsync(fd_) != 0) {
    const int err = LastFileError();
    if (err == kErrorInterrupted) continue;
    NoteOwnWrites();
    throw FileError(FileError::Op::Sync, err);
  }
  NoteOwnWrites();
}

void SaveFile::NoteOwnWrites() {
  if (fd_ == kNoFile) return;
  if (const std::optional<FileState> now = StateOf(fd_)) seen_ = *now;
}

void SaveFile::BeginChange() {
  const std::optional<FileState> now = fd_ == kNoFile ? std::nullopt : StateOf(fd_);
  if (!now || *now != seen_) throw FileChangedElsewhere();
  const std::optional<FileState> at_path = StateAt(path_);
  if (!at_path || at_path->device != now->device || at_path->inode != now->inode) throw FileChangedElsewhere();
}

void SaveFile::Truncate(Offset length) {
  if (fd_ == kNoFile) throw FileError(FileError::Op::Write, kErrorBadHandle);
  while (calls_->Ftruncate(fd_, length) != 0) {
    const int err = LastFileError();
    if (err == kErrorInterrupted) continue;
    NoteOwnWrites();
    throw FileError(FileError::Op::Write, err);
  }
  length_ = length;
  DropCache();
}

void SaveFile::Apply(const Change& change) {
  BeginChange();
  if (net_) {
    net_->Apply(*this, change);
    return;
  }
  Write(change);
  Sync();
}

std::string SaveFile::ReadTag(Offset offset) {
  std::string tag(6, '\0');
  for (int i = 0; i < 6; ++i) tag[static_cast<std::size_t>(i)] = static_cast<char>(ReadByte(offset + i));
  return tag;
}

}  // namespace faithedit

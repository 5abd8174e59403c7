#include "savefile/save_file.h"

#include "savefile/safety_net.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace faithedit {

FileError::FileError(Op op, int error, Effect effect)
    : std::runtime_error(std::strerror(error)), op_(op), error_(error), effect_(effect) {}

std::string FileError::Reason() const { return std::strerror(error_); }

int FileCalls::Open(const std::string& path, int flags, int mode) { return ::open(path.c_str(), flags, mode); }

ssize_t FileCalls::Pread(int fd, void* buf, std::size_t count, off_t offset) { return ::pread(fd, buf, count, offset); }

ssize_t FileCalls::Pwrite(int fd, const void* buf, std::size_t count, off_t offset) {
  return ::pwrite(fd, buf, count, offset);
}

int FileCalls::Fsync(int fd) { return ::fsync(fd); }

int FileCalls::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int FileCalls::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }

int FileCalls::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

int FileCalls::Mkdir(const std::string& path) { return ::mkdir(path.c_str(), 0777); }

FileCalls& FileCalls::System() {
  static FileCalls calls;
  return calls;
}

namespace {

std::int64_t ModifiedNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

SaveFile::~SaveFile() { Close(); }

void SaveFile::SetCalls(FileCalls& calls) {
  if (IsOpen()) throw std::logic_error("SaveFile::SetCalls while a file is open");
  calls_ = &calls;
}

std::string SaveFile::Open(const std::string& path) {
  Close();
  // O_NONBLOCK so that a fifo put where a save file was cannot hang us; it is
  // cleared again once the file is known to be an ordinary one.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return std::strerror(err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return "Not an ordinary file";
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  path_ = path;
  seen_ = Seen{st.st_dev, st.st_ino, st.st_size, ModifiedNs(st)};
  length_ = st.st_size;
  for (Block& b : blocks_) {
    b.start = -1;
    b.size = 0;
    b.last_use = 0;
  }
  hot_ = &empty_;
  return {};
}

void SaveFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  length_ = 0;
  path_.clear();
  net_ = nullptr;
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
  if (at < 0 || at >= length_ || fd_ < 0) return {};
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
    const ssize_t n = calls_->Pread(fd_, b.bytes.data() + got, static_cast<std::size_t>(want - got),
                              static_cast<off_t>(block_start + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(FileError::Op::Read, errno);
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
  if (fd_ < 0) throw FileError(FileError::Op::Write, EBADF);
  // A write that is interrupted or writes nothing is tried again, a few times.
  constexpr int kAttempts = 8;
  Offset at = offset;
  for (std::span<const std::uint8_t> rest = bytes; !rest.empty();) {
    for (int attempt = 1;; ++attempt) {
      const ssize_t n = calls_->Pwrite(fd_, rest.data(), rest.size(), static_cast<off_t>(at));
      if (n > 0) {
        rest = rest.subspan(static_cast<std::size_t>(n));
        at += n;
        break;
      }
      const int err = n < 0 ? errno : EIO;
      if ((err == EINTR || n == 0) && attempt < kAttempts) continue;
      NoteOwnWrites();
      throw FileError(FileError::Op::Write, err == EINTR ? EIO : err);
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
  if (fd_ < 0) throw FileError(FileError::Op::Sync, EBADF);
  while (calls_->Fsync(fd_) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    NoteOwnWrites();
    throw FileError(FileError::Op::Sync, err);
  }
  NoteOwnWrites();
}

void SaveFile::NoteOwnWrites() {
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) seen_ = Seen{st.st_dev, st.st_ino, st.st_size, ModifiedNs(st)};
}

void SaveFile::BeginChange() {
  struct stat now {};
  struct stat at_path {};
  if (fd_ < 0 || ::fstat(fd_, &now) != 0) throw FileChangedElsewhere();
  const bool same = Seen{now.st_dev, now.st_ino, now.st_size, ModifiedNs(now)} == seen_ &&
                    ::stat(path_.c_str(), &at_path) == 0 && at_path.st_dev == now.st_dev &&
                    at_path.st_ino == now.st_ino;
  if (!same) throw FileChangedElsewhere();
}

void SaveFile::Truncate(Offset length) {
  if (fd_ < 0) throw FileError(FileError::Op::Write, EBADF);
  while (calls_->Ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    NoteOwnWrites();
    throw FileError(FileError::Op::Write, err);
  }
  length_ = length;
  for (Block& b : blocks_) {
    b.start = -1;
    b.size = 0;
  }
  hot_ = &empty_;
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

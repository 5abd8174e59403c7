#pragma once
// The readers the scans are measured over: the project's SaveFile is compared
// with one pread per byte and with the file already in memory. Each gives what
// the scans read through: Bytes(at), the bytes it holds from at on, and
// ReadByte(at) for the bytes a test looks at further off.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "savefile/save_file.h"

namespace faithedit::bench {

// Hands out one byte at a time, each read with its own pread.
class PreadPerByteReader {
 public:
  explicit PreadPerByteReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) length_ = st.st_size;
  }
  ~PreadPerByteReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  PreadPerByteReader(const PreadPerByteReader&) = delete;
  PreadPerByteReader& operator=(const PreadPerByteReader&) = delete;

  std::span<const std::uint8_t> Bytes(Offset at) {
    if (at < 0 || at >= length_) return {};
    byte_ = ReadByte(at);
    return {&byte_, 1};
  }
  std::uint8_t ReadByte(Offset offset) {
    std::uint8_t b = 0;
    if (offset < 0 || offset >= length_) return 0;
    return ::pread(fd_, &b, 1, static_cast<off_t>(offset)) == 1 ? b : 0;
  }
  Offset FileLength() const { return length_; }

 private:
  int fd_;
  Offset length_ = 0;
  std::uint8_t byte_ = 0;
};

// The whole file in memory: one span from any offset to the end.
class MemoryReader {
 public:
  explicit MemoryReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::span<const std::uint8_t> Bytes(Offset at) const {
    if (at < 0 || at >= FileLength()) return {};
    return std::span(bytes_).subspan(static_cast<std::size_t>(at));
  }
  std::uint8_t ReadByte(Offset offset) const {
    return offset >= 0 && offset < FileLength() ? bytes_[static_cast<std::size_t>(offset)] : 0;
  }
  Offset FileLength() const { return static_cast<Offset>(bytes_.size()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace faithedit::bench

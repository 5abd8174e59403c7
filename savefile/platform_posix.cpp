// The file calls of a POSIX system.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "savefile/platform.h"

namespace faithedit {

// Offsets past 2 GiB pass through off_t.
static_assert(sizeof(off_t) >= 8, "off_t must be 64 bits (_FILE_OFFSET_BITS=64)");

const char kPathSeparator = '/';
bool IsPathSeparator(char c) { return c == '/'; }

int LastFileError() { return errno; }
void SetLastFileError(int error) { errno = error; }
const int kErrorLink = 0x46450001;
const int kErrorNotOrdinary = 0x46450002;

std::string FileErrorText(int error) {
  if (error == kErrorLink) return "Is a link, which faithedit does not follow";
  if (error == kErrorNotOrdinary) return "Not an ordinary file";
  return std::strerror(error);
}

const int kErrorInterrupted = EINTR;
const int kErrorIo = EIO;
const int kErrorNoSpace = ENOSPC;
const int kErrorNotFound = ENOENT;
const int kErrorNotFolder = ENOTDIR;
const int kErrorExists = EEXIST;
const int kErrorBadHandle = EBADF;
const int kErrorLocked = EWOULDBLOCK;

namespace {

int FdOf(FileHandle handle) { return static_cast<int>(handle); }

FileState StateFrom(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace

FileHandle FileCalls::Open(const std::string& path, OpenMode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::Replace: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::Folder: flags |= O_RDONLY | O_DIRECTORY; break;
  }
  const int fd = ::open(path.c_str(), flags, 0666);
  return fd < 0 ? kNoFile : fd;
}

std::int64_t FileCalls::Pread(FileHandle file, void* buf, std::size_t count, std::int64_t offset) {
  return ::pread(FdOf(file), buf, count, static_cast<off_t>(offset));
}

std::int64_t FileCalls::Pwrite(FileHandle file, const void* buf, std::size_t count, std::int64_t offset) {
  return ::pwrite(FdOf(file), buf, count, static_cast<off_t>(offset));
}

int FileCalls::Fsync(FileHandle file) { return ::fsync(FdOf(file)); }

int FileCalls::Ftruncate(FileHandle file, std::int64_t length) {
  return ::ftruncate(FdOf(file), static_cast<off_t>(length));
}

int FileCalls::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }

int FileCalls::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

int FileCalls::Mkdir(const std::string& path) { return ::mkdir(path.c_str(), 0777); }

int FileCalls::Reserve(FileHandle file, std::int64_t length) {
#ifdef __linux__
  if (::fallocate(FdOf(file), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) == 0) return 0;
  // A file system that cannot reserve room finds a full disk at the write,
  // whose failure is then undone from the plan.
  return errno == EOPNOTSUPP ? 0 : -1;
#else
  (void)file;
  (void)length;
  return 0;
#endif
}

// flock, not fcntl: its lock belongs to the open file, so that two opens in
// one process exclude each other as two processes do, and closing another
// descriptor of the file never drops it.
FileHandle FileCalls::Lock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return kNoFile;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    errno = err;
    return kNoFile;
  }
  return fd;
}

Expected<OpenedFile> OpenOrdinaryFile(const std::string& path, bool writable) {
  // O_NONBLOCK so that a fifo put where a save file was cannot hang us; it is
  // cleared again once the file is known to be an ordinary one.
  const int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Unexpected{std::strerror(errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Unexpected{std::strerror(err)};
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Unexpected{"Not an ordinary file"};
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return OpenedFile{fd, StateFrom(st)};
}

void CloseFile(FileHandle handle) { ::close(FdOf(handle)); }

std::optional<FileState> StateOf(FileHandle handle) {
  struct stat st {};
  if (::fstat(FdOf(handle), &st) != 0) return std::nullopt;
  return StateFrom(st);
}

std::optional<FileState> StateAt(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return StateFrom(st);
}

PathKind KindOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return PathKind::Missing;
  if (S_ISDIR(st.st_mode)) return PathKind::Folder;
  return S_ISREG(st.st_mode) ? PathKind::OrdinaryFile : PathKind::Other;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::int64_t> OrdinaryFileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<std::string> RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

std::string CurrentFolder() {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return buf.c_str();
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return entries;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, name[0] == '.'});
  }
  return entries;
}

std::tm LocalTime(std::time_t at) {
  std::tm local{};
  ::localtime_r(&at, &local);
  return local;
}

std::uint64_t ProcessId() { return static_cast<std::uint64_t>(::getpid()); }

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace faithedit

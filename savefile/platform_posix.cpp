// The file calls of a POSIX system.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "savefile/platform.h"

namespace faithedit {

// Offsets past 2 GiB pass through off_t.
static_assert(sizeof(off_t) >= 8, "off_t must be 64 bits (_FILE_OFFSET_BITS=64)");

namespace {

int FdOf(FileHandle handle) { return static_cast<int>(handle); }

std::int64_t Nanoseconds(const struct timespec& at) {
  return static_cast<std::int64_t>(at.tv_sec) * 1000000000 + at.tv_nsec;
}

FileState StateFrom(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// A descriptor closed when it goes, errno kept across the close; AT_FDCWD,
// the current folder, is never closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Reset(-1); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&&) = delete;
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd) {
    if (fd_ >= 0) {
      const int err = errno;
      ::close(fd_);
      errno = err;
    }
    fd_ = fd;
  }

 private:
  int fd_;
};

// A folder passed through on the way to a name: O_PATH needs no right to
// read it, only to search it.
#ifdef O_PATH
constexpr int kThroughFolder = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kThroughFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

bool IsLinkAt(int folder, const std::string& name) {
  struct stat st {};
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// The error of a call on name in folder that failed with error: kErrorLink
// when a link is what stood there.
int LinkOr(int folder, const std::string& name, int error) {
  return IsLinkAt(folder, name) ? kErrorLink : error;
}

// The folder that holds the last part of a path, reached one part at a time
// from the root or the current folder without following a link, and the
// name of that part ("." when the path ends at a folder of its own, as "/"
// does).
struct Place {
  Descriptor folder{AT_FDCWD};
  std::string name;
};
std::optional<Place> PlaceOf(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  std::optional<Place> place(std::in_place);
  if (path[0] == '/') {
    place->folder.Reset(::open("/", kThroughFolder));
    if (place->folder.get() < 0) return std::nullopt;
  }
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  place->name = parts.empty() ? "." : parts.back();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = ::openat(place->folder.get(), parts[i].c_str(), kThroughFolder);
    if (next < 0) {
      errno = LinkOr(place->folder.get(), parts[i], errno);
      return std::nullopt;
    }
    place->folder.Reset(next);
  }
  return place;
}

// The file at a place opened with flags, never through a link.
int OpenAt(const Place& place, int flags) {
  const int fd = ::openat(place.folder.get(), place.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) errno = LinkOr(place.folder.get(), place.name, errno);
  return fd;
}

// fd, opened with O_NONBLOCK so that a fifo or a device could not hang the
// opening, as a descriptor of an ordinary file that blocks again; or -1 with
// the reason, fd closed.
int AsOrdinary(int fd, struct stat& st) {
  Descriptor file(fd);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = kErrorNotOrdinary;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return file.Release();
}

}  // namespace

FileHandle FileCalls::Open(const std::string& path, OpenMode mode) {
  const std::optional<Place> place = PlaceOf(path);
  if (!place) return kNoFile;
  int fd = -1;
  switch (mode) {
    case OpenMode::Read: {
      struct stat st {};
      fd = AsOrdinary(OpenAt(*place, O_RDONLY | O_NONBLOCK), st);
      break;
    }
    case OpenMode::CreateNew: fd = OpenAt(*place, O_WRONLY | O_CREAT | O_EXCL); break;
    case OpenMode::Folder: fd = OpenAt(*place, O_RDONLY | O_DIRECTORY); break;
  }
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

// Not posix_fallocate, which would lengthen the file to length. Linux's
// fallocate keeps the length; where there is none, or the file system cannot
// set room aside, nothing is, which is no error: a write that then finds no
// room fails and is told as before.
int FileCalls::Reserve([[maybe_unused]] FileHandle file, [[maybe_unused]] std::int64_t length) {
#ifdef FALLOC_FL_KEEP_SIZE
  if (length <= 0) return 0;
  if (::fallocate(FdOf(file), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)) == 0) return 0;
  return errno == EOPNOTSUPP ? 0 : -1;
#else
  return 0;
#endif
}

int FileCalls::Rename(const std::string& from, const std::string& to) {
  const std::optional<Place> source = PlaceOf(from);
  if (!source) return -1;
  const std::optional<Place> target = PlaceOf(to);
  if (!target) return -1;
  // A link is moved as itself, never through: a journal that is one is put
  // aside so. Nothing is put in a link's place.
  if (IsLinkAt(target->folder.get(), target->name)) {
    errno = kErrorLink;
    return -1;
  }
  return ::renameat(source->folder.get(), source->name.c_str(), target->folder.get(), target->name.c_str());
}

int FileCalls::Unlink(const std::string& path) {
  const std::optional<Place> place = PlaceOf(path);
  if (!place) return -1;
  if (IsLinkAt(place->folder.get(), place->name)) {
    errno = kErrorLink;
    return -1;
  }
  return ::unlinkat(place->folder.get(), place->name.c_str(), 0);
}

int FileCalls::Mkdir(const std::string& path) {
  const std::optional<Place> place = PlaceOf(path);
  if (!place) return -1;
  if (::mkdirat(place->folder.get(), place->name.c_str(), 0777) == 0) return 0;
  errno = LinkOr(place->folder.get(), place->name, errno);
  return -1;
}

// flock, not fcntl: its lock belongs to the open file, so that two opens in
// one process exclude each other as two processes do, and closing another
// descriptor of the file never drops it.
FileHandle FileCalls::Lock(const std::string& path) {
  const std::optional<Place> place = PlaceOf(path);
  if (!place) return kNoFile;
  struct stat st {};
  Descriptor lock(AsOrdinary(OpenAt(*place, O_RDWR | O_CREAT | O_NONBLOCK), st));
  if (lock.get() < 0) return kNoFile;
  while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
    if (errno != EINTR) return kNoFile;
  return lock.Release();
}

Expected<OpenedFile> OpenOrdinaryFile(const std::string& path, bool writable, Links links) {
  const int flags = (writable ? O_RDWR : O_RDONLY) | O_NOCTTY | O_CLOEXEC | O_NONBLOCK |
                    (links == Links::Refuse ? O_NOFOLLOW : 0);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0 && links == Links::Refuse) errno = LinkOr(AT_FDCWD, path, errno);
  struct stat st {};
  fd = AsOrdinary(fd, st);
  if (fd < 0) return Unexpected{FileErrorText(errno)};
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
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<std::string> RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

bool SameFileName(std::string_view a, std::string_view b) { return a == b; }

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

std::uint64_t ProcessId() { return static_cast<std::uint64_t>(::getpid()); }

}  // namespace faithedit

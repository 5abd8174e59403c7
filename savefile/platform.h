#pragma once
// What the file code needs of the operating system, in one form for every
// platform: platform_posix.cpp, platform_win32.cpp or, in the browser,
// platform_web.cpp gives it, platform_errno.cpp what a POSIX system and the
// browser share, platform.cpp the few parts that are the same everywhere.
// Paths and names are UTF-8 on Windows and the system's bytes elsewhere.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "savefile/expected.h"

namespace faithedit {

// An open file: a descriptor, or a Windows handle.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// The separator this system's paths are shown with ('/' is taken as one on
// Windows as well).
extern const char kPathSeparator;
bool IsPathSeparator(char c);

// The error of the last failed file call, as the system numbers it (errno,
// or GetLastError on Windows); tests put their own there.
int LastFileError();
void SetLastFileError(int error);
// The text of an error, to be shown inside a sentence: the file code's own
// errors' texts, the system's for the rest.
std::string FileErrorText(int error);
// The system's own text for one of its errors.
std::string SystemErrorText(int error);
// The errors the file code tells apart.
extern const int kErrorInterrupted;  // try again
extern const int kErrorIo;
extern const int kErrorNoSpace;
extern const int kErrorNotFound;   // no such file
extern const int kErrorNotFolder;  // a part of the path is not a folder
extern const int kErrorExists;
extern const int kErrorBadHandle;
extern const int kErrorLocked;  // another holds the lock
// The file code's own, numbered where no system error is.
extern const int kErrorLink;         // a link, which the calls never follow
extern const int kErrorNotOrdinary;  // a fifo, a device or a folder where a file was wanted

// What tells a file's state: another program's change moves one of these.
struct FileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;  // since 1970
  std::int64_t changed_ns = 0;   // of its status: its bytes, its mode or its names; since 1970
  friend bool operator==(const FileState&, const FileState&) = default;
};

// How FileCalls::Open opens a path.
enum class OpenMode {
  // An ordinary file, for reading; anything else, never waited on, fails
  // with kErrorNotOrdinary.
  Read,
  // A file made now, for writing; fails with kErrorExists when anything but
  // a link (kErrorLink) is there already.
  CreateNew,
  Folder,  // only to sync it
};

// The system calls through which the save file, its backups and its journal
// are reached, so that tests can make any one of them fail. Each returns what
// the system call returns (kNoFile or -1 on failure), with LastFileError set
// on failure.
//
// The calls that take a path reach only the net's own files and folders, by
// real paths, and never follow a link: a link in any part of the path, the
// last included, fails the call with kErrorLink, so that no link put there
// can turn a write to another file.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual FileHandle Open(const std::string& path, OpenMode mode);
  virtual std::int64_t Pread(FileHandle file, void* buf, std::size_t count, std::int64_t offset);
  virtual std::int64_t Pwrite(FileHandle file, const void* buf, std::size_t count, std::int64_t offset);
  virtual int Fsync(FileHandle file);
  virtual int Ftruncate(FileHandle file, std::int64_t length);
  // Makes room on the disk for the first length bytes of the file, so that
  // writes within them cannot fail for want of space, and changes neither its
  // length nor its bytes (its state may move, as after a write). Where the
  // file system cannot set room aside, succeeds having done nothing.
  virtual int Reserve(FileHandle file, std::int64_t length);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Unlink(const std::string& path);
  virtual int Mkdir(const std::string& path);
  // Opens path, created when missing, and takes an exclusive lock on it that
  // lasts until the handle is closed; fails with kErrorLocked at once when
  // another open of it, in any process, holds the lock, and with
  // kErrorNotOrdinary, never waiting, when it is no ordinary file.
  virtual FileHandle Lock(const std::string& path);
  // The calls of the running system.
  static FileCalls& System();
};

struct OpenedFile {
  FileHandle handle = kNoFile;
  FileState state;
};
// Whether a link at the last part of a path is followed; the parts before it
// are the user's, links and all.
enum class Links { Follow, Refuse };
// Opens an ordinary file for reading and writing, or for reading only, without
// ever blocking (a fifo is refused, not waited on); the reason when it cannot.
Expected<OpenedFile> OpenOrdinaryFile(const std::string& path, bool writable, Links links = Links::Follow);
void CloseFile(FileHandle handle);

// An open file closed with the holder's end.
class HeldFile {
 public:
  HeldFile() = default;
  explicit HeldFile(FileHandle handle) : handle_(handle) {}
  HeldFile(HeldFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoFile; }
  HeldFile& operator=(HeldFile&&) = delete;
  ~HeldFile() {
    if (handle_ != kNoFile) CloseFile(handle_);
  }
  FileHandle get() const { return handle_; }

 private:
  FileHandle handle_ = kNoFile;
};
// The state of an open file, and of the file a path names now.
std::optional<FileState> StateOf(FileHandle handle);
std::optional<FileState> StateAt(const std::string& path);

enum class PathKind { Missing, Folder, OrdinaryFile, Other };
// What path names, links followed; Missing with the error in LastFileError.
PathKind KindOf(const std::string& path);
// Whether anything is at path, a dangling link included.
bool PathExists(const std::string& path);
// The size of the ordinary file at path, if it is one itself, not a link to
// one.
std::optional<std::int64_t> OrdinaryFileSize(const std::string& path);
// The absolute path with no link and no "." or ".." in it, on Windows in the
// case its file system holds, so that every spelling of one file gives one
// text; none with the error in LastFileError.
std::optional<std::string> RealPath(const std::string& path);
std::string CurrentFolder();
// Whether two names, or two paths, name the same entry as this system's file
// names compare: byte for byte, or on Windows without regard to case.
bool SameFileName(std::string_view a, std::string_view b);

struct FolderEntry {
  std::string name;
  // Hidden from listings: a dot name, on Windows a hidden or system file,
  // in the browser its own swap files.
  bool hidden = false;
};
// The entries of folder in the order it gives them, without "." and "..";
// none when it cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& folder);

std::tm LocalTime(std::time_t at);

// This process's number, which makes a temporary name its own.
std::uint64_t ProcessId();

// The program's arguments after its name, in the form paths take here:
// Windows' own UTF-16 command line as UTF-8 (its char arguments are in the
// ANSI code page, which cannot hold every name), the bytes as given elsewhere.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace faithedit

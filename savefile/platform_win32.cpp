// The file calls of Windows. Paths arrive as UTF-8 and go to the wide calls
// as UTF-16; a FileHandle holds a HANDLE, INVALID_HANDLE_VALUE being kNoFile.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "savefile/platform.h"

namespace faithedit {

const char kPathSeparator = '\\';
bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

int LastFileError() { return static_cast<int>(GetLastError()); }
void SetLastFileError(int error) { SetLastError(static_cast<DWORD>(error)); }

// Windows never interrupts a file call; the code stands for the interrupted
// calls that tests make.
const int kErrorInterrupted = ERROR_OPERATION_ABORTED;
const int kErrorIo = ERROR_IO_DEVICE;
const int kErrorNoSpace = ERROR_DISK_FULL;
const int kErrorNotFound = ERROR_FILE_NOT_FOUND;
const int kErrorNotFolder = ERROR_PATH_NOT_FOUND;
const int kErrorExists = ERROR_ALREADY_EXISTS;
const int kErrorBadHandle = ERROR_INVALID_HANDLE;
const int kErrorLocked = ERROR_LOCK_VIOLATION;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string narrow(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

HANDLE HandleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle FileHandleOf(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(handle);
}

std::int64_t Join(DWORD high, DWORD low) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

// One call moves at most this much, so that the count fits a DWORD.
constexpr std::size_t kMaxTransfer = 1 << 30;

std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return info;
}

// A file time counts 100 ns steps from 1601, which in nanoseconds would not
// fit 64 bits; from 1970 they do, for centuries.
std::int64_t NanosecondsSince1970(std::int64_t steps) {
  constexpr std::int64_t kSteps1601To1970 = 116444736000000000;
  return (steps - kSteps1601To1970) * 100;
}

std::optional<FileState> StateOfHandle(HANDLE handle) {
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOf(handle);
  // The change time is only in the basic information.
  FILE_BASIC_INFO basic{};
  if (!info || !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) return std::nullopt;
  const std::int64_t written = Join(info->ftLastWriteTime.dwHighDateTime, info->ftLastWriteTime.dwLowDateTime);
  return FileState{info->dwVolumeSerialNumber,
                   static_cast<std::uint64_t>(Join(info->nFileIndexHigh, info->nFileIndexLow)),
                   Join(info->nFileSizeHigh, info->nFileSizeLow), NanosecondsSince1970(written),
                   NanosecondsSince1970(basic.ChangeTime.QuadPart)};
}

// Whether what a handle opened with FILE_FLAG_OPEN_REPARSE_POINT reaches is a
// link: a symbolic link or a junction. Other reparse points, as a file kept
// in the cloud, are the files themselves.
bool IsLink(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

// Opened for no access at all: only to be told what the path names.
HANDLE OpenToLookAt(const std::string& path, DWORD flags) {
  return CreateFileW(Wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags,
                     nullptr);
}

// Whether the last part of path is a link. Its attributes are those of a
// link itself, not of what it leads to, and only a reparse point need be
// opened to be told apart.
bool IsLinkAt(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  const HANDLE entry = OpenToLookAt(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (entry == INVALID_HANDLE_VALUE) return false;
  const bool link = IsLink(entry);
  CloseHandle(entry);
  return link;
}

// What a call that found something at path fails with: kErrorLink when it is
// a link, else error.
DWORD LinkOr(const std::string& path, DWORD error) {
  return IsLinkAt(path) ? static_cast<DWORD>(kErrorLink) : error;
}

enum class Want { OrdinaryFile, Folder };

// Why what a handle reaches is not what is wanted; ERROR_SUCCESS when it is.
DWORD ProblemOf(HANDLE handle, Want want) {
  // A device or a pipe is no file.
  if (want == Want::OrdinaryFile && GetFileType(handle) != FILE_TYPE_DISK)
    return static_cast<DWORD>(kErrorNotOrdinary);
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOf(handle);
  if (!info) return GetLastError();
  if ((info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLink(handle))
    return static_cast<DWORD>(kErrorLink);
  const bool folder = (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (want == Want::Folder) return folder ? ERROR_SUCCESS : ERROR_DIRECTORY;
  return folder ? static_cast<DWORD>(kErrorNotOrdinary) : ERROR_SUCCESS;
}

// The handle when it reaches what is wanted and no link; otherwise closed,
// with the reason in GetLastError.
HANDLE Checked(HANDLE handle, Want want) {
  if (handle == INVALID_HANDLE_VALUE) return handle;
  const DWORD problem = ProblemOf(handle, want);
  if (problem == ERROR_SUCCESS) return handle;
  CloseHandle(handle);
  SetLastError(problem);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::string SystemErrorText(int error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(error), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0,
      nullptr);
  if (length == 0) return "Error " + std::to_string(error);
  std::wstring wide(text, length);
  LocalFree(text);
  // Shown inside a sentence, as the POSIX texts are: no line end, no stop.
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.'))
    wide.pop_back();
  // The system speaks the user's language; the screen shows code page 437.
  constexpr UINT kCodePage437 = 437;
  const int wide_length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(kCodePage437, WC_NO_BEST_FIT_CHARS, wide.data(), wide_length, nullptr, 0, "?", nullptr);
  std::string reason(std::max(size, 0), '?');
  if (size > 0)
    WideCharToMultiByte(kCodePage437, WC_NO_BEST_FIT_CHARS, wide.data(), wide_length, reason.data(), size, "?",
                        nullptr);
  return reason;
}

FileHandle FileCalls::Open(const std::string& path, OpenMode mode) {
  const std::wstring wide = Wide(path);
  switch (mode) {
    case OpenMode::Read:
      return FileHandleOf(Checked(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
                                  Want::OrdinaryFile));
    case OpenMode::CreateNew: {
      // CREATE_NEW makes nothing where a link is, dangling or not.
      const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
        SetLastError(LinkOr(path, ERROR_ALREADY_EXISTS));
      return FileHandleOf(file);
    }
    case OpenMode::Folder:
      return FileHandleOf(Checked(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
                                  Want::Folder));
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return kNoFile;
}

// The end of the file is no error: it reads as nothing, as pread's does.
std::int64_t FileCalls::Pread(FileHandle file, void* buf, std::size_t count, std::int64_t offset) {
  OVERLAPPED at = At(offset);
  DWORD got = 0;
  if (ReadFile(HandleOf(file), buf, static_cast<DWORD>(std::min(count, kMaxTransfer)), &got, &at)) return got;
  return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

std::int64_t FileCalls::Pwrite(FileHandle file, const void* buf, std::size_t count, std::int64_t offset) {
  OVERLAPPED at = At(offset);
  DWORD put = 0;
  if (!WriteFile(HandleOf(file), buf, static_cast<DWORD>(std::min(count, kMaxTransfer)), &put, &at)) return -1;
  return put;
}

int FileCalls::Fsync(FileHandle file) {
  // A folder has nothing to flush on Windows: the file system's own journal
  // makes a name made or changed in it last, and FlushFileBuffers refuses a
  // folder opened for reading. So a folder's sync only checks it is one.
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOf(HandleOf(file));
  if (!info) return -1;
  if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
  return FlushFileBuffers(HandleOf(file)) ? 0 : -1;
}

int FileCalls::Ftruncate(FileHandle file, std::int64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  return SetFileInformationByHandle(HandleOf(file), FileEndOfFileInfo, &end, sizeof end) ? 0 : -1;
}

// The room the file has only grows here: an allocation set below its length
// would cut the file there. A file system that cannot set room aside, and
// wine, which has no such call, leave the file as it is, which is no error.
int FileCalls::Reserve(FileHandle file, std::int64_t length) {
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(HandleOf(file), FileStandardInfo, &standard, sizeof standard)) return -1;
  if (length <= standard.AllocationSize.QuadPart) return 0;
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = length;
  if (SetFileInformationByHandle(HandleOf(file), FileAllocationInfo, &allocation, sizeof allocation)) return 0;
  const DWORD err = GetLastError();
  return err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION || err == ERROR_CALL_NOT_IMPLEMENTED ? 0 : -1;
}

// Moving or deleting a link would touch the link alone, but the net's own
// names are never links: one there is refused as everywhere else.
int FileCalls::Rename(const std::string& from, const std::string& to) {
  // A link is moved as itself, never through: a journal that is one is put
  // aside so. Nothing is put in a link's place.
  if (IsLinkAt(to)) {
    SetLastError(static_cast<DWORD>(kErrorLink));
    return -1;
  }
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0
                                                                                                                : -1;
}

int FileCalls::Unlink(const std::string& path) {
  if (IsLinkAt(path)) {
    SetLastError(static_cast<DWORD>(kErrorLink));
    return -1;
  }
  return DeleteFileW(Wide(path).c_str()) ? 0 : -1;
}

int FileCalls::Mkdir(const std::string& path) {
  if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return 0;
  const DWORD err = GetLastError();
  SetLastError(err == ERROR_ALREADY_EXISTS ? LinkOr(path, err) : err);
  return -1;
}

// The lock is of the handle, so that two opens in one process exclude each
// other as two processes do; it goes with the handle's closing.
FileHandle FileCalls::Lock(const std::string& path) {
  const HANDLE file =
      Checked(CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
              Want::OrdinaryFile);
  if (file == INVALID_HANDLE_VALUE) return kNoFile;
  OVERLAPPED whole{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    const DWORD err = GetLastError();
    CloseHandle(file);
    SetLastError(err == ERROR_IO_PENDING ? ERROR_LOCK_VIOLATION : err);
    return kNoFile;
  }
  return FileHandleOf(file);
}

Expected<OpenedFile> OpenOrdinaryFile(const std::string& path, bool writable, Links links) {
  const HANDLE file = Checked(
      CreateFileW(Wide(path).c_str(), GENERIC_READ | (writable ? GENERIC_WRITE : 0), kShareAll, nullptr,
                  OPEN_EXISTING, links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL,
                  nullptr),
      Want::OrdinaryFile);
  if (file == INVALID_HANDLE_VALUE) return Unexpected{FileErrorText(LastFileError())};
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationOf(file);
  const std::optional<FileState> state = StateOfHandle(file);
  if (!info || !state) {
    const DWORD err = GetLastError();
    CloseHandle(file);
    return Unexpected{FileErrorText(static_cast<int>(err))};
  }
  // Windows itself refuses to write a read-only file, but not everywhere:
  // wine run by root writes it all the same.
  if (writable && (info->dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    CloseHandle(file);
    return Unexpected{FileErrorText(ERROR_ACCESS_DENIED)};
  }
  return OpenedFile{FileHandleOf(file), *state};
}

void CloseFile(FileHandle handle) { CloseHandle(HandleOf(handle)); }

std::optional<FileState> StateOf(FileHandle handle) { return StateOfHandle(HandleOf(handle)); }

std::optional<FileState> StateAt(const std::string& path) {
  const HANDLE file = OpenToLookAt(path, 0);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileState> state = StateOfHandle(file);
  CloseHandle(file);
  return state;
}

PathKind KindOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::Folder;
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? PathKind::Other : PathKind::OrdinaryFile;
}

bool PathExists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::optional<std::int64_t> OrdinaryFileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return std::nullopt;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkAt(path)) return std::nullopt;
  return Join(data.nFileSizeHigh, data.nFileSizeLow);
}

// From the file itself, so that every spelling of it (another case, an 8.3
// name, a link) gives one path, in the case the file system holds.
std::optional<std::string> RealPath(const std::string& path) {
  const HANDLE file = OpenToLookAt(path, 0);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  constexpr DWORD kForm = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  const DWORD size = GetFinalPathNameByHandleW(file, nullptr, 0, kForm);
  std::wstring real(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetFinalPathNameByHandleW(file, real.data(), size, kForm);
  const DWORD err = GetLastError();
  CloseHandle(file);
  if (length == 0 || length >= size) {
    SetLastError(err);
    return std::nullopt;
  }
  real.resize(length);
  // Given as \\?\C:\... or \\?\UNC\server\share\...; shown as C:\... and
  // \\server\share\....
  constexpr std::wstring_view kLong = L"\\\\?\\", kLongUnc = L"\\\\?\\UNC\\";
  if (real.starts_with(kLongUnc)) return "\\\\" + Narrow(real.data() + kLongUnc.size(), real.size() - kLongUnc.size());
  if (real.starts_with(kLong)) return Narrow(real.data() + kLong.size(), real.size() - kLong.size());
  return Narrow(real.data(), real.size());
}

bool SameFileName(std::string_view a, std::string_view b) {
  const std::wstring wide_a = Wide(a), wide_b = Wide(b);
  return CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

std::string CurrentFolder() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetCurrentDirectoryW(size, folder.data());
  if (length == 0 || length >= size) return ".";
  return Narrow(folder.data(), length);
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  const std::string pattern =
      folder + (folder.empty() || IsPathSeparator(folder.back()) ? "*" : std::string(1, kPathSeparator) + "*");
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(Wide(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                         nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool hidden = (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    entries.push_back({Narrow(name.data(), name.size()), hidden});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

std::tm LocalTime(std::time_t at) {
  std::tm local{};
  localtime_s(&local, &at);
  return local;
}

std::uint64_t ProcessId() { return GetCurrentProcessId(); }

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count),
                                                          &LocalFree);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) arguments.push_back(Narrow(wide.get()[i], std::wcslen(wide.get()[i])));
  return arguments;
}

}  // namespace faithedit

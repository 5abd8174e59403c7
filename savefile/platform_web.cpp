// The file calls of the web build: the File System Access handles of the
// folder the page hands over, reached through platform_web.js. Each call
// awaits the browser's promise; Asyncify holds the program's stack meanwhile,
// so the calls keep the form of the system calls they stand for.
#include <emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "savefile/platform.h"

// Each gives what the call of platform_web.js gives: a number, or a negative
// failure. A state is written as two doubles: the size and the time of the
// last change in milliseconds.
EM_ASYNC_JS(int, faithedit_open, (const char* path, int mode),
            { return await Module.faitheditFiles.Open(UTF8ToString(path), mode); });
EM_ASYNC_JS(int, faithedit_open_ordinary, (const char* path, double* state),
            { return await Module.faitheditFiles.OpenOrdinary(UTF8ToString(path), state); });
// The same read or write when it needs no call of the browser's, or kLater.
EM_JS(int, faithedit_pread_now, (int file, void* buffer, int count, double offset),
      { return Module.faitheditFiles.PreadNow(file, buffer, count, offset); });
EM_JS(int, faithedit_pwrite_now, (int file, const void* buffer, int count, double offset),
      { return Module.faitheditFiles.PwriteNow(file, buffer, count, offset); });
EM_ASYNC_JS(int, faithedit_pread, (int file, void* buffer, int count, double offset),
            { return await Module.faitheditFiles.Pread(file, buffer, count, offset); });
EM_ASYNC_JS(int, faithedit_pwrite, (int file, const void* buffer, int count, double offset),
            { return await Module.faitheditFiles.Pwrite(file, buffer, count, offset); });
EM_ASYNC_JS(int, faithedit_truncate, (int file, double length),
            { return await Module.faitheditFiles.Truncate(file, length); });
EM_ASYNC_JS(int, faithedit_sync, (int file), { return await Module.faitheditFiles.Sync(file); });
EM_ASYNC_JS(int, faithedit_state, (int file, double* state),
            { return await Module.faitheditFiles.State(file, state); });
EM_ASYNC_JS(int, faithedit_state_at, (const char* path, double* state),
            { return await Module.faitheditFiles.StateAt(UTF8ToString(path), state); });
EM_ASYNC_JS(int, faithedit_kind, (const char* path), { return await Module.faitheditFiles.Kind(UTF8ToString(path)); });
EM_ASYNC_JS(void, faithedit_close, (int file), { await Module.faitheditFiles.Close(file); });
EM_ASYNC_JS(int, faithedit_rename, (const char* from, const char* to),
            { return await Module.faitheditFiles.Rename(UTF8ToString(from), UTF8ToString(to)); });
EM_ASYNC_JS(int, faithedit_unlink, (const char* path),
            { return await Module.faitheditFiles.Unlink(UTF8ToString(path)); });
EM_ASYNC_JS(int, faithedit_mkdir, (const char* path),
            { return await Module.faitheditFiles.Mkdir(UTF8ToString(path)); });
EM_ASYNC_JS(int, faithedit_lock, (const char* path),
            { return await Module.faitheditFiles.Lock(UTF8ToString(path)); });
// The names as one text, each ending in "/", allocated here; or null with the
// failure in *failure.
EM_ASYNC_JS(char*, faithedit_list, (const char* path, int* failure), {
  const names = await Module.faitheditFiles.List(UTF8ToString(path));
  if (typeof names === 'number') {
    HEAP32[failure >> 2] = names;
    return 0;
  }
  const size = lengthBytesUTF8(names) + 1;
  const text = _malloc(size);
  stringToUTF8(names, text, size);
  return text;
});
// A number of this run of the program, its own among the tabs.
EM_JS(double, faithedit_run_number, (), {
  if (!Module.faitheditRunNumber) Module.faitheditRunNumber = crypto.getRandomValues(new Uint32Array(1))[0] + 1;
  return Module.faitheditRunNumber;
});

namespace faithedit {

namespace {

constexpr int kLater = -100;

// The errno of a failure of platform_web.js, in its order.
int ErrorOf(int failure) {
  const int errors[] = {ENOENT, ENOTDIR, EEXIST, ENOSPC, EIO, kErrorNotOrdinary, EWOULDBLOCK, EBADF, EACCES};
  const int at = -failure - 1;
  return at >= 0 && at < static_cast<int>(std::size(errors)) ? errors[at] : EIO;
}

// What a call gave, the failure set as the error and -1 given in its place.
std::int64_t Outcome(int result) {
  if (result >= 0) return result;
  errno = ErrorOf(result);
  return -1;
}

FileHandle HandleOf(int result) { return Outcome(result) < 0 ? kNoFile : result; }

int NumberOf(FileHandle handle) { return static_cast<int>(handle); }

// The browser gives a file's last change in whole milliseconds, and no
// number of its own: a file is known by its path alone.
FileState StateFrom(const double (&state)[2]) {
  const auto modified_ns = static_cast<std::int64_t>(state[1]) * 1000000;
  return {0, 0, static_cast<std::int64_t>(state[0]), modified_ns, modified_ns};
}

// A count a call takes: the browser's calls count in doubles and ints.
int CountOf(std::size_t count) { return static_cast<int>(std::min<std::size_t>(count, 1 << 30)); }

}  // namespace

FileHandle FileCalls::Open(const std::string& path, OpenMode mode) {
  return HandleOf(faithedit_open(path.c_str(), static_cast<int>(mode)));
}

std::int64_t FileCalls::Pread(FileHandle file, void* buf, std::size_t count, std::int64_t offset) {
  const double at = static_cast<double>(offset);
  const int now = faithedit_pread_now(NumberOf(file), buf, CountOf(count), at);
  return Outcome(now != kLater ? now : faithedit_pread(NumberOf(file), buf, CountOf(count), at));
}

std::int64_t FileCalls::Pwrite(FileHandle file, const void* buf, std::size_t count, std::int64_t offset) {
  const double at = static_cast<double>(offset);
  const int now = faithedit_pwrite_now(NumberOf(file), buf, CountOf(count), at);
  return Outcome(now != kLater ? now : faithedit_pwrite(NumberOf(file), buf, CountOf(count), at));
}

// The file's writes since the last sync are committed at once: the browser
// puts the whole file in place of the old one, or nothing.
int FileCalls::Fsync(FileHandle file) { return static_cast<int>(Outcome(faithedit_sync(NumberOf(file)))); }

int FileCalls::Ftruncate(FileHandle file, std::int64_t length) {
  return static_cast<int>(Outcome(faithedit_truncate(NumberOf(file), static_cast<double>(length))));
}

// The browser sets no room aside.
int FileCalls::Reserve(FileHandle, std::int64_t) { return 0; }

int FileCalls::Rename(const std::string& from, const std::string& to) {
  return static_cast<int>(Outcome(faithedit_rename(from.c_str(), to.c_str())));
}

int FileCalls::Unlink(const std::string& path) { return static_cast<int>(Outcome(faithedit_unlink(path.c_str()))); }

int FileCalls::Mkdir(const std::string& path) { return static_cast<int>(Outcome(faithedit_mkdir(path.c_str()))); }

FileHandle FileCalls::Lock(const std::string& path) { return HandleOf(faithedit_lock(path.c_str())); }

Expected<OpenedFile> OpenOrdinaryFile(const std::string& path, bool, Links) {
  double state[2] = {};
  const FileHandle handle = HandleOf(faithedit_open_ordinary(path.c_str(), state));
  if (handle == kNoFile) return Unexpected{FileErrorText(errno)};
  return OpenedFile{handle, StateFrom(state)};
}

void CloseFile(FileHandle handle) {
  const int error = errno;
  faithedit_close(NumberOf(handle));
  errno = error;
}

std::optional<FileState> StateOf(FileHandle handle) {
  double state[2] = {};
  if (Outcome(faithedit_state(NumberOf(handle), state)) < 0) return std::nullopt;
  return StateFrom(state);
}

std::optional<FileState> StateAt(const std::string& path) {
  double state[2] = {};
  if (Outcome(faithedit_state_at(path.c_str(), state)) < 0) return std::nullopt;
  return StateFrom(state);
}

PathKind KindOf(const std::string& path) {
  const std::int64_t kind = Outcome(faithedit_kind(path.c_str()));
  if (kind < 0) return PathKind::Missing;
  return kind == 1 ? PathKind::Folder : PathKind::OrdinaryFile;
}

bool PathExists(const std::string& path) { return KindOf(path) != PathKind::Missing; }

std::optional<std::int64_t> OrdinaryFileSize(const std::string& path) {
  if (KindOf(path) != PathKind::OrdinaryFile) return std::nullopt;
  const std::optional<FileState> state = StateAt(path);
  if (!state) return std::nullopt;
  return state->size;
}

// The folder has no links: a path is real once its dots are gone.
std::optional<std::string> RealPath(const std::string& path) {
  if (KindOf(path) == PathKind::Missing) return std::nullopt;
  std::vector<std::string> parts;
  const std::string absolute = path.empty() || path[0] != '/' ? CurrentFolder() + "/" + path : path;
  for (std::size_t at = 0; at < absolute.size();) {
    const std::size_t end = std::min(absolute.find('/', at), absolute.size());
    const std::string part = absolute.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string real;
  for (const std::string& part : parts) real += "/" + part;
  return real.empty() ? "/" : real;
}

bool SameFileName(std::string_view a, std::string_view b) { return a == b; }

// The program starts in the folder the page hands over, as in a game folder.
std::string CurrentFolder() { return "/"; }

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  int failure = 0;
  const std::unique_ptr<char, decltype(&std::free)> names(faithedit_list(folder.c_str(), &failure), &std::free);
  if (!names) {
    Outcome(failure);
    return entries;
  }
  const std::string_view text(names.get());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('/', at);
    const std::string name(text.substr(at, end - at));
    // A browser writes a file of a folder the player picked through a
    // swap file beside it, "NAME.crswap", which a crash may leave there.
    const bool swap = name.size() > 7 && name.ends_with(".crswap");
    entries.push_back({name, name[0] == '.' || swap});
    at = end + 1;
  }
  return entries;
}

std::uint64_t ProcessId() { return static_cast<std::uint64_t>(faithedit_run_number()); }

}  // namespace faithedit

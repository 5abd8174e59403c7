// What platform.h declares that a C library with errno gives alike: a POSIX
// system's, and the browser's, whose file calls return errno's numbers too.
#include <cerrno>
#include <cstring>
#include <ctime>

#include "savefile/platform.h"

namespace faithedit {

const char kPathSeparator = '/';
bool IsPathSeparator(char c) { return c == '/'; }

int LastFileError() { return errno; }
void SetLastFileError(int error) { errno = error; }
std::string SystemErrorText(int error) { return std::strerror(error); }

const int kErrorInterrupted = EINTR;
const int kErrorIo = EIO;
const int kErrorNoSpace = ENOSPC;
const int kErrorNotFound = ENOENT;
const int kErrorNotFolder = ENOTDIR;
const int kErrorExists = EEXIST;
const int kErrorBadHandle = EBADF;
const int kErrorLocked = EWOULDBLOCK;

std::tm LocalTime(std::time_t at) {
  std::tm local{};
  ::localtime_r(&at, &local);
  return local;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace faithedit

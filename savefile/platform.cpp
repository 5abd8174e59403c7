// What platform.h declares that is the same on every system.
#include "savefile/platform.h"

namespace faithedit {

// Far above every errno, and on Windows with bit 29 set, which marks an
// application's own code.
const int kErrorLink = 0x20000001;
const int kErrorNotOrdinary = 0x20000002;

std::string FileErrorText(int error) {
  if (error == kErrorLink) return "Is a link, which faithedit does not follow";
  if (error == kErrorNotOrdinary) return "Not an ordinary file";
  return SystemErrorText(error);
}

FileCalls& FileCalls::System() {
  static FileCalls calls;
  return calls;
}

}  // namespace faithedit

// What platform.h declares that is the same on every system.
#include "savefile/platform.h"

namespace faithedit {

FileCalls& FileCalls::System() {
  static FileCalls calls;
  return calls;
}

}  // namespace faithedit

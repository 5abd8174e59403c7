// What platform.h declares that is the same on every system.
#include "savefile/platform.h"

#include "ui/code_page.h"

namespace faithedit {

FileCalls& FileCalls::System() {
  static FileCalls calls;
  return calls;
}

// A name that is no UTF-8 was made in some other encoding, which the system
// does not tell; its bytes are the best guess there is, and code page 437 is
// one such encoding.
std::string DisplayName(const std::string& name) { return Cp437FromUtf8(name).value_or(name); }

}  // namespace faithedit

#include "ui/code_page.h"
#include "savefile/platform.h"

namespace faithedit {

// A name that is no UTF-8 was made in some other encoding, which the system
// does not tell; its bytes are the best guess there is, and code page 437 is
// one such encoding.
std::string DisplayName(const std::string& name) { return Cp437FromUtf8(name).value_or(name); }

}  // namespace faithedit

#include "ui/screen.h"

namespace faithedit {

Key Screen::WaitKey() {
  const Key k = Poll();
  if (!k.IsExtended() && k.Code() >= 'a' && k.Code() <= 'z') return Key::Char(static_cast<std::uint8_t>(k.Code() - 32));
  return k;
}

}  // namespace faithedit

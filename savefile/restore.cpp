#include "savefile/restore.h"

#include <span>

namespace faithedit {

void RestoreFromCopy(SaveFile& save, SaveFile& copy) {
  Change change;
  const Offset length = copy.FileLength();
  for (Offset o = 0; o < length;) {
    const std::span<const std::uint8_t> block = copy.Bytes(o);
    for (std::size_t i = 0; i < block.size(); ++i, ++o)
      if (o >= save.FileLength() || save.ReadByte(o) != block[i]) change.Byte(o, block[i]);
  }
  change.SetLength(length);
  save.Apply(change);
}

}  // namespace faithedit

#pragma once
// The bytes of one confirmed change, in the order they are written. A change
// is built whole before its first byte is written, so what it will touch is
// known in advance.
#include <cstdint>
#include <optional>
#include <vector>

#include "savefile/offset.h"

namespace faithedit {

struct ByteWrite {
  Offset offset;
  std::uint8_t value;
  friend bool operator==(const ByteWrite&, const ByteWrite&) = default;
};

class Change {
 public:
  void Byte(Offset at, std::uint8_t value) { writes_.push_back({at, value}); }
  // The low 8 bits of value.
  void LowByte(Offset at, std::int32_t value) { Byte(at, static_cast<std::uint8_t>(value & 0xFF)); }
  // The 16-bit two's-complement form of value, low byte first, so that a value
  // read as negative goes back as the same two bytes.
  void I16(Offset at, std::int32_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    Byte(at, static_cast<std::uint8_t>(bits & 0xFF));
    Byte(at + 1, static_cast<std::uint8_t>(bits >> 8));
  }

  // The file's length once the change is made, when it changes it.
  void SetLength(Offset length) { length_ = length; }

  const std::vector<ByteWrite>& writes() const { return writes_; }
  const std::optional<Offset>& length() const { return length_; }

 private:
  std::vector<ByteWrite> writes_;
  std::optional<Offset> length_;
};

}  // namespace faithedit

#pragma once
// The bytes of one confirmed change. A change is built whole before its first
// byte is written, so what it will touch is known in advance: as runs of
// neighbouring bytes, each written with one call.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "savefile/offset.h"

namespace faithedit {

// Runs fewer than this many bytes apart are written as one, with the bytes
// between them as the file holds them.
inline constexpr Offset kRunGap = 8;

struct Run {
  Offset offset = 0;
  std::vector<std::uint8_t> bytes;
  Offset End() const { return offset + static_cast<Offset>(bytes.size()); }
  friend bool operator==(const Run&, const Run&) = default;
};

class Change {
 public:
  // A byte right after the last one joins its run.
  void Byte(Offset at, std::uint8_t value) {
    if (!runs_.empty() && runs_.back().End() == at)
      runs_.back().bytes.push_back(value);
    else
      runs_.push_back({at, {value}});
  }
  void Bytes(Offset at, std::vector<std::uint8_t> bytes) {
    if (!bytes.empty()) runs_.push_back({at, std::move(bytes)});
  }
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

  // In the order they were added; a byte written twice takes its last value.
  const std::vector<Run>& runs() const { return runs_; }
  std::vector<Run> TakeRuns() && { return std::move(runs_); }
  const std::optional<Offset>& length() const { return length_; }

 private:
  std::vector<Run> runs_;
  std::optional<Offset> length_;
};

// A change as it is written and journaled: sorted runs that do not overlap,
// each with the bytes it replaces. The bytes of a run below the old length
// are its old bytes, those below the new length its new ones; bytes beyond a
// length are taken as 0, as a file grown by setting its length reads.
struct PlannedRun {
  Offset offset = 0;
  std::vector<std::uint8_t> old_bytes;
  std::vector<std::uint8_t> new_bytes;
  Offset Size() const { return static_cast<Offset>(std::max(old_bytes.size(), new_bytes.size())); }
  Offset End() const { return offset + Size(); }
  std::uint8_t OldAt(Offset at) const { return ByteAt(old_bytes, at); }
  std::uint8_t NewAt(Offset at) const { return ByteAt(new_bytes, at); }
  friend bool operator==(const PlannedRun&, const PlannedRun&) = default;

 private:
  std::uint8_t ByteAt(const std::vector<std::uint8_t>& bytes, Offset at) const {
    const Offset i = at - offset;
    return i >= 0 && i < static_cast<Offset>(bytes.size()) ? bytes[AsSize(i)] : 0;
  }
};

struct ChangePlan {
  Offset old_length = 0;
  Offset new_length = 0;
  std::vector<PlannedRun> runs;
  friend bool operator==(const ChangePlan&, const ChangePlan&) = default;
};

}  // namespace faithedit

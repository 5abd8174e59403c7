#pragma once
// The rollback journal of one confirmed change: what the save file held
// before the change at every byte the change writes, and its length, so that a
// change cut short by a kill or a power loss can be undone when the file is
// next opened. It names the file it belongs to, so it is never applied to
// another.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "savefile/change.h"
#include "savefile/offset.h"
#include "savefile/save_file.h"

namespace faithedit {

struct JournalRecord {
  std::string save_path;
  FileIdentity identity;
  Offset old_length = 0;  // before the change
  Offset new_length = 0;  // after it
  std::vector<ByteWrite> old_bytes;  // in the order the change writes them

  friend bool operator==(const JournalRecord&, const JournalRecord&) = default;
};

std::vector<std::uint8_t> EncodeJournal(const JournalRecord& record);
// The record, or none when the bytes are not a whole journal: cut short,
// longer, or failing the checksum.
std::optional<JournalRecord> DecodeJournal(std::span<const std::uint8_t> bytes);

}  // namespace faithedit

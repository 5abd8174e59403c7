#pragma once
// The rollback journal of one confirmed change: for every run of the change
// the bytes before it and after it, the file's length before and after, and
// a hash of every byte outside the runs. A change cut short by a kill or a
// power loss can leave the file only in a state that all three describe, so
// the journal is applied to exactly those states and never to a file that
// another program wrote since.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "savefile/change.h"
#include "savefile/hash.h"

namespace faithedit {

struct JournalRecord {
  std::string save_path;  // for a person reading the folder; the content decides
  ChangePlan plan;
  Digest128 rest_hash;  // of the bytes below both lengths outside every run
  friend bool operator==(const JournalRecord&, const JournalRecord&) = default;
};

// The journal's bytes, handed to put piece by piece in order, so that a large
// change is never held twice over.
void EncodeJournal(const std::string& save_path, const ChangePlan& plan, const Digest128& rest_hash,
                   const std::function<void(std::span<const std::uint8_t>)>& put);
std::vector<std::uint8_t> EncodeJournal(const JournalRecord& record);

struct DecodedJournal {
  enum class Status {
    Whole,
    Incomplete,   // cut short, torn or longer: being written when it stopped
    OlderFormat,  // of an earlier faithedit, which kept no hash of the rest
    Impossible,   // whole, but describing no change faithedit can plan
  };
  Status status = Status::Incomplete;
  JournalRecord record;  // when whole
};
DecodedJournal DecodeJournal(std::span<const std::uint8_t> bytes);

// The most bytes the journal of a change of a file can take, when neither of
// the change's lengths is above largest_length: each byte's old and new
// value, and a run's offset and sizes for every few bytes, as the plan joins
// runs closer than that.
std::uint64_t LargestJournal(Offset largest_length);

}  // namespace faithedit

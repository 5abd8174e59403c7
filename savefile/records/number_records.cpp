/*
 * Lists the kinds of number record and finds and reads them through their distances from a name.
 * Finding comes first, since it makes the bounds check that reading leaves out.
 */
#include "savefile/records/number_records.h"

#include <algorithm>

#include "savefile/layouts/counters.h"
#include "savefile/records/counters.h"

namespace faithedit {
namespace {

constexpr NumberRecord kRecords[] = {
    counters_layout::kRecord,
};

}  // namespace

std::span<const NumberRecord> NumberRecords() { return kRecords; }

MaybeOffset FindNumberRecord(SaveFile& file, const RecordIndex& index, const NumberRecord& record) {
  const MaybeOffset name = FindCheckedCounterName(file, index);
  if (!name) return std::nullopt;
  // The distances may stand in any order, but there must be at least one, as both extremes are
  // dereferenced.
  const auto [first, last] = std::minmax_element(record.numbers.begin(), record.numbers.end());
  // The + 1 covers a number's second byte: in a file of 100 bytes one at 98 passes, one at 99 does
  // not.
  if (*name + *first < 0 || *name + *last + 1 >= file.FileLength()) return std::nullopt;
  return name;
}

std::vector<std::int16_t> ReadNumbers(SaveFile& file, const NumberRecord& record, Offset name) {
  std::vector<std::int16_t> numbers;
  for (const Offset at : record.numbers) numbers.push_back(file.ReadI16(name + at));
  return numbers;
}

}  // namespace faithedit

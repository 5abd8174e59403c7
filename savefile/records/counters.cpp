/*
 * Finds the name the four counters hang on, then reads or writes them at fixed distances from it.
 * The scan proposes a name, the signature bytes around it decide, and the offset so found is what
 * reading and writing take.
 */
#include "savefile/records/counters.h"

#include <algorithm>

namespace faithedit {
namespace {

using counters_layout::kCounterAt;

bool IsNameCharacter(std::uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == ' ' || b == '_' || b == '-' || b == '\'';
}

}  // namespace

NameRun ScanName(SaveFile& file, Offset start, Offset last) {
  NameRun run;
  run.start = start;
  for (Offset o = start; o <= last; ++o) {
    const std::uint8_t b = file.ReadByte(o);
    if (IsNameCharacter(b)) {
      if (run.text.empty()) run.start = o;
      run.text += static_cast<char>(b);
    } else if (run.text.size() >= 2) {
      // With the bytes 'A', 0, 'B', 'o', 0 the lone A is dropped at the first 0, and "Bo" is
      // returned at the second with start on the B.
      run.ended_by_byte = true;
      return run;
    } else {
      run.text.clear();
    }
  }
  return run;
}

bool HasCounterRecord(SaveFile& file, Offset name) {
  const auto& signature = counters_layout::kSignature;
  return std::all_of(signature.begin(), signature.end(), [&](const counters_layout::SignatureByte& byte) {
    return file.ReadByte(name + byte.at) == byte.value;
  });
}

MaybeOffset FindCheckedCounterName(SaveFile& file, const RecordIndex& index) {
  if (!index.plr_tag || !index.reg_tag) return std::nullopt;
  const NameRun first = ScanName(file, FirstNameScanOffset(*index.plr_tag), *index.reg_tag);
  if (first.text.size() < 2) return std::nullopt;
  if (HasCounterRecord(file, first.start)) return first.start;
  // Scanning resumes right after the first name. When that run reached the tag itself, End() is
  // already past last, so nothing more is scanned.
  const NameRun second = ScanName(file, first.End(), *index.reg_tag);
  if (HasCounterRecord(file, second.start)) return second.start;
  return std::nullopt;
}

Counters ReadCounters(SaveFile& file, Offset name) {
  Counters counters{};
  for (std::size_t i = 0; i < counters.size(); ++i) counters[i] = file.ReadI16(name + kCounterAt[i]);
  return counters;
}

void WriteCounters(SaveFile& file, Offset name, const Counters& counters) {
  Change change;
  for (std::size_t i = 0; i < counters.size(); ++i) change.I16(name + kCounterAt[i], counters[i]);
  file.Apply(change);
}

}  // namespace faithedit

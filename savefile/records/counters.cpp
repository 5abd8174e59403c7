#include "savefile/records/counters.h"

namespace faithedit {
namespace {

// Ale, Fame, Gold, Crystals, each 16 bits, low byte first.
constexpr Offset kFirstCounterAt = -103;
constexpr Offset kCounterSpacing = 12;

Offset CounterOffset(Offset name, int i) { return name + kFirstCounterAt + kCounterSpacing * (i - 1); }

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
      run.ended_by_byte = true;
      return run;
    } else {
      run.text.clear();
    }
  }
  return run;
}

bool HasCounterRecord(SaveFile& file, Offset name) {
  return file.ReadByte(name - 280) == 0 && file.ReadByte(name - 276) == 0 && file.ReadByte(name + 35) == 1 &&
         file.ReadByte(name + 39) == 1;
}

Counters ReadCounters(SaveFile& file, Offset name) {
  Counters counters{};
  for (int i = 1; i <= kCounterCount; ++i) counters[static_cast<std::size_t>(i)] = file.ReadI16(CounterOffset(name, i));
  return counters;
}

void WriteCounters(SaveFile& file, Offset name, const Counters& counters) {
  Change change;
  for (int i = 1; i <= kCounterCount; ++i) change.I16(CounterOffset(name, i), counters[static_cast<std::size_t>(i)]);
  file.Apply(change);
}

}  // namespace faithedit

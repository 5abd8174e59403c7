// Locating and editing the resource counters over arbitrary bytes and keys.
// Input: a key count, that many key bytes, two 32-bit values that place
// "LS_PLR" and "LS_REG" when the structure check fails, then the save file.
// Writes go to the memory file only.
#include <algorithm>
#include <array>
#include <optional>

#include "editors/resources_editor.h"
#include "fuzz_support.h"

namespace faithedit::fuzz {
namespace {

// The counters' places relative to the name they hang on.
constexpr std::array<Offset, 8> kCounterBytes = {-103, -102, -91, -90, -79, -78, -67, -66};

std::int32_t CounterAt(Bytes file, Offset o) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(At(file, o) | At(file, o + 1) << 8));
}

// Whether the changes are a write of the counters hung on the name at n: every
// changed byte one of its counter bytes, every changed counter a value the
// field allows.
bool CountersOf(Bytes before, const std::vector<std::uint8_t>& after, const std::vector<Offset>& changed, Offset n) {
  for (const Offset o : changed)
    if (std::find(kCounterBytes.begin(), kCounterBytes.end(), o - n) == kCounterBytes.end()) return false;
  for (std::size_t c = 0; c < kCounterBytes.size(); c += 2) {
    const Offset o = n + kCounterBytes[c];
    const std::int32_t value = CounterAt(after, o);
    if (value != CounterAt(before, o) && (value < 0 || value > 32000)) return false;
  }
  return true;
}

// The changed bytes must be the counters of one name inside the scanned
// range. Several names can explain the same bytes; one must fit.
void CheckChanges(Bytes before, const std::vector<std::uint8_t>& after, const RecordIndex& ix) {
  FUZZ_CHECK(after.size() == before.size(), "the file changed its length");
  std::vector<Offset> changed;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) changed.push_back(static_cast<Offset>(i));
  if (changed.empty()) return;
  FUZZ_CHECK(ix.plr_tag && ix.reg_tag, "bytes written without a resource section");
  const bool explained = std::any_of(kCounterBytes.begin(), kCounterBytes.end(), [&](Offset first) {
    const Offset n = changed.front() - first;
    // A first name that runs into "LS_REG" leaves the second scan nothing to
    // read: its candidate is the byte after the tag's first byte.
    return n >= *ix.plr_tag + 7 && n <= *ix.reg_tag + 1 && CountersOf(before, after, changed, n);
  });
  FUZZ_CHECK(explained, "bytes changed other than the counters of one name, or to a value out of bounds");
}

// Small inputs get here too: the fuzzer mutates them far faster.
RecordIndex HandSetSection(Offset length, std::uint32_t plr_value, std::uint32_t reg_value) {
  RecordIndex index;
  index.plr_tag = PickOffset(plr_value, kLowestHandSetPlr, length - kLowestHandSetPlr);
  if (index.plr_tag) index.reg_tag = PickOffset(reg_value, *index.plr_tag, length - *index.plr_tag);
  return index;
}

}  // namespace
}  // namespace faithedit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace faithedit;
  using namespace faithedit::fuzz;
  static const Tables tables = BuildTables();
  InputReader input(Bytes(data, size));
  const std::vector<Key> keys = DecodeKeys(input.Take(input.Byte()));
  const std::uint32_t plr_value = input.U32();
  const std::uint32_t reg_value = input.U32();
  const Bytes file = input.Rest();
  const MemorySave save(file);

  SaveFile save_file;
  OpenSave(save_file, save);
  const std::optional<RecordIndex> checked = CheckedIndex(save_file);
  const RecordIndex index =
      checked ? *checked : HandSetSection(static_cast<Offset>(file.size()), plr_value, reg_value);
  ScriptedTerminal terminal;
  Screen screen(terminal);
  PushKeys(terminal, keys);
  try {
    FollowRoad({screen, save_file, index, tables, kSavePath}, kResourcesRoad);
  } catch (const KeysExhausted&) {
  }
  CheckChanges(file, save.Contents(), index);
  return 0;
}

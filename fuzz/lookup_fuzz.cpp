// The character lookup and its record check over arbitrary bytes and typed
// names. Input: a key count, that many key bytes (the typed name), two 32-bit
// values that place the search range when the structure check fails, then the
// save file.
#include <string>
#include <string_view>

#include "editors/character_lookup.h"
#include "fuzz/fuzz_support.h"

namespace faithedit::fuzz {
namespace {

constexpr std::size_t kMaxNameLength = 20;

bool NameAt(Bytes file, Offset p, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (At(file, p + static_cast<Offset>(i)) != static_cast<std::uint8_t>(name[i])) return false;
  return At(file, p + static_cast<Offset>(name.size())) == 0;
}

// The lowest offset of [first, last] where the name and a zero byte stand.
MaybeOffset FirstNameAt(Bytes file, Offset first, Offset last, std::string_view name) {
  for (Offset p = first; p <= last; ++p)
    if (NameAt(file, p, name)) return p;
  return std::nullopt;
}

void CheckFound(Bytes file, const Session& s) {
  const std::string& name = s.CharacterName;
  FUZZ_CHECK(name.size() <= kMaxNameLength, "name longer than the field");
  FUZZ_CHECK(name.empty() || (name.front() != ' ' && name.back() != ' '), "name not trimmed");
  if (name.empty() || name == "Balkoth") {
    FUZZ_CHECK(!s.CharacterOffset && s.StatusFlag == 1, "a refused name was searched for");
    return;
  }
  FUZZ_CHECK(s.StatusFlag == 0, "a search left StatusFlag set");
  const RecordIndex& ix = s.Index;
  const MaybeOffset expected = name.size() >= 2 && ix.SprTagOffset && ix.UseTagOffset
                                   ? FirstNameAt(file, *ix.SprTagOffset, *ix.UseTagOffset, name)
                                   : std::nullopt;
  FUZZ_CHECK(s.CharacterOffset == expected, "the search found another place than the lowest match");
}

void CheckRecord(Bytes file, const Session& s) {
  const Offset n = *s.CharacterOffset;
  const std::uint8_t code = At(file, n - 52);
  FUZZ_CHECK(s.StatusFlag == 0 || s.StatusFlag == 1, "verdict neither 0 nor 1");
  bool known = false;
  for (std::size_t f = 1; f <= kFaithCount; ++f)
    for (std::size_t k = 1; k <= kClassCount; ++k) known = known || s.tables.ClassCodes[f][k] == code;
  FUZZ_CHECK(known == (s.StatusFlag == 1), "verdict does not match the class code");
  if (s.StatusFlag == 0) return;
  FUZZ_CHECK(s.UnitFaith >= 1 && s.UnitFaith <= kFaithCount, "faith out of range");
  FUZZ_CHECK(s.UnitClass >= 1 && s.UnitClass <= kClassCount, "class out of range");
  FUZZ_CHECK(s.tables.ClassCodes[static_cast<std::size_t>(s.UnitFaith)][static_cast<std::size_t>(s.UnitClass)] == code,
             "faith and class do not hold the code");
  FUZZ_CHECK(s.UnitHitPoints == At(file, n - 48), "hit points not the byte before the name");
}

}  // namespace
}  // namespace faithedit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace faithedit;
  using namespace faithedit::fuzz;
  InputReader input(Bytes(data, size));
  const std::vector<Key> keys = DecodeKeys(input.Take(input.Byte()));
  const std::uint32_t spr_value = input.U32();
  const std::uint32_t use_value = input.U32();
  const Bytes file = input.Rest();
  const MemorySave save(file);

  ScriptedTerminal terminal;
  Session s(terminal);
  BuildTables(s.tables);
  OpenSave(s, save);
  if (!CheckedIndex(save, s.Index)) {
    // Reach the search and the record check even in files that fail the check.
    const auto length = static_cast<Offset>(file.size());
    s.Index.SprTagOffset = PickOffset(spr_value, 0, length);
    if (s.Index.SprTagOffset)
      s.Index.UseTagOffset = PickOffset(use_value, *s.Index.SprTagOffset, length - *s.Index.SprTagOffset);
  }
  PushKeys(terminal, keys);
  terminal.PushText("\r\r\r");
  try {
    FindCharacter(s);
    CheckFound(file, s);
    if (s.CharacterOffset) {
      CheckCharacter(s);
      CheckRecord(file, s);
    }
  } catch (const KeysExhausted&) {
  }
  return 0;
}

// The character lookup and its record check over arbitrary bytes and typed
// names. Input: a key count, that many key bytes (the typed name), two 32-bit
// values that place the search range when the structure check fails, then the
// save file.
#include <optional>
#include <string>
#include <string_view>

#include "editors/character_lookup.h"
#include "savefile/layouts/unit.h"
#include "fuzz_support.h"

namespace faithedit::fuzz {
namespace {

constexpr std::size_t kMaxNameLength = 20;
constexpr int kFieldRow = 22;
constexpr int kFieldColumn = 25;
// The first row and the column of the names in the list of names.
constexpr int kListRow = 4;
constexpr int kListColumn = 5;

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

std::string TrimBlanks(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The highlighted name of the list of names, when the grid shows it.
std::optional<std::string> HighlightedInList(const Grid& grid) {
  if (!grid.RowText(kFieldRow + 1).starts_with("Use up and down arrows to select, <Enter> to take the name")) {
    return std::nullopt;
  }
  for (int row = kListRow; row < kListRow + name_list::kPageRows; ++row) {
    if (grid.At(row, kListColumn).fg != kHighlightColors.fg) continue;
    std::string name;
    for (int c = kListColumn; c < kListColumn + static_cast<int>(kMaxNameLength); ++c) {
      if (grid.At(row, c).fg != kHighlightColors.fg) break;
      name += static_cast<char>(grid.At(row, c).ch);
    }
    return name;
  }
  return "";
}

// Notes the name as the prompt's field showed it when the user ended the
// prompt: Enter takes it, X or x gives none; in the list of names, Enter
// takes the highlighted one.
class NameWatcher : public ScriptedTerminal {
 public:
  Key ReadKey(const Grid& grid) override {
    const Key k = ScriptedTerminal::ReadKey(grid);
    if (typed_ || k.IsExtended()) return k;
    if (const std::optional<std::string> listed = HighlightedInList(grid)) {
      if (k.IsChar(ch::Enter) && !listed->empty()) typed_ = *listed;
      return k;
    }
    if (k.IsChar('X') || k.IsChar('x')) typed_ = "";
    if (k.IsChar(ch::Enter)) {
      std::string field;
      for (int c = kFieldColumn; c < kFieldColumn + static_cast<int>(kMaxNameLength); ++c)
        field += static_cast<char>(grid.At(kFieldRow, c).ch);
      typed_ = TrimBlanks(field);
    }
    return k;
  }
  const std::optional<std::string>& Typed() const { return typed_; }

 private:
  std::optional<std::string> typed_;
};

// A refused or cancelled name is never searched for; any other is found
// exactly at its lowest match.
void CheckFound(Bytes file, const RecordIndex& ix, const std::string& typed, const std::optional<Character>& found) {
  if (typed.empty() || typed == "Balkoth") {
    FUZZ_CHECK(!found, "a refused name was searched for");
    return;
  }
  const MaybeOffset expected = typed.size() >= 2 && ix.spr_tag && ix.use_tag
                                   ? FirstNameAt(file, *ix.spr_tag, *ix.use_tag, typed)
                                   : std::nullopt;
  FUZZ_CHECK(found.has_value() == expected.has_value(), "the search and the bytes disagree whether the name is there");
  if (!found) return;
  FUZZ_CHECK(found->name == typed, "the character found bears another name than the one typed");
  FUZZ_CHECK(found->offset == *expected, "the search found another place than the lowest match");
}

void CheckRecord(Bytes file, const Tables& tables, Offset n, const std::optional<Unit>& unit) {
  const std::uint8_t code = At(file, n + unit_layout::kClassCodeAt);
  bool known = false;
  for (const auto& codes : tables.class_codes)
    for (const std::int16_t class_code : codes) known = known || class_code == code;
  FUZZ_CHECK(known == unit.has_value(), "verdict does not match the class code");
  if (!unit) return;
  FUZZ_CHECK(unit->faith >= 0 && unit->faith < kFaithCount, "faith out of range");
  FUZZ_CHECK(unit->klass >= 0 && unit->klass < kClassCount, "class out of range");
  FUZZ_CHECK(tables.class_codes[unit->faith][unit->klass] == code,
             "faith and class do not hold the code");
  FUZZ_CHECK(unit->hit_points == At(file, n + unit_layout::kHitPointsAt), "hit points not the byte before the name");
  const auto experience =
      static_cast<std::int16_t>(static_cast<std::uint16_t>(At(file, n + unit_layout::kExperienceAt) | At(file, n + unit_layout::kExperienceAt + 1) << 8));
  FUZZ_CHECK(unit->experience == experience, "experience not the 16-bit value before the name");
}

// Reaches the search and the record check even in files that fail the check.
RecordIndex HandSetRange(Offset length, std::uint32_t spr_value, std::uint32_t use_value) {
  RecordIndex index;
  index.spr_tag = PickOffset(spr_value, 0, length);
  if (index.spr_tag) index.use_tag = PickOffset(use_value, *index.spr_tag, length - *index.spr_tag);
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
  const std::uint32_t spr_value = input.U32();
  const std::uint32_t use_value = input.U32();
  const Bytes file = input.Rest();
  const MemorySave save(file);

  SaveFile save_file;
  OpenSave(save_file, save);
  const std::optional<RecordIndex> checked = CheckedIndex(save_file);
  const RecordIndex index = checked ? *checked : HandSetRange(static_cast<Offset>(file.size()), spr_value, use_value);
  NameWatcher terminal;
  Screen screen(terminal);
  PushKeys(terminal, keys);
  terminal.PushText("\r\r\r");
  try {
    const std::optional<Character> found = FindCharacter(screen, save_file, index, tables);
    FUZZ_CHECK(terminal.Typed().has_value(), "the prompt ended without Enter or X");
    CheckFound(file, index, *terminal.Typed(), found);
    if (found) CheckRecord(file, tables, found->offset, CheckCharacter(screen, save_file, tables, found->offset));
  } catch (const KeysExhausted&) {
  }
  return 0;
}

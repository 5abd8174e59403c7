#pragma once
// Finding a character's name in the save file: the name followed by a zero
// byte, searched from the "LS_SPR" tag to the "LS_USE" tag.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "savefile/layouts/city.h"
#include "savefile/layouts/unit.h"
#include "savefile/record_index.h"
#include "savefile/records/unit.h"
#include "savefile/save_file.h"
#include "savefile/scan_progress.h"

namespace faithedit {

// A name typed at the prompt as it is searched: blanks trimmed.
std::string TrimmedName(std::string_view typed);

// The lowest offset from index.spr_tag to index.use_tag inclusive where name
// and a zero byte follow; none when there is none or the index lacks a tag.
// Tells its progress as "Searching for <name>".
MaybeOffset FindName(SaveFile& file, const RecordIndex& index, std::string_view name, ScanProgress& progress);

// The search behind FindName, over any reader with the calls SaveFile gives a
// scan: Bytes(at), the bytes it holds from at on, good until its next read,
// and ReadByte(at), 0 beyond the end of the file. The same scan can then be
// measured over other readers.
template <class Reader>
MaybeOffset FindNameWith(Reader& file, const RecordIndex& index, std::string_view name, ScanProgress& progress) {
  if (name.empty() || !index.spr_tag || !index.use_tag) return std::nullopt;
  const Offset first = *index.spr_tag;
  const Offset last = *index.use_tag;
  const auto lead = static_cast<std::uint8_t>(name[0]);
  // Whether name and a zero byte stand at p, whose first byte is known to be
  // the name's. The zero byte is tested only after a further character
  // matched, so a one-character name never matches.
  const auto name_at = [&](Offset p) {
    for (Offset i = 1; i < static_cast<Offset>(name.size()); ++i)
      if (file.ReadByte(p + i) != static_cast<std::uint8_t>(name[AsSize(i)])) return false;
    return name.size() > 1 && file.ReadByte(p + static_cast<Offset>(name.size())) == 0;
  };
  progress.Searching(name);
  Offset next_dot = FirstDot(first);
  for (Offset p = first; p <= last;) {
    if (p == next_dot) {
      progress.Dot();
      next_dot += kProgressStep;
    }
    const std::span<const std::uint8_t> block = file.Bytes(p);
    // The tags of an index lie in the file; nothing is searched past its end.
    if (block.empty()) break;
    // The candidates up to the next dot that do not begin with the name's
    // first byte are passed over in one go.
    const auto run = block.first(std::min({block.size(), AsSize(next_dot - p),
                                           AsSize(last + 1 - p)}));
    const void* hit = std::memchr(run.data(), lead, run.size());
    if (hit == nullptr) {
      p += static_cast<Offset>(run.size());
      continue;
    }
    p += static_cast<const std::uint8_t*>(hit) - run.data();
    if (name_at(p)) return p;
    ++p;
  }
  return std::nullopt;
}

// A character of the save: a name the search finds where it ends a unit
// record.
struct StoredCharacter {
  std::string name;  // the name's bytes
  Offset at = 0;     // its first byte
  UnitRecord record;
  friend bool operator==(const StoredCharacter&, const StoredCharacter&) = default;
};

// The bytes of a text in a save that may be a name: those code page 437
// prints, and among them the Latin letters and the accented ones it has from
// 0x80 on.
constexpr bool IsNameByte(std::uint8_t b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }
constexpr bool IsNameLetter(std::uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0x80 && b <= 0xA5);
}
// The search never finds a one-character name.
inline constexpr Offset kShortestName = 2;

// The characters of the save in file order, in one pass over the range that
// FindName searches. A name is the text before a zero byte from its first
// letter on: 2 to 20 bytes that may be a name, starting in the range, not
// cut out of a longer word, ending in no blank, and no city's name. It is
// listed when its record's class code is one of unit_codes and no text the
// search takes for it (the same name, or the end of a longer one, followed
// by a zero byte) stands before it, so that the roads find it where it is
// listed.
std::vector<StoredCharacter> ListCharacters(SaveFile& file, const RecordIndex& index, const UnitCodes& unit_codes);

// The scan behind ListCharacters, over any reader FindNameWith takes.
template <class Reader>
std::vector<StoredCharacter> ListCharactersWith(Reader& file, const RecordIndex& index, const UnitCodes& unit_codes) {
  std::vector<StoredCharacter> found;
  if (!index.spr_tag || !index.use_tag) return found;
  const Offset first = *index.spr_tag;
  const Offset last = *index.use_tag;
  const auto city_name = [&](Offset at) {
    return std::any_of(index.city_record.begin(), index.city_record.end(),
                       [&](const MaybeOffset& city) { return city && *city + city_layout::kNameAt == at; });
  };
  // Every text from a letter on before a zero byte seen so far, as the
  // search would find it.
  std::unordered_set<std::string> searched;
  std::string text;
  const auto texts_ending_at = [&](Offset zero) {
    Offset start = zero;
    while (start > zero - unit_layout::kLongestName && IsNameByte(file.ReadByte(start - 1))) --start;
    if (zero - start < kShortestName) return;
    text.clear();
    for (Offset at = start; at < zero; ++at) text += static_cast<char>(file.ReadByte(at));
    const auto byte = [&](Offset at) { return static_cast<std::uint8_t>(text[AsSize(at - start)]); };
    Offset name = start;
    while (name <= zero - kShortestName && !IsNameLetter(byte(name))) ++name;
    const bool whole_word = name > start || !IsNameLetter(file.ReadByte(start - 1));
    for (Offset at = name; at <= zero - kShortestName; ++at) {
      if (at < first || at > last || !IsNameLetter(byte(at))) continue;
      const bool unseen = searched.insert(text.substr(AsSize(at - start))).second;
      if (!unseen || at != name || !whole_word || text.back() == ' ' || city_name(at)) continue;
      const UnitRecord record = ReadUnitWith(file, at);
      if (unit_codes[record.class_code]) found.push_back({text.substr(AsSize(at - start)), at, record});
    }
  };
  // A name that starts at last ends at most kLongestName bytes after it.
  const Offset end = last + unit_layout::kLongestName;
  for (Offset p = first + kShortestName; p <= end;) {
    const std::span<const std::uint8_t> block = file.Bytes(p);
    if (block.empty()) break;
    const auto run = block.first(std::min(block.size(), AsSize(end + 1 - p)));
    const void* zero = std::memchr(run.data(), 0, run.size());
    if (zero == nullptr) {
      p += static_cast<Offset>(run.size());
      continue;
    }
    p += static_cast<const std::uint8_t*>(zero) - run.data();
    texts_ending_at(p);
    ++p;
  }
  return found;
}

}  // namespace faithedit

#pragma once
// Finding a character's name in the save file: the name followed by a zero
// byte, searched from the "LS_SPR" tag to the "LS_USE" tag.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "savefile/record_index.h"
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

}  // namespace faithedit

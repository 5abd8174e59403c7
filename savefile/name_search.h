#pragma once
// Finding a character's name in the save file: the name followed by a zero
// byte, searched from the "LS_SPR" tag to the "LS_USE" tag.
#include <string>
#include <string_view>

#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "savefile/scan_progress.h"

namespace faithedit {

// The lowest offset from index.spr_tag to index.use_tag inclusive where name
// and a zero byte follow; none when there is none or the index lacks a tag.
// Tells its progress as "Searching for <name>".
MaybeOffset FindName(SaveFile& file, const RecordIndex& index, std::string_view name, ScanProgress& progress);

// The search behind FindName, over any reader with ReadByte(Offset), so the
// same scan can be measured over other readers.
template <class Reader>
MaybeOffset FindNameWith(Reader& file, const RecordIndex& index, std::string_view name, ScanProgress& progress) {
  if (name.empty() || !index.spr_tag || !index.use_tag) return std::nullopt;
  const Offset first = *index.spr_tag;
  const Offset last = *index.use_tag;
  const auto length = static_cast<Offset>(name.size());
  const auto lead = static_cast<std::uint8_t>(name[0]);
  progress.Searching(name);
  Offset next_dot = FirstDot(first);
  for (Offset p = first; p <= last; ++p) {
    if (p == next_dot) {
      progress.Dot();
      next_dot += kProgressStep;
    }
    if (file.ReadByte(p) != lead) continue;
    // The zero byte is tested only after a further character matched, so a
    // one-character name never matches.
    for (Offset i = 1; i < length; ++i) {
      if (file.ReadByte(p + i) != static_cast<std::uint8_t>(name[static_cast<std::size_t>(i)])) break;
      if (i == length - 1 && file.ReadByte(p + length) == 0) return p;
    }
  }
  return std::nullopt;
}

}  // namespace faithedit

/*
 * Trims a typed name and runs the header's two search templates with SaveFile as their reader.
 */
#include "savefile/name_search.h"

namespace faithedit {

std::string TrimmedName(std::string_view typed) {
  const std::size_t begin = typed.find_first_not_of(' ');
  // Empty or all blanks: the empty result makes FindName return none without scanning.
  if (begin == std::string_view::npos) return "";
  // For " Al B ", begin is 1 and the last non-blank 4, so 4 characters stay, the inner blank among
  // them.
  return std::string(typed.substr(begin, typed.find_last_not_of(' ') - begin + 1));
}

MaybeOffset FindName(SaveFile& file, const RecordIndex& index, std::string_view name, ScanProgress& progress) {
  return FindNameWith(file, index, name, progress);
}

std::vector<StoredCharacter> ListCharacters(SaveFile& file, const RecordIndex& index, const UnitCodes& unit_codes) {
  return ListCharactersWith(file, index, unit_codes);
}

}  // namespace faithedit

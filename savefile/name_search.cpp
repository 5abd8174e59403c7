#include "savefile/name_search.h"

namespace faithedit {

MaybeOffset FindName(SaveFile& file, const RecordIndex& index, std::string_view name, ScanProgress& progress) {
  return FindNameWith(file, index, name, progress);
}

}  // namespace faithedit

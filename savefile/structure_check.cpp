#include "savefile/structure_check.h"

namespace faithedit {
namespace structure_detail {

bool FailStructure(Session& s) {
  ClearStatusArea(s);
  PrintAt(s, 22, 1, "File does not have correct structure.");
  PressAnyKey(s, 23, 1);
  return false;
}

}  // namespace structure_detail

bool CheckStructure(Session& s) { return CheckStructureWith(s, s.File); }

}  // namespace faithedit

/*
 * Reads a unit record through the header's template and writes its three fields at the same
 * distances, gathered into one change.
 */
#include "savefile/records/unit.h"

namespace faithedit {

using namespace unit_layout;

UnitRecord ReadUnit(SaveFile& file, Offset name) { return ReadUnitWith(file, name); }

void WriteUnit(SaveFile& file, Offset name, const UnitRecord& unit) {
  Change change;
  change.I16(name + kExperienceAt, unit.experience);
  change.Byte(name + kClassCodeAt, unit.class_code);
  change.Byte(name + kHitPointsAt, unit.hit_points);
  file.Apply(change);
}

}  // namespace faithedit

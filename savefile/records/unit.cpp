#include "savefile/records/unit.h"

namespace faithedit {
namespace {

constexpr Offset kExperienceAt = -35;
constexpr Offset kHitPointsAt = -48;
constexpr Offset kClassCodeAt = -52;

}  // namespace

UnitRecord ReadUnit(SaveFile& file, Offset name) {
  return {file.ReadByte(name + kClassCodeAt), file.ReadI16(name + kExperienceAt), file.ReadByte(name + kHitPointsAt)};
}

void WriteUnit(SaveFile& file, Offset name, const UnitRecord& unit) {
  Change change;
  change.I16(name + kExperienceAt, unit.experience);
  change.Byte(name + kClassCodeAt, unit.class_code);
  change.Byte(name + kHitPointsAt, unit.hit_points);
  file.Apply(change);
}

}  // namespace faithedit

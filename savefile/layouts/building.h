#pragma once
// A building record, around T, its tag byte. Each faith has a group of four
// records, one after another in the file: the Barracks, the Thieves Gulid, a
// fourth building the editor does not show, and the Mage Tower.
#include <cstddef>
#include <cstdint>

#include "savefile/offset.h"

namespace faithedit::building_layout {

// Eight groups of four records; the scan takes no more.
inline constexpr int kGroupCount = 8;
inline constexpr int kGroupSize = 4;
inline constexpr int kRecordCount = kGroupCount * kGroupSize;

// The records of a group in file order.
inline constexpr std::size_t kBarracksRecord = 0;
inline constexpr std::size_t kThievesGulidRecord = 1;
inline constexpr std::size_t kFourthRecord = 2;
inline constexpr std::size_t kMageTowerRecord = 3;

inline constexpr std::uint8_t kTagMark = 0x44;  // "D", at T
inline constexpr Offset kZeroAt = 1;            // holds 0
inline constexpr Offset kKindAt = -7;
inline constexpr std::uint8_t kKind = 2;
// The faith number, 0 to 7; read from the first record of a group only.
inline constexpr Offset kFaithAt = 12;
inline constexpr Offset kLevelAt = 20;
// A record's training value (16 bits, low byte first) lies this far from the
// tag of the record that follows it among all the file's records; the last
// record's lies after its own tag.
inline constexpr Offset kTrainingBeforeNextTag = -31;
inline constexpr Offset kLastTrainingAt = 81;
// A record's tag lies at least this far after the tag of the one before it.
inline constexpr Offset kMinimumSpacing = 111;

}  // namespace faithedit::building_layout

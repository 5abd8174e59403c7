#pragma once
// "Show Map": after the question, marks every cell of the map area seen.
#include "editors/road.h"

namespace faithedit {

// What Show Map finds and sets: the whole map, every cell of it seen. It has
// no record to look for and no value to choose.
struct WholeMap {};

// SavedAndTold once the map is written and the user told.
extern const RoadSteps<WholeMap, WholeMap> kShowMapRoad;

}  // namespace faithedit

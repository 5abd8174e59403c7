#pragma once
// "Show Map": after the question, marks every cell of the map area seen.
#include "editors/road.h"

namespace faithedit {

// What Show Map finds: how many cells of the map are seen, so that the
// question can tell how many it makes visible.
struct SeenCells {
  int count = 0;
};
// What it sets: the whole map, every cell of it seen. There is no value to
// choose.
struct WholeMap {};

// SavedAndTold once the map is written and the user told.
extern const RoadSteps<SeenCells, WholeMap> kShowMapRoad;

}  // namespace faithedit

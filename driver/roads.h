#pragma once
// The two menu roads that start from a named character: find it, check or
// choose, edit, then write after the question.
#include "driver/app.h"

namespace faithedit {

// Find the character, check its unit record, edit the unit, save it.
void EditUnitRoad(App& app);
// Find the character, choose the artifact it carries, find that artifact's
// place in its bytes, change it. Whether a confirmed change was written.
bool EditArtifactsRoad(App& app);

}  // namespace faithedit

#pragma once
// The road from the chooser's B: the backups of the highlighted file, and the
// restore of the copy chosen.
#include <string>

#include "driver/app.h"

namespace faithedit {

// Lists the backups of the save called name until the user goes back with
// Esc or a copy was restored; every failure is told and the list follows.
// Leaves no file open.
void RestoreRoad(App& app, const std::string& name);

}  // namespace faithedit

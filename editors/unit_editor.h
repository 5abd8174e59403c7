#pragma once
#include "core/session.h"

namespace faithedit {

// StatusFlag 1 when the user left with Esc; otherwise UnitFaith and UnitClass
// hold the selection and the unit is to be saved.
void EditUnit(Session& s);
// Asks, then writes the four unit bytes.
void SaveUnit(Session& s);

}  // namespace faithedit

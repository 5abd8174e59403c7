#pragma once
#include "core/session.h"

namespace faithedit {

// "Show Map": after the question, marks every cell of the map area seen.
void RevealMap(Session& s);

}  // namespace faithedit

#pragma once
#include "core/session.h"

namespace faithedit {

void EditResources(Session& s);

}  // namespace faithedit

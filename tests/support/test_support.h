#pragma once
// Helpers shared by the tests of the editors and the driver, which both
// draw and work on saves.
#include "support/savefile_support.h"
#include "support/ui_support.h"

#pragma once
// The Windows API as the console backend uses it: without the parts of
// windows.h it never calls, and without its min and max macros, which would
// take the place of std::min and std::max.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

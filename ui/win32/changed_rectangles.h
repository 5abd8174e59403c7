#pragma once
// What a paint of the console window writes: only the rectangles of cells
// that changed since the last one. A console host that drives a terminal, as
// wine's does, sends every cell of a rectangle written, changed or not.
#include <vector>

#include "ui/win32/windows_api.h"

namespace faithedit {

// The rectangles, in the window's own cells counted from 0, that hold every
// cell of `now` that differs from `before`, both a window `width` cells wide
// row after row; all of it in one when `before` is not of the same size. No
// two overlap. Fewer than a few unchanged cells between two changed ones on
// a row are written with them, and rows whose runs of changes span the same
// columns share one rectangle.
std::vector<SMALL_RECT> ChangedRectangles(const std::vector<CHAR_INFO>& before, const std::vector<CHAR_INFO>& now,
                                          int width);

}  // namespace faithedit

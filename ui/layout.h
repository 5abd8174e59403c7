#pragma once
// Where things stand on the 80x25 screen. Rows and columns are 1-based, as
// the cursor is placed.
namespace faithedit::layout {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// The double-line frame and the empty interior inside it.
inline constexpr int kFrameTop = 1;
inline constexpr int kFrameBottom = 21;
inline constexpr int kInteriorTop = 2;
inline constexpr int kInteriorBottom = 20;
inline constexpr int kInteriorLeft = 2;
inline constexpr int kInteriorRight = 79;

// The status area below the frame: instructions, messages and questions start
// on its first row, their follow-up lines go below it.
inline constexpr int kStatusTop = 22;
inline constexpr int kStatusBottom = 25;
// The status area's last row is only ever cleared, never printed on, so that
// a terminal of 24 rows, as most windows open, shows every screen whole.
inline constexpr int kClearedRow = 25;
// The row of the long scans' progress dots.
inline constexpr int kProgressRow = 24;

}  // namespace faithedit::layout

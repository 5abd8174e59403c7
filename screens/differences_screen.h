#pragma once
// The whole list of the differences between the current save and a copy,
// one difference a line, the two values side by side.
#include <string>
#include <string_view>
#include <vector>

#include "ui/grid.h"
#include "ui/key.h"
#include "ui/paged_list.h"
#include "ui/screen.h"

namespace faithedit {

struct DifferenceRow {
  std::string field;
  std::string current;  // the value in the current save
  std::string copy;     // the value in the copy
  friend bool operator==(const DifferenceRow&, const DifferenceRow&) = default;
};

namespace differences_screen {

enum class Outcome { Stay, Back };

// The rows under title, or note alone when there are none.
struct State {
  State(std::string_view title, const std::vector<DifferenceRow>& rows, std::string_view note);

  std::string_view title;
  const std::vector<DifferenceRow>& rows;
  std::string_view note;
  PagedList list;
};

void Draw(const State& state, Grid& grid);
// Up and Down move the highlight through the rows (wrapping), PgDn and PgUp
// a page further (to the last or the first row at the end); Esc goes back.
Outcome Press(State& state, Key key);

}  // namespace differences_screen

// Shows rows under title, or note alone when there are none, until Esc.
void ShowDifferences(Screen& screen, std::string_view title, const std::vector<DifferenceRow>& rows,
                     std::string_view note);

}  // namespace faithedit

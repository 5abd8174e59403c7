#pragma once
// The list of the characters a save holds, which the name prompt opens on
// Down: a page of names at a time, each with its faith, class, experience and
// hit points, narrowed to the names that begin with the letters typed.
#include <cstdint>
#include <string>
#include <vector>

#include "savefile/name_search.h"
#include "tables/tables.h"
#include "ui/grid.h"
#include "ui/key.h"
#include "ui/paged_list.h"
#include "ui/run_screen.h"

namespace faithedit {

// A character as the list shows it.
struct ListedName {
  std::string name;  // the name's bytes
  std::string faith;
  std::string klass;
  std::int32_t experience = 0;
  int hit_points = 0;
  friend bool operator==(const ListedName&, const ListedName&) = default;
};

// The characters in the list's order: by name, a letter in either case
// taken for the same letter, then by their bytes.
std::vector<ListedName> ListedNames(const Tables& tables, const std::vector<StoredCharacter>& characters);

namespace name_list {

inline constexpr int kPageRows = 16;

struct State {
  explicit State(std::vector<ListedName> names);
  std::vector<ListedName> names;
  // The start of a name typed so far, and the entries of names that begin
  // with it (a letter in either case), in order.
  std::string typed;
  std::vector<int> shown;
  PagedList list;
};

void Draw(const State& state, Grid& grid);
// Up and Down move through the names shown, wrapping at either end; PgDn and
// PgUp turn the page. A character typed narrows the list to the names that
// begin with the letters typed, Backspace takes the last one back. Enter
// accepts the highlighted name, when one is shown; Esc cancels.
EditOutcome Press(State& state, Key key);
// The highlighted name; the list shows one.
const std::string& Highlighted(const State& state);

}  // namespace name_list
}  // namespace faithedit

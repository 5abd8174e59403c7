/*
 * Runs a screen that lists the characters of a save and lets the user pick one by typing the start
 * of its name. ListedNames builds the sorted entries once; the state then keeps them unchanged,
 * while shown holds the indexes of those that match the typed letters and list pages through
 * shown. Each change of the typed text goes through Narrow, which rebuilds shown and list
 * together, so a selection is a position in shown and not in names. Highlighted gives the picked
 * name after Press has returned Accept.
 */
#include "editors/name_list.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/number_field.h"

namespace faithedit {
namespace {

constexpr int kHeadingRow = layout::kInteriorTop;
constexpr int kFirstRow = kHeadingRow + 2;
constexpr int kNameColumn = 5;
constexpr int kFaithColumn = 27;
constexpr int kClassColumn = 34;
constexpr int kExperienceColumn = 55;
constexpr int kHitPointsColumn = 67;
// The numbers end under the last letter of their headings.
constexpr int kExperienceEnd = kExperienceColumn + 10;
constexpr int kHitPointsEnd = kHitPointsColumn + 11;
// At this length the prompt of 53 characters and the typed text end in column 73 of the status
// line.
constexpr std::size_t kLongestTyped = 20;

// Folds ASCII letters only; other bytes of a name compare as they are.
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string FoldedText(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
  return folded;
}

// An empty typed text matches each name, which is how the full list is shown at the start.
bool BeginsWith(const std::string& name, const std::string& typed) {
  return FoldedText(name).starts_with(FoldedText(typed));
}

// The entries that begin with typed, the selection kept on the name it was
// on when that is still shown.
void Narrow(name_list::State& s, const std::string& typed) {
  // Remembers the index in names, because positions in shown change when it is rebuilt. With
  // nothing shown there is no selection to read, and -1 matches no entry later.
  const int on = s.shown.empty() ? -1 : s.shown[static_cast<std::size_t>(s.list.Selection())];
  s.typed = typed;
  s.shown.clear();
  for (int i = 0; i < static_cast<int>(s.names.size()); ++i)
    if (BeginsWith(s.names[static_cast<std::size_t>(i)].name, typed)) s.shown.push_back(i);
  const auto kept = std::find(s.shown.begin(), s.shown.end(), on);
  // If shown was {2, 5, 7} with 5 selected and becomes {5, 7}, the selection moves from 1 to 0 and
  // stays on the same name. A name that dropped out sends it to the first entry.
  const int selection = kept == s.shown.end() ? 0 : static_cast<int>(kept - s.shown.begin());
  s.list = PagedList(static_cast<int>(s.shown.size()), name_list::kPageRows, 1, selection);
}

}  // namespace

std::vector<ListedName> ListedNames(const Tables& tables, const std::vector<StoredCharacter>& characters) {
  std::vector<ListedName> names;
  for (const StoredCharacter& c : characters) {
    const std::optional<ClassPlace> place = PlaceOfClassCode(tables, c.record.class_code);
    // A character whose class code is not in the tables has no faith or class to show and is left
    // out.
    if (!place) continue;
    const auto f = static_cast<std::size_t>(place->faith);
    names.push_back({c.name, tables.faith_names[f], tables.class_names[f][static_cast<std::size_t>(place->klass)],
                     c.record.experience, c.record.hit_points});
  }
  // Sorts without regard to case, then by the exact bytes, so names differing only in case have a
  // fixed order. Characters with identical names keep the order they came in.
  std::stable_sort(names.begin(), names.end(), [](const ListedName& a, const ListedName& b) {
    const std::string fa = FoldedText(a.name), fb = FoldedText(b.name);
    return fa != fb ? fa < fb : a.name < b.name;
  });
  return names;
}

namespace name_list {

State::State(std::vector<ListedName> listed) : names(std::move(listed)), list(0, kPageRows) { Narrow(*this, ""); }

void Draw(const State& s, Grid& grid) {
  DrawFrame(grid);
  grid.Print(kHeadingRow, kNameColumn, "Name");
  grid.Print(kHeadingRow, kFaithColumn, "Faith");
  grid.Print(kHeadingRow, kClassColumn, "Class");
  grid.Print(kHeadingRow, kExperienceColumn, "Experience");
  grid.Print(kHeadingRow, kHitPointsColumn, "Current HPs");
  // Tells a save without any listed names from a typed text that matches none of them.
  if (s.list.Empty()) {
    grid.Print(kFirstRow, kNameColumn,
               s.names.empty() ? "No character's name was found in this save."
                               : "No character's name in this save begins with these letters.");
  } else {
    const PageSpan page = s.list.Page();
    for (int entry = page.first; entry < page.first + page.count; ++entry) {
      // Two steps: the list position leads to an index in shown, and that to the entry in names.
      const ListedName& n = s.names[static_cast<std::size_t>(s.shown[static_cast<std::size_t>(entry)])];
      const int row = kFirstRow + s.list.PlaceOf(entry).row;
      const Style style = entry == s.list.Selection() ? Style::Highlight : Style::Normal;
      grid.Print(row, kNameColumn, n.name, style);
      grid.Print(row, kFaithColumn, n.faith);
      grid.Print(row, kClassColumn, n.klass);
      PrintRight(grid, row, kExperienceEnd, n.experience);
      PrintRight(grid, row, kHitPointsEnd, n.hit_points);
    }
    grid.Print(layout::kInteriorBottom, kNameColumn, s.list.PageLine("Names"));
  }
  grid.Print(layout::kStatusTop, 1, "Type the first letters of a name to narrow the list: " + s.typed);
  grid.Print(layout::kStatusTop + 1, 1, "Use up and down arrows to select, <Enter> to take the name, <ESC> to go back.");
}

EditOutcome Press(State& s, Key k) {
  if (k.IsScan(scan::Up)) {
    s.list.StepInList(-1);
  } else if (k.IsScan(scan::Down)) {
    s.list.StepInList(1);
  } else if (k.IsScan(scan::PgDn)) {
    s.list.TurnPage(1);
  } else if (k.IsScan(scan::PgUp)) {
    s.list.TurnPage(-1);
  } else if (k.IsChar(ch::Enter)) {
    // Enter does nothing on an empty list, so Accept implies that Highlighted has an entry to
    // return.
    if (!s.list.Empty()) return EditOutcome::Accept;
  } else if (k.IsChar(ch::Esc)) {
    return EditOutcome::Cancel;
  } else if (k.IsChar(ch::Backspace)) {
    // Narrows again from the full set of names, which brings back entries the removed letter had
    // excluded.
    if (!s.typed.empty()) Narrow(s, s.typed.substr(0, s.typed.size() - 1));
  } else if (!k.IsExtended() && k.Code() >= ' ' && k.Code() != 0x7F && s.typed.size() < kLongestTyped) {
    Narrow(s, s.typed + static_cast<char>(k.Code()));
  }
  return EditOutcome::Stay;
}

// The list must not be empty. The reference points into the state's names and is valid only as
// long as they are.
const std::string& Highlighted(const State& s) {
  return s.names[static_cast<std::size_t>(s.shown[static_cast<std::size_t>(s.list.Selection())])].name;
}

}  // namespace name_list
}  // namespace faithedit

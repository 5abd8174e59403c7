#pragma once
// The one shape of every road of the main menu: find the record, edit its
// value on the road's screen, confirm, write. Each editor gives its road's
// steps; the menu table runs them.
#include <optional>
#include <string_view>
#include <vector>

#include "editors/difference_text.h"
#include "savefile/comparison.h"
#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "tables/tables.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/screen.h"

namespace faithedit {

// What a road did to the open file. Saved is a confirmed change that the
// road did not tell of, so the menu tells; SavedAndTold one that the road's
// own screen told of.
enum class Written { Nothing, Saved, SavedAndTold };

// What a road works on: the screen, the open save with its index, the
// tables, and the save's path as the title lines show it.
struct RoadContext {
  Screen& screen;
  SaveFile& file;
  const RecordIndex& index;
  const Tables& tables;
  std::string_view save_path;
};

// A road's steps. find: where the record lies and what it holds, or none
// after the user was told why not. edit: the new value from the road's
// screen, which is shown the record's values and never its offsets; none
// after Esc. question: what the user answers Y to before the write. write:
// the confirmed change, told of or not. differences: what the write will
// change, from what find read and the new value, as a comparison of the
// save before and after it would tell it.
template <typename Found, typename Value>
struct RoadSteps {
  std::optional<Found> (*find)(const RoadContext& context);
  std::optional<Value> (*edit)(const RoadContext& context, const Found& found);
  std::string_view question;
  Written (*write)(const RoadContext& context, const Found& found, const Value& value);
  std::vector<FieldDifference> (*differences)(const RoadContext& context, const Found& found, const Value& value);
};

// The question comes with the line that tells what Y will change. An N
// writes nothing and takes the question away.
template <typename Found, typename Value>
Written FollowRoad(const RoadContext& context, const RoadSteps<Found, Value>& road) {
  const std::optional<Found> found = road.find(context);
  if (!found) return Written::Nothing;
  const std::optional<Value> value = road.edit(context, *found);
  if (!value) return Written::Nothing;
  const SaveComparison change{true, road.differences(context, *found, *value), 0};
  if (!Confirm(context.screen, road.question, ChangeLine(change, context.tables, layout::kCols - 1))) {
    ClearStatusArea(context.screen.grid());
    return Written::Nothing;
  }
  return road.write(context, *found, *value);
}

}  // namespace faithedit

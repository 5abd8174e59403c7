/*
 * Lays the sorted artifact names out in pages of two columns and moves the selection through them,
 * with ArtifactListPlace giving both the names and the highlight their cells.
 */
#include "editors/artifact_list.h"

#include <string>

namespace faithedit {
namespace {

constexpr int kColumnSize = 12;
constexpr int kColumnOf[] = {5, 45};  // [column]
constexpr int kFirstRow = 6;
constexpr std::size_t kNameWidth = 23;

std::string Padded(const std::string& name) {
  // Blanks are added first and the text then cut to 23, so short names are filled up and longer
  // ones shortened.
  std::string text = name + std::string(kNameWidth, ' ');
  text.resize(kNameWidth);
  return text;
}

}  // namespace

PagedList ArtifactList(int entry) { return PagedList(kArtifactCount, kColumnSize, 2, entry); }

ScreenPlace ArtifactListPlace(int entry) {
  const PagePlace place = ArtifactList(entry).PlaceOf(entry);
  // Entry 37 is number 13 on the second page, so it stands in the second column, second row:
  // screen row 7, column 45.
  return {kFirstRow + place.row, kColumnOf[place.column]};
}

bool MoveArtifactEntry(PagedList& list, Key key) {
  if (key.IsScan(scan::Up)) {
    list.StepInList(-1);
  } else if (key.IsScan(scan::Down)) {
    list.StepInList(1);
  } else if (key.IsScan(scan::Left)) {
    list.StepInList(-kColumnSize);
  } else if (key.IsScan(scan::Right)) {
    list.StepInList(kColumnSize);
  } else {
    return false;
  }
  return true;
}

void DrawArtifactPage(Grid& grid, const Tables& tables, const PagedList& list) {
  const PageSpan page = list.Page();
  for (int entry = page.first; entry < page.first + page.count; ++entry) {
    const ScreenPlace place = ArtifactListPlace(entry);
    grid.Print(place.row, place.col, Padded(tables.artifact_names[entry]));
  }
  const ScreenPlace place = ArtifactListPlace(list.Selection());
  // Printed unpadded, so the highlight ends with the name.
  grid.Print(place.row, place.col, tables.artifact_names[list.Selection()], Style::Highlight);
}

}  // namespace faithedit

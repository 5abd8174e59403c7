#include "editors/artifact_list.h"

#include <string>

namespace faithedit {
namespace {

constexpr int kPageSize = 24;
constexpr int kColumnSize = 12;
constexpr int kLeftColumn = 5;
constexpr int kRightColumn = 45;
constexpr int kFirstRow = 6;
constexpr std::size_t kNameWidth = 23;

int PageStart(int entry) { return (entry - 1) / kPageSize * kPageSize; }

std::string Padded(const std::string& name) {
  std::string text = name + std::string(kNameWidth, ' ');
  text.resize(kNameWidth);
  return text;
}

}  // namespace

ScreenPlace ArtifactListPlace(int entry) {
  const int on_page = entry - PageStart(entry);
  if (on_page <= kColumnSize) return {kFirstRow - 1 + on_page, kLeftColumn};
  return {kFirstRow - 1 + on_page - kColumnSize, kRightColumn};
}

std::optional<int> MoveArtifactEntry(int entry, Key key) {
  if (!key.IsExtended()) return std::nullopt;
  int moved = entry;
  switch (key.Code()) {
    case scan::Up: moved = entry - 1; break;
    case scan::Down: moved = entry + 1; break;
    case scan::Left: moved = entry - kColumnSize; break;
    case scan::Right: moved = entry + kColumnSize; break;
    default: return std::nullopt;
  }
  if (moved < 1) moved += kArtifactCount;
  if (moved > kArtifactCount) moved -= kArtifactCount;
  return moved;
}

void DrawArtifactPage(Screen& screen, const Tables& tables, int entry) {
  const auto name = [&](int e) -> const std::string& { return tables.artifact_names[static_cast<std::size_t>(e)]; };
  const int start = PageStart(entry);
  for (int i = 1; i <= kColumnSize; ++i) {
    screen.Print(kFirstRow - 1 + i, kLeftColumn, Padded(name(start + i)));
    screen.Print(kFirstRow - 1 + i, kRightColumn, Padded(name(start + kColumnSize + i)));
  }
  const ScreenPlace place = ArtifactListPlace(entry);
  screen.Print(place.row, place.col, name(entry), Style::Highlight);
}

}  // namespace faithedit

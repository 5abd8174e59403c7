#include "editors/city_editor.h"

#include <array>
#include <cstddef>
#include <limits>
#include <string>

#include "savefile/records/cities.h"
#include "ui/cycle.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"
#include "ui/number_field.h"

namespace faithedit {
namespace {

constexpr std::int16_t kUncappedLevels = 13;  // 4 * 2^13 no longer fits in 16 bits

enum Column { kLevel = 1, kTraining = 2, kFollowers = 3 };
constexpr int kColumnCount = 3;
constexpr int kRowsOf[kColumnCount + 1] = {0, 4, 3, 5};  // [column]
// Each column's values end in the screen column before this one.
constexpr int kCellEnd[kColumnCount + 1] = {0, 25, 41, 75};  // [column]
constexpr int kCityRow = 4;
constexpr int kUnassigned = 1;
constexpr int kHeadingRow = 10;
constexpr int kFirstValueRow = 11;  // screen row of field row r is 11 + r
constexpr int kRowNameColumn = 5;
constexpr int kFollowerNameColumn = 52;

constexpr std::array<const char*, 4> kBuildingNames = {"Barracks", "Thieves Gulid", "Mage Tower", "City"};
constexpr std::array<const char*, 5> kFollowerNames = {"Unassigned", "Market", "Temple", "Tavern", "Magistrate"};

struct Cursor {
  int faith = 1;
  int column = kLevel;
  int row = 1;
};

struct Bounds {
  std::int32_t minimum;
  std::int32_t maximum;
  int width;
};

struct CityEditor {
  Screen& screen;
  const Tables& tables;
  std::string_view save_path;
  Cities cities;
  Cursor cursor;

  CityRecord& City() { return cities[static_cast<std::size_t>(cursor.faith)]; }

  void PrintFixedTexts() {
    screen.Print(kHeadingRow, 20, "Level");
    screen.Print(kHeadingRow, 33, "Training");
    screen.Print(kHeadingRow, 66, "Followers");
    for (std::size_t i = 0; i < kBuildingNames.size(); ++i)
      screen.Print(kFirstValueRow + 1 + static_cast<int>(i), kRowNameColumn, kBuildingNames[i]);
    for (std::size_t i = 0; i < kFollowerNames.size(); ++i)
      screen.Print(kFirstValueRow + 1 + static_cast<int>(i), kFollowerNameColumn, kFollowerNames[i]);
    screen.Print(layout::kStatusTop, 1, "Use <PgUp> and <PgDn> to select faith.");
    screen.Print(layout::kStatusTop + 1, 1, "Use arrow keys to select field.");
    screen.Print(layout::kStatusTop + 2, 1, "Press <ESC> to exit or <S> to save.");
  }

  void ShowFaith() {
    const CityRecord& city = City();
    // Whole cells, not just the field widths: a value read from the file may
    // be wider than its field (a level of 255, a negative training) and must
    // not leave digits behind for the next faith.
    for (int row = kFirstValueRow + 1; row <= kFirstValueRow + kRowsOf[kFollowers]; ++row)
      for (int column = kLevel; column <= kColumnCount; ++column) BlankNumberCell(screen, row, kCellEnd[column]);
    // The trailing blanks wipe out what a longer name of another faith left.
    const std::string wipe(10, ' ');
    const int left = layout::kInteriorLeft;
    screen.Print(3, left, "Editing file - " + std::string(save_path));
    screen.Print(4, left, "Editing - " + tables.faith_names[static_cast<std::size_t>(cursor.faith)] + wipe);
    screen.Print(5, left, "City Name - " + city.name + wipe);
    for (std::size_t r = 1; r <= 4; ++r)
      PrintIntegerRight(screen, kFirstValueRow + static_cast<int>(r), kCellEnd[kLevel], city.level[r]);
    for (std::size_t r = 1; r <= 3; ++r)
      PrintLongRight(screen, kFirstValueRow + static_cast<int>(r), kCellEnd[kTraining], city.training[r]);
    for (std::size_t r = 1; r <= 5; ++r)
      PrintIntegerRight(screen, kFirstValueRow + static_cast<int>(r), kCellEnd[kFollowers], city.followers[r]);
  }

  Bounds FieldBounds() {
    switch (cursor.column) {
      case kLevel: return {cursor.row == kCityRow ? 1 : 0, 3, 1};
      case kTraining: return {0, 32000, 5};
      default:
        if (cursor.row == kUnassigned) return {0, 999, 3};
        return {0, FollowerLimit(City().level[kCityRow]), 2};
    }
  }

  FieldExit EditField() {
    CityRecord& city = City();
    const auto r = static_cast<std::size_t>(cursor.row);
    const int row = kFirstValueRow + cursor.row;
    const int end = kCellEnd[cursor.column];
    // What stood left of the field would read as part of the number being
    // typed, and a wide value gives back what it covered when it narrows.
    BlankNumberCell(screen, row, end);
    const Bounds b = FieldBounds();
    const int col = end - b.width;
    switch (cursor.column) {
      case kLevel: return EditIntegerField(screen, row, col, city.level[r], b.minimum, b.maximum, b.width);
      case kTraining: return EditLongField(screen, row, col, city.training[r], b.minimum, b.maximum, b.width);
      default: return EditIntegerField(screen, row, col, city.followers[r], b.minimum, b.maximum, b.width);
    }
  }

  // A lowered city level leaves room for fewer followers; Magistrate keeps its
  // count.
  void ClampFollowers() {
    CityRecord& city = City();
    const std::int16_t limit = FollowerLimit(city.level[kCityRow]);
    for (std::size_t k = 1; k <= 4; ++k)
      if (city.followers[k] > limit) city.followers[k] = limit;
  }

  void ChangeColumn(int step) {
    cursor.column = Cycle(cursor.column, step, kColumnCount);
    if (cursor.row > kRowsOf[cursor.column]) cursor.row = kRowsOf[cursor.column];
  }

  // Up and Down wrap within the column; a change of faith keeps column and row.
  void Move(FieldExit key) {
    switch (key) {
      case FieldExit::Up: cursor.row = Cycle(cursor.row, -1, kRowsOf[cursor.column]); break;
      case FieldExit::Down: cursor.row = Cycle(cursor.row, 1, kRowsOf[cursor.column]); break;
      case FieldExit::Right: ChangeColumn(1); break;
      case FieldExit::Left: ChangeColumn(-1); break;
      case FieldExit::PageUp: cursor.faith = Cycle(cursor.faith, -1, kFaithCount); break;
      case FieldExit::PageDown: cursor.faith = Cycle(cursor.faith, 1, kFaithCount); break;
      default: break;
    }
  }

  // Whether the user asked to save; false after Esc.
  bool Run() {
    PrintFixedTexts();
    for (;;) {
      ShowFaith();
      const FieldExit exit = EditField();
      if (cursor.column == kLevel && cursor.row == kCityRow) ClampFollowers();
      if (IsCancelled(exit)) return false;
      if (exit == FieldExit::Save) return true;
      Move(exit);
    }
  }
};

}  // namespace

std::int16_t FollowerLimit(std::int16_t level) {
  if (level <= 0) return 8;
  if (level >= kUncappedLevels) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(4 << level);
}

bool EditCities(Screen& screen, SaveFile& file, const RecordIndex& index, const Tables& tables,
                std::string_view save_path) {
  if (!HasAllCityRecords(index, file.FileLength())) {
    Notice(screen, "Cannot find the cities and buildings of all eight faiths.");
    return false;
  }
  DrawFrame(screen);
  CityEditor editor{screen, tables, save_path, ReadCities(file, index), {}};
  if (!editor.Run()) return false;
  if (!Confirm(screen, "Are you sure you want to save changes? (Y/N)")) return false;
  WriteCities(file, index, editor.cities);
  return true;
}

}  // namespace faithedit

#include "editors/city_editor.h"

#include <string>

#include "ui/number_field.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

enum Column { kLevel = 1, kTraining = 2, kFollowers = 3 };
constexpr int kRowsOf[4] = {0, 4, 3, 5};  // [column]
constexpr int kCityRow = 4;
constexpr int kUnassigned = 1;
constexpr int kFirstValueRow = 11;  // screen row of field row r is 11 + r

struct Cursor {
  int faith = 1;
  int column = kLevel;
  int row = 1;
};

void PrintFixedTexts(Session& s) {
  PrintAt(s, 10, 20, "Level");
  PrintAt(s, 10, 33, "Training");
  PrintAt(s, 10, 66, "Followers");
  PrintAt(s, 12, 5, "Barracks");
  PrintAt(s, 13, 5, "Thieves Gulid");
  PrintAt(s, 14, 5, "Mage Tower");
  PrintAt(s, 15, 5, "City");
  PrintAt(s, 12, 52, "Unassigned");
  PrintAt(s, 13, 52, "Market");
  PrintAt(s, 14, 52, "Temple");
  PrintAt(s, 15, 52, "Tavern");
  PrintAt(s, 16, 52, "Magistrate");
  PrintAt(s, 22, 1, "Use <PgUp> and <PgDn> to select faith.");
  PrintAt(s, 23, 1, "Use arrow keys to select field.");
  PrintAt(s, 24, 1, "Press <ESC> to exit or <S> to save.");
}

void ShowFaith(Session& s, const CityValues& v, int p) {
  const auto fp = static_cast<std::size_t>(p);
  // Whole cells, not just the field widths: a value read from the file may
  // be wider than its field (a level of 255, a negative training) and must
  // not leave digits behind for the next faith.
  for (int row = 12; row <= 16; ++row) {
    BlankNumberCell(s, row, 25);
    BlankNumberCell(s, row, 41);
    BlankNumberCell(s, row, 75);
  }
  // The trailing blanks wipe out what a longer name of another faith left.
  const std::string wipe(10, ' ');
  PrintAt(s, 3, 2, "Editing file - " + s.SaveFilePath);
  PrintAt(s, 4, 2, "Editing - " + s.tables.FaithNames[fp] + wipe);
  PrintAt(s, 5, 2, "City Name - " + v.CityName[fp] + wipe);
  for (int b = 1; b <= 4; ++b)
    PrintIntegerRight(s, kFirstValueRow + b, 25, v.BuildingLevel[fp][static_cast<std::size_t>(b)], 0);
  for (int b = 1; b <= 3; ++b)
    PrintLongRight(s, kFirstValueRow + b, 41, v.BuildingTraining[fp][static_cast<std::size_t>(b)], 0);
  for (int k = 1; k <= 5; ++k)
    PrintIntegerRight(s, kFirstValueRow + k, 75, v.Followers[fp][static_cast<std::size_t>(k)], 0);
}

char EditField(Session& s, CityValues& v, const Cursor& c) {
  const auto fp = static_cast<std::size_t>(c.faith);
  const auto fr = static_cast<std::size_t>(c.row);
  const int screen_row = kFirstValueRow + c.row;
  // The field shows only its last digits; what stood left of it would read
  // as part of the number being typed.
  constexpr int kCellEnd[4] = {0, 25, 41, 75};  // [column]
  BlankNumberCell(s, screen_row, kCellEnd[c.column]);
  switch (c.column) {
    case kLevel:
      return EditIntegerField(s, screen_row, 24, v.BuildingLevel[fp][fr], c.row == kCityRow ? 1 : 0, 3, 1);
    case kTraining:
      return EditLongField(s, screen_row, 36, v.BuildingTraining[fp][fr], 0, 32000, 5);
    default:
      if (c.row == kUnassigned) return EditIntegerField(s, screen_row, 72, v.Followers[fp][fr], 0, 999, 3);
      return EditIntegerField(s, screen_row, 73, v.Followers[fp][fr], 0, FollowerLimit(v.BuildingLevel[fp][4]),
                              2);
  }
}

// A lowered city level leaves room for fewer followers; Magistrate keeps its
// count.
void ClampFollowers(CityValues& v, int p) {
  const auto fp = static_cast<std::size_t>(p);
  const std::int16_t limit = FollowerLimit(v.BuildingLevel[fp][4]);
  for (std::size_t k = 1; k <= 4; ++k)
    if (v.Followers[fp][k] > limit) v.Followers[fp][k] = limit;
}

void ChangeColumn(Cursor& c, int step) {
  c.column = (c.column - 1 + step + 3) % 3 + 1;
  if (c.row > kRowsOf[c.column]) c.row = kRowsOf[c.column];
}

// Up and Down wrap within the column; a change of faith keeps column and row.
void Move(Cursor& c, char code) {
  const int rows = kRowsOf[c.column];
  switch (code) {
    case 'U': c.row = c.row == 1 ? rows : c.row - 1; break;
    case 'D': c.row = c.row == rows ? 1 : c.row + 1; break;
    case 'R': ChangeColumn(c, 1); break;
    case 'L': ChangeColumn(c, -1); break;
    case 'A': c.faith = c.faith == 1 ? 8 : c.faith - 1; break;
    case 'Z': c.faith = c.faith == 8 ? 1 : c.faith + 1; break;
    default: break;
  }
}

}  // namespace

void EditCities(Session& s) {
  if (!HasAllCityRecords(s.Index, s.File.FileLength())) {
    ClearStatusArea(s);
    PrintAt(s, 22, 1, "Cannot find the cities and buildings of all eight faiths.");
    PressAnyKey(s, 23, 1);
    return;
  }
  DrawFrame(s);
  CityValues values = ReadCities(s);
  PrintFixedTexts(s);

  Cursor cursor;
  for (;;) {
    ShowFaith(s, values, cursor.faith);
    const char code = EditField(s, values, cursor);
    if (cursor.column == kLevel && cursor.row == kCityRow) ClampFollowers(values, cursor.faith);
    if (s.StatusFlag == 1) return;
    if (code == 'S') {
      ClearStatusArea(s);
      PrintAt(s, 22, 1, "Are you sure you want to save changes? (Y/N)");
      if (AskYesNo(s)) SaveCities(s, values);
      return;
    }
    Move(cursor, code);
  }
}

}  // namespace faithedit

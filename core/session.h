#pragma once
// One editing session: the screen, the open file and every variable that the
// screens share. Each operation receives the session, so a test builds a whole
// session in memory.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "tables/tables.h"
#include "ui/grid.h"
#include "ui/terminal.h"

namespace faithedit {

struct ScreenColorsRecord {
  std::int16_t NormalForeground = 7;
  std::int16_t NormalBackground = 0;
  std::int16_t HighlightForeground = 11;
  std::int16_t HighlightBackground = 0;
};

inline constexpr int kMaxSaveFiles = 36;
inline constexpr int kMaxArtifactMatches = 20;

struct Session {
  explicit Session(Terminal& t) : terminal(t) {}

  // The screen.
  Terminal& terminal;
  Grid grid;
  int cursor_row = 1;
  int cursor_col = 1;
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  ScreenColorsRecord ScreenColors;

  std::int16_t StatusFlag = 0;
  std::string FieldExitCode;

  // The driver and the chooser.
  std::string SaveFolderPath;
  std::string SaveFilePath;
  std::vector<std::string> SaveFileList;  // entries 1.. stored from index 0
  std::int16_t SaveFileCount = 0;
  std::int16_t MenuSelection = 1;

  SaveFile File;
  RecordIndex Index;
  Tables tables;

  // The found character.
  std::string CharacterName;
  MaybeOffset CharacterOffset;
  std::int16_t UnitFaith = 1;
  std::int16_t UnitClass = 1;
  std::int32_t UnitExperience = 0;
  std::int16_t UnitHitPoints = 0;

  // The artifact road.
  std::int16_t ArtifactChoice = 1;
  std::int16_t ArtifactMatchCount = 0;
  std::array<Offset, kMaxArtifactMatches + 1> ArtifactMatchOffsets{};  // entries 1..20
  Offset ArtifactOffset = 0;
};

}  // namespace faithedit

#pragma once
// What the driver holds for the whole run: the screen, the open save file with
// its index and its safety net, the tables and the paths.
#include <optional>
#include <string>

#include "driver/screen_keys.h"
#include "savefile/record_index.h"
#include "savefile/safety_net.h"
#include "savefile/save_file.h"
#include "tables/tables.h"
#include "ui/screen.h"
#include "ui/terminal.h"

namespace faithedit {

struct App {
  explicit App(Terminal& terminal) : screen(terminal, KeysOfScreens()), tables(BuildTables()) {}

  Screen screen;
  // The open file's, made afresh for each opening from the chooser; declared
  // before the file, which points to it, so that it outlives the file.
  std::optional<SafetyNet> net;
  SaveFile file;
  RecordIndex index;  // of the open file
  const Tables tables;
  // The folder of the save files, ending in a separator: SAVEGAME, or the
  // folder of the file named on the command line.
  std::string save_folder;
  std::string save_path;    // the open file's path as the title lines show it
};

}  // namespace faithedit

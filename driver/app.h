#pragma once
// What the driver holds for the whole run: the screen, the open save file with
// its index, the tables and the paths.
#include <string>

#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "tables/tables.h"
#include "ui/screen.h"
#include "ui/terminal.h"

namespace faithedit {

struct App {
  explicit App(Terminal& terminal) : screen(terminal), tables(BuildTables()) {}

  Screen screen;
  SaveFile file;
  RecordIndex index;  // of the open file
  const Tables tables;
  std::string save_folder;  // the SAVEGAME folder, ending in a separator
  std::string save_path;    // the open file's path, shown in the title lines
};

}  // namespace faithedit

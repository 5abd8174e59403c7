#pragma once
#include <string>

#include "driver/app.h"

namespace faithedit {

// Where the program was started: in a game folder, whose SAVEGAME folder
// holds the save files, or on one save file, opened at once, whose own folder
// then plays the SAVEGAME folder.
struct StartPlace {
  enum class Kind { GameFolder, SaveFile };
  Kind kind = Kind::GameFolder;
  // Absolute, with no links or dots in its folders; "." for a current
  // directory that has lost its name.
  std::string path;
  friend bool operator==(const StartPlace&, const StartPlace&) = default;
};

// The current directory as the game folder, as with no argument.
StartPlace CurrentGameFolder();

// The whole program on one terminal: the start sequence, the chooser, the main
// menu and its actions, until the user leaves. Returns after the screen has
// been cleared and the file closed.
void RunProgram(App& app, const StartPlace& start = CurrentGameFolder());

}  // namespace faithedit

#pragma once
// Opening a save file, chosen or named on the command line, under a safety
// net of its own.
#include <string>

#include "driver/app.h"

namespace faithedit {

// Opens the file called name in app.save_folder with a fresh safety net
// for this visit, puts back a change to it that was cut short (and says so),
// and protects the file's confirmed changes with the net. False after the
// reason it could not was shown, the file closed.
bool OpenUnderNet(App& app, const std::string& name);

// The question asked when no backup can be made before a change, after why:
// true makes the change without one.
bool AskSaveWithoutBackup(Screen& screen, const FileError& why);

}  // namespace faithedit

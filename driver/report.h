#pragma once
#include <functional>
#include <string>
#include <utility>

#include "savefile/expected.h"
#include "savefile/save_file.h"
#include "ui/screen.h"

namespace faithedit {

// What failed, on which file, with the system's reason: the line that tells
// a failure.
std::string FailureLine(const FileError& error);

// A line wider than the screen, broken at a space into two.
std::pair<std::string, std::string> Wrapped(const std::string& line);

// A message over two lines where it needs them; then waits for a key.
void TellWrapped(Screen& screen, const std::string& message);

// Tells the failure alone, over two lines where it needs them; then waits
// for a key.
void TellFailure(Screen& screen, const FileError& error);

// Tells the user that a call on the save file or on a file of its safety net
// failed, with the system's reason and, for a failed change, what it left of
// the save; then waits for a key.
void ReportFileError(Screen& screen, const FileError& error);

// Tells the user that another program changed the save: before a change
// wrote anything, or while it wrote, with the copy made before it.
void TellChangedElsewhere(Screen& screen, const FileChangedElsewhere& changed);

// Names the copy made before a visit's first change, as the user is shown it
// (from faithedit-backups on): "A copy of the save as it was is in
// <shown_copy>.", longer than one line of the screen.
std::string CopyNamedLine(const std::string& shown_copy);

// Said when another faithedit holds the save's lock.
std::string InProgressMessage(const std::string& shown_name);

// How a change of the save went wrong, once the user was told.
enum class ChangeFailure {
  Read,              // a read of the save failed
  Write,             // a write, sync, delete or lock failed, told with what it left
  ChangedElsewhere,  // another program changed the save
  Declined,          // no backup could be made and the user answered N: nothing written, nothing told
  InProgress,        // another faithedit holds the save's lock
};

// Runs change, the reads and writes of a road or a restore on the save
// shown as shown_name; a failure in them is told and returned.
Expected<void, ChangeFailure> RunChange(Screen& screen, const std::string& shown_name,
                                        const std::function<void()>& change);

}  // namespace faithedit

#include "driver/report.h"

#include "ui/screen.h"

namespace faithedit {

void ReportFileError(Session& s, const FileError& error) {
  ClearStatusArea(s);
  if (error.op() == FileError::Op::Read) {
    PrintAt(s, 22, 1, "Cannot read the save file: " + error.Reason());
    PressAnyKey(s, 23, 1);
    return;
  }
  PrintAt(s, 22, 1, "Cannot write the save file: " + error.Reason());
  PrintAt(s, 23, 1, "The save file may be partly changed.");
  PressAnyKey(s, 24, 1);
}

}  // namespace faithedit

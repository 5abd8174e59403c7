#include "driver/report.h"

#include "ui/dialogs.h"

namespace faithedit {

void ReportFileError(Screen& screen, const FileError& error) {
  if (error.op() == FileError::Op::Read) {
    Notice(screen, "Cannot read the save file: " + error.Reason());
    return;
  }
  Notice(screen, "Cannot write the save file: " + error.Reason(), "The save file may be partly changed.");
}

}  // namespace faithedit

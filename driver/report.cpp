#include "driver/report.h"

#include <string_view>

#include "ui/dialogs.h"

namespace faithedit {
namespace {

std::string_view EffectLine(FileError::Effect effect) {
  switch (effect) {
    case FileError::Effect::Undone: return "The change was undone.";
    case FileError::Effect::NotChanged: return "The save file was not changed.";
    case FileError::Effect::MayBePartial: break;
  }
  return "The save file may be partly changed.";
}

}  // namespace

void ReportFileError(Screen& screen, const FileError& error) {
  if (error.op() == FileError::Op::Read) {
    Notice(screen, "Cannot read the save file: " + error.Reason());
    return;
  }
  Notice(screen, "Cannot write the save file: " + error.Reason(), EffectLine(error.effect()));
}

}  // namespace faithedit

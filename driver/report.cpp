/*
 * Turns the failures of opening or changing a save into text and shows them in the status area.
 * RunChange is the way in for a change: it runs the callback, tells the user about the exceptions
 * it knows and returns a ChangeFailure that the caller acts on. A FileError becomes one line
 * through FailureLine, which Wrapped splits in two where needed; ReportFileError adds what the
 * failure did to the save.
 */
#include "driver/report.h"

#include <string_view>
#include <utility>

#include "ui/code_page.h"
#include "ui/dialogs.h"
#include "ui/frame.h"
#include "ui/layout.h"

namespace faithedit {
namespace {

// An effect that no case answers ends in the most cautious line, that the file may be partly
// changed.
std::string_view EffectLine(FileError::Effect effect) {
  switch (effect) {
    case FileError::Effect::Undone: return "The change was undone.";
    case FileError::Effect::NotChanged: return "The save file was not changed.";
    case FileError::Effect::Written: return "The change was saved, but a power loss now could still undo it.";
    case FileError::Effect::Unchecked: return "The change was saved, but it could not be read back to be checked.";
    case FileError::Effect::MayBePartial: break;
  }
  return "The save file may be partly changed.";
}

std::string_view Verb(FileError::Op op) {
  switch (op) {
    case FileError::Op::Read: return "Cannot read";
    case FileError::Op::Delete: return "Cannot delete";
    case FileError::Op::Lock: return "Cannot lock";
    case FileError::Op::Make: return "Cannot make";
    case FileError::Op::Rename: return "Cannot rename";
    case FileError::Op::Write:
    case FileError::Op::Sync: break;
  }
  return "Cannot write";
}

// The words end in a space because the path follows directly; a lock adds none, giving "Cannot
// lock" and then the path.
std::string_view SubjectWord(FileError::Subject subject) {
  switch (subject) {
    case FileError::Subject::Journal: return "the journal ";
    case FileError::Subject::BackupsFolder: return "the backups folder ";
    case FileError::Subject::Lock:
    case FileError::Subject::Save: break;
  }
  return "";
}

}  // namespace

std::string FailureLine(const FileError& error) {
  // The save is named without its path, and every operation but a read counts as a write here, so
  // Verb is not asked.
  if (error.subject() == FileError::Subject::Save)
    return std::string(error.op() == FileError::Op::Read ? "Cannot read" : "Cannot write") +
           " the save file: " + error.Reason();
  return std::string(Verb(error.op())) + " " + std::string(SubjectWord(error.subject())) +
         DisplayName(error.path()) + ": " + error.Reason() + ".";
}

// The path of a file of the safety net and a long reason do not fit one
// line.
std::pair<std::string, std::string> Wrapped(const std::string& line) {
  constexpr std::size_t width = layout::kCols;
  if (line.size() <= width) return {line, ""};
  // A space at index width still counts, as the first part is then exactly width long. Without a
  // usable space the line is cut at width, and no character is dropped. Only one break is made:
  // the rest is returned whole, whatever its length.
  std::size_t at = line.rfind(' ', width);
  if (at == std::string::npos || at == 0) at = width;
  return {line.substr(0, at), line.substr(line[at] == ' ' ? at + 1 : at)};
}

void TellWrapped(Screen& screen, const std::string& message) {
  const auto [first, rest] = Wrapped(message);
  if (rest.empty())
    Notice(screen, first);
  else
    Notice(screen, first, rest);
}

void TellFailure(Screen& screen, const FileError& error) { TellWrapped(screen, FailureLine(error)); }

std::string CopyNamedLine(const std::string& shown_copy) {
  return "A copy of the save as it was is in " + DisplayName(shown_copy) + ".";
}

std::string InProgressMessage(const std::string& shown_name) {
  return shown_name + " is being changed by another faithedit.";
}

// Exceptions not named here pass through to the caller. A declined change is returned without a
// notice.
Expected<void, ChangeFailure> RunChange(Screen& screen, const std::string& shown_name,
                                        const std::function<void()>& change) {
  try {
    change();
  } catch (const FileError& e) {
    ReportFileError(screen, e);
    // Every operation other than a read, a failed lock or sync included, is returned as Write. The
    // main menu goes back to the chooser on Read but stays on Write.
    return Unexpected{e.op() == FileError::Op::Read ? ChangeFailure::Read : ChangeFailure::Write};
  } catch (const FileChangedElsewhere& e) {
    TellChangedElsewhere(screen, e);
    return Unexpected{ChangeFailure::ChangedElsewhere};
  } catch (const ChangeDeclined&) {
    return Unexpected{ChangeFailure::Declined};
  } catch (const ChangeInProgress&) {
    Notice(screen, InProgressMessage(shown_name));
    return Unexpected{ChangeFailure::InProgress};
  }
  return {};
}

void TellChangedElsewhere(Screen& screen, const FileChangedElsewhere& changed) {
  if (!changed.while_writing) {
    Notice(screen, "The save file was changed by another program.");
    return;
  }
  const std::string copy = changed.copy.empty() ? "No copy of the save was made before the change."
                                                : "Its copy from before: " + DisplayName(changed.copy);
  Notice(screen, "The save file was changed by another program while faithedit wrote it.", copy);
}

void ReportFileError(Screen& screen, const FileError& error) {
  // A read changes nothing, and what an opening that cannot read its
  // journal leaves is the file as it found it.
  if (error.op() == FileError::Op::Read && error.effect() != FileError::Effect::Unchecked) {
    TellFailure(screen, error);
    return;
  }
  const auto [first, rest] = Wrapped(FailureLine(error));
  const std::string_view effect = EffectLine(error.effect());
  if (rest.empty()) {
    Notice(screen, first, effect);
    return;
  }
  // Three lines and the key prompt in the status area's three rows: the
  // prompt goes after the last line.
  ClearStatusArea(screen.grid());
  screen.Print(layout::kStatusTop, 1, first);
  screen.Print(layout::kStatusTop + 1, 1, rest);
  screen.Print(layout::kStatusTop + 2, 1, effect);
  // The text starts in column 1, so adding 3 leaves two blanks before the prompt: "The change was
  // undone." has 22 characters and puts it in column 25.
  PressAnyKey(screen, layout::kStatusTop + 2, static_cast<int>(effect.size()) + 3);
}

}  // namespace faithedit

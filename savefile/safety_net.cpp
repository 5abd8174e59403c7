#include "savefile/safety_net.h"

#include <algorithm>
#include <map>
#include <utility>

#include "savefile/backups.h"
#include "savefile/journal.h"
#include "savefile/platform.h"

namespace faithedit {
namespace {

// The whole journal file, or none when there is none. A journal that cannot
// be read is kept, and the opening fails with the reason: taken for one cut
// short, it would be deleted with the change it holds half made.
std::optional<std::vector<std::uint8_t>> ReadWhole(FileCalls& calls, const std::string& path) {
  const FileHandle fd = calls.Open(path, OpenMode::Read);
  if (fd == kNoFile) {
    // No folder, or a file where the folder should be, holds no journal.
    const int err = LastFileError();
    if (err == kErrorNotFound || err == kErrorNotFolder) return std::nullopt;
    throw FileError(FileError::Op::Read, err, FileError::Effect::NotChanged);
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const std::int64_t n = calls.Pread(fd, buffer, sizeof buffer, static_cast<std::int64_t>(bytes.size()));
    const int err = n < 0 ? LastFileError() : 0;
    if (n < 0 && err == kErrorInterrupted) continue;
    if (n < 0) {
      CloseFile(fd);
      throw FileError(FileError::Op::Read, err, FileError::Effect::NotChanged);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  CloseFile(fd);
  return bytes;
}

// What the change will overwrite, so that it can be put back: the old value
// of every byte it writes inside the file, and of the bytes a shorter length
// cuts off. Bytes it adds past the end go again with the old length.
JournalRecord RecordOf(SaveFile& file, const Change& change) {
  JournalRecord record;
  record.save_path = file.path();
  record.identity = file.Identity();
  record.old_length = file.FileLength();
  record.new_length = change.length().value_or(file.FileLength());
  for (const ByteWrite& w : change.writes())
    if (w.offset < record.old_length) record.old_bytes.push_back({w.offset, file.ReadByte(w.offset)});
  for (Offset o = record.new_length; o < record.old_length; ++o) record.old_bytes.push_back({o, file.ReadByte(o)});
  return record;
}

// Puts the old bytes back and the old length, and syncs. A byte the change
// wrote twice goes back to its value before the first write.
void PutBack(SaveFile& file, const JournalRecord& record) {
  std::map<Offset, std::uint8_t> old_values;
  for (const ByteWrite& w : record.old_bytes) old_values.emplace(w.offset, w.value);
  Change undo;
  for (const auto& [offset, value] : old_values) undo.Byte(offset, value);
  undo.SetLength(record.old_length);
  file.Write(undo);
  file.Sync();
}

}  // namespace

SafetyNet::SafetyNet(std::string backups_folder, std::string save_name, FileCalls& calls)
    : folder_(std::move(backups_folder)), save_name_(std::move(save_name)), calls_(calls) {}

std::string SafetyNet::JournalPath() const { return folder_ + kPathSeparator + save_name_ + ".journal"; }

SafetyNet::Recovery SafetyNet::Recover(SaveFile& file) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(calls_, JournalPath());
  if (!bytes) return Recovery::Nothing;
  const std::optional<JournalRecord> record = DecodeJournal(*bytes);
  // A journal that is not whole was being written when the program stopped,
  // before the first write to the save; one for another file, or for a file
  // whose length no change of it gives, is not this file's.
  // The path may be spelled another way from another folder; the identity
  // and the length tell the file. A change that makes the file longer may
  // have been cut short anywhere between the two lengths.
  const Offset length = file.FileLength();
  const bool ours = record && record->identity == file.Identity() &&
                    length >= std::min(record->old_length, record->new_length) &&
                    length <= std::max(record->old_length, record->new_length);
  if (ours) PutBack(file, *record);
  RemoveJournal(ours ? FileError::Effect::Undone : FileError::Effect::NotChanged);
  return ours ? Recovery::Undone : Recovery::Nothing;
}

void SafetyNet::Apply(SaveFile& file, const Change& change) {
  const bool journaled = EnsureBackup(file);
  JournalRecord record;
  if (journaled) {
    record = RecordOf(file, change);
    WriteJournal(record);
  }
  try {
    file.Write(change);
    file.Sync();
  } catch (const FileError& e) {
    if (!journaled) throw;
    try {
      PutBack(file, record);
    } catch (const FileError&) {
      // The journal stays: the next opening of the file puts it back.
      throw e.WithEffect(FileError::Effect::MayBePartial);
    }
    // Left behind, the journal only puts back the same bytes again.
    calls_.Unlink(JournalPath());
    throw e.WithEffect(FileError::Effect::Undone);
  }
  if (!journaled) return;
  try {
    RemoveJournal(FileError::Effect::MayBePartial);
  } catch (const FileError& e) {
    // A journal left behind would undo the finished change at the next
    // opening: undo it now, so that the user is told what that opening finds.
    try {
      PutBack(file, record);
    } catch (const FileError&) {
      throw e;
    }
    throw e.WithEffect(FileError::Effect::Undone);
  }
}

bool SafetyNet::EnsureBackup(SaveFile& file) {
  if (copied_) return true;
  try {
    MakeBackup(calls_, file, folder_, save_name_, clock());
    copied_ = true;
    return true;
  } catch (const FileError& e) {
    if (!save_without_backup(e.Reason())) throw ChangeDeclined();
    return false;
  }
}

void SafetyNet::WriteJournal(const JournalRecord& record) {
  const std::string path = JournalPath();
  const bool is_new = KindOf(path) == PathKind::Missing;
  WriteDurably(calls_, path, EncodeJournal(record));
  if (is_new) SyncFolder(calls_, folder_);
}

// Once the change is whole on disk its journal has done its work; were the
// removal lost, the next opening would only undo a finished change, which
// leaves the file whole as well.
void SafetyNet::RemoveJournal(FileError::Effect effect) {
  if (calls_.Unlink(JournalPath()) != 0 && LastFileError() != kErrorNotFound)
    throw FileError(FileError::Op::Write, LastFileError(), effect);
}

}  // namespace faithedit

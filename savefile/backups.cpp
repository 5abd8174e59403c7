#include "savefile/backups.h"

#include <algorithm>
#include <span>

#include "savefile/platform.h"

namespace faithedit {
namespace {

constexpr std::string_view kSuffix = ".bak";
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The copy a file name in the folder stands for, if faithedit named it as a
// copy of save_name.
std::optional<BackupCopy> ParseName(std::string_view file_name, std::string_view save_name) {
  if (file_name.size() < save_name.size() + 1 + kStampLength + kSuffix.size()) return std::nullopt;
  if (!file_name.starts_with(save_name) || file_name[save_name.size()] != '.' || !file_name.ends_with(kSuffix))
    return std::nullopt;
  std::string_view rest = file_name.substr(save_name.size() + 1);
  rest.remove_suffix(kSuffix.size());
  const std::string_view stamp = rest.substr(0, kStampLength);
  if (!AllDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !AllDigits(stamp.substr(9))) return std::nullopt;
  BackupCopy copy;
  copy.stamp = std::string(stamp);
  rest.remove_prefix(kStampLength);
  if (!rest.empty()) {
    if (rest[0] != '-' || !AllDigits(rest.substr(1)) || rest.size() > 6) return std::nullopt;
    copy.sequence = std::stoi(std::string(rest.substr(1)));
    if (copy.sequence < 2) return std::nullopt;
  }
  return copy;
}

std::string CopyName(std::string_view save_name, const std::string& stamp, int sequence) {
  std::string name = std::string(save_name) + "." + stamp;
  if (sequence > 1) name += "-" + std::to_string(sequence);
  return name + std::string(kSuffix);
}

class Descriptor {
 public:
  explicit Descriptor(FileHandle fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ != kNoFile) CloseFile(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  FileHandle get() const { return fd_; }

 private:
  FileHandle fd_;
};

void WriteAllAt(FileCalls& calls, FileHandle fd, std::span<const std::uint8_t> bytes, Offset at) {
  while (!bytes.empty()) {
    const std::int64_t n = calls.Pwrite(fd, bytes.data(), bytes.size(), at);
    const int err = n < 0 ? LastFileError() : kErrorIo;
    if (n < 0 && err == kErrorInterrupted) continue;
    if (n <= 0) throw FileError(FileError::Op::Write, err, FileError::Effect::NotChanged);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    at += n;
  }
}

void SyncOrThrow(FileCalls& calls, FileHandle fd) {
  while (calls.Fsync(fd) != 0) {
    const int err = LastFileError();
    if (err == kErrorInterrupted) continue;
    throw FileError(FileError::Op::Sync, err, FileError::Effect::NotChanged);
  }
}

void DropOldCopies(FileCalls& calls, const std::string& folder, std::string_view save_name) {
  const std::vector<BackupCopy> copies = ListBackups(folder, save_name);
  // Newest first: keep the first kBackupsKept and the very last one.
  for (std::size_t i = kBackupsKept; i + 1 < copies.size(); ++i) calls.Unlink(copies[i].path);
}

}  // namespace

void SyncFolder(FileCalls& calls, const std::string& folder) {
  const Descriptor dir(calls.Open(folder, OpenMode::Folder));
  if (dir.get() == kNoFile) throw FileError(FileError::Op::Sync, LastFileError(), FileError::Effect::NotChanged);
  SyncOrThrow(calls, dir.get());
}

void WriteDurably(FileCalls& calls, const std::string& path, std::span<const std::uint8_t> bytes) {
  const Descriptor fd(calls.Open(path, OpenMode::Replace));
  if (fd.get() == kNoFile) throw FileError(FileError::Op::Write, LastFileError(), FileError::Effect::NotChanged);
  WriteAllAt(calls, fd.get(), bytes, 0);
  SyncOrThrow(calls, fd.get());
}

std::string BackupCopy::TakenAt() const {
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) + ":" +
         stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

std::string BackupFolderOf(const std::string& save_folder) {
  std::string parent = save_folder;
  while (!parent.empty() && IsPathSeparator(parent.back())) parent.pop_back();
  const auto slash = std::find_if(parent.rbegin(), parent.rend(), IsPathSeparator);
  parent = slash == parent.rend() ? std::string(".")
                                  : parent.substr(0, static_cast<std::size_t>(parent.rend() - slash));
  if (!IsPathSeparator(parent.back())) parent += kPathSeparator;
  return parent + std::string(kBackupFolderName);
}

std::vector<BackupCopy> ListBackups(const std::string& folder, std::string_view save_name) {
  std::vector<BackupCopy> copies;
  for (const FolderEntry& entry : ListFolder(folder)) {
    std::optional<BackupCopy> copy = ParseName(entry.name, save_name);
    if (!copy) continue;
    copy->path = folder + kPathSeparator + entry.name;
    const std::optional<std::int64_t> size = OrdinaryFileSize(copy->path);
    if (!size) continue;
    copy->size = *size;
    copies.push_back(std::move(*copy));
  }
  std::sort(copies.begin(), copies.end(), [](const BackupCopy& a, const BackupCopy& b) {
    return a.stamp != b.stamp ? a.stamp > b.stamp : a.sequence > b.sequence;
  });
  return copies;
}

std::string BackupStamp(std::time_t at) {
  const std::tm local = LocalTime(at);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string MakeBackup(FileCalls& calls, SaveFile& file, const std::string& folder, std::string_view save_name,
                       std::time_t at) {
  if (calls.Mkdir(folder) != 0 && LastFileError() != kErrorExists)
    throw FileError(FileError::Op::Write, LastFileError(), FileError::Effect::NotChanged);
  const std::string stamp = BackupStamp(at);
  int sequence = 1;
  while (PathExists(folder + kPathSeparator + CopyName(save_name, stamp, sequence))) ++sequence;
  const std::string path = folder + kPathSeparator + CopyName(save_name, stamp, sequence);
  const std::string temporary = folder + kPathSeparator + "." + std::string(save_name) + ".copying";

  try {
    const Descriptor copy(calls.Open(temporary, OpenMode::Replace));
    if (copy.get() == kNoFile)
      throw FileError(FileError::Op::Write, LastFileError(), FileError::Effect::NotChanged);
    // Block by block through the read cache: the save is never held whole.
    for (Offset o = 0; o < file.FileLength();) {
      const std::span<const std::uint8_t> block = file.Bytes(o);
      WriteAllAt(calls, copy.get(), block, o);
      o += static_cast<Offset>(block.size());
    }
    SyncOrThrow(calls, copy.get());
  } catch (const FileError&) {
    // A copy cut short would keep the room a full disk lacks.
    calls.Unlink(temporary);
    throw;
  }
  if (calls.Rename(temporary, path) != 0) {
    const int err = LastFileError();
    calls.Unlink(temporary);
    throw FileError(FileError::Op::Write, err, FileError::Effect::NotChanged);
  }
  SyncFolder(calls, folder);
  DropOldCopies(calls, folder, save_name);
  return path;
}

}  // namespace faithedit

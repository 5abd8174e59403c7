#include "savefile/backups.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <span>

#include "savefile/platform.h"

namespace faithedit {
namespace {

constexpr std::string_view kSuffix = ".bak";
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
constexpr std::string_view kSaveGameName = "SAVEGAME";

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsStamp(std::string_view stamp) {
  return stamp.size() == kStampLength && AllDigits(stamp.substr(0, 8)) && stamp[8] == '-' &&
         AllDigits(stamp.substr(9));
}

// <number>.<stamp>Z
std::optional<BackupCopy> ParseNumbered(std::string_view rest) {
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot > 18 || !AllDigits(rest.substr(0, dot))) return std::nullopt;
  const std::string_view stamp = rest.substr(dot + 1);
  if (stamp.size() != kStampLength + 1 || stamp.back() != 'Z' || !IsStamp(stamp.substr(0, kStampLength)))
    return std::nullopt;
  BackupCopy copy;
  copy.number = std::stoull(std::string(rest.substr(0, dot)));
  copy.stamp = std::string(stamp.substr(0, kStampLength));
  return copy;
}

// <stamp>[-N], as an earlier faithedit named its copies.
std::optional<BackupCopy> ParseOlder(std::string_view rest) {
  if (rest.size() < kStampLength || !IsStamp(rest.substr(0, kStampLength))) return std::nullopt;
  BackupCopy copy;
  copy.stamp = std::string(rest.substr(0, kStampLength));
  rest.remove_prefix(kStampLength);
  if (!rest.empty()) {
    if (rest[0] != '-' || !AllDigits(rest.substr(1)) || rest.size() > 6) return std::nullopt;
    copy.sequence = std::stoi(std::string(rest.substr(1)));
    if (copy.sequence < 2) return std::nullopt;
  }
  return copy;
}

// The copy a file name in the folder stands for, if faithedit named it as a
// copy of save_name: its name as this system compares names (on Windows in
// any case), then the rest, which is ASCII.
std::optional<BackupCopy> ParseName(std::string_view file_name, std::string_view save_name) {
  if (!file_name.ends_with(kSuffix)) return std::nullopt;
  for (std::size_t dot = file_name.find('.'); dot != std::string_view::npos; dot = file_name.find('.', dot + 1)) {
    if (!SameFileName(file_name.substr(0, dot), save_name)) continue;
    std::string_view rest = file_name.substr(dot + 1);
    if (rest.size() < kSuffix.size()) return std::nullopt;
    rest.remove_suffix(kSuffix.size());
    std::optional<BackupCopy> copy = ParseNumbered(rest);
    if (!copy) copy = ParseOlder(rest);
    if (copy) copy->file_name = std::string(file_name);
    return copy;
  }
  return std::nullopt;
}

// Whether a was made before b.
bool Older(const BackupCopy& a, const BackupCopy& b) {
  if (a.number.has_value() != b.number.has_value()) return !a.number.has_value();
  if (a.number) return *a.number < *b.number;
  return a.stamp != b.stamp ? a.stamp < b.stamp : a.sequence < b.sequence;
}

std::chrono::sys_seconds UtcOfStamp(const std::string& stamp) {
  using namespace std::chrono;
  const auto number = [&stamp](std::size_t at, std::size_t length) { return std::stoi(stamp.substr(at, length)); };
  const sys_days day = year(number(0, 4)) / month(static_cast<unsigned>(number(4, 2))) /
                       std::chrono::day(static_cast<unsigned>(number(6, 2)));
  return day + hours(number(9, 2)) + minutes(number(11, 2)) + seconds(number(13, 2));
}

std::string Formatted(const std::tm& at, const char* format) {
  char text[32];
  std::strftime(text, sizeof text, format, &at);
  return text;
}

bool SameWithoutCase(std::string_view a, std::string_view b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
}

// Whether the folder called name in parent is the game's SAVEGAME: its name
// in any case, and where the parent holds more than one such name, the one
// the program takes for the game's (SAVEGAME itself, or else the first).
bool IsGameSaveFolder(const std::string& parent, const std::string& name) {
  if (!SameWithoutCase(name, kSaveGameName)) return false;
  std::vector<std::string> names;
  for (const FolderEntry& entry : ListFolder(parent))
    if (SameWithoutCase(entry.name, kSaveGameName)) names.push_back(entry.name);
  if (names.empty() || std::find(names.begin(), names.end(), kSaveGameName) != names.end())
    return name == kSaveGameName || names.empty();
  return name == *std::min_element(names.begin(), names.end());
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

std::string ParentOf(std::string folder) {
  while (folder.size() > 1 && IsPathSeparator(folder.back())) folder.pop_back();
  const auto slash = std::find_if(folder.rbegin(), folder.rend(), IsPathSeparator);
  if (slash == folder.rend()) return ".";
  const std::size_t at = static_cast<std::size_t>(folder.rend() - slash) - 1;
  std::string parent = folder.substr(0, at);
  // The root keeps its separator: "/", or "C:\" on Windows.
  if (parent.empty() || parent.back() == ':') parent += folder[at];
  return parent;
}

std::string NameOf(std::string folder) {
  while (!folder.empty() && IsPathSeparator(folder.back())) folder.pop_back();
  const auto slash = std::find_if(folder.rbegin(), folder.rend(), IsPathSeparator);
  return std::string(slash.base(), folder.end());
}

std::string Joined(const std::string& folder, std::string_view name) {
  const bool has_separator = !folder.empty() && IsPathSeparator(folder.back());
  return folder + (has_separator ? "" : std::string(1, kPathSeparator)) + std::string(name);
}

// 16 hex digits from the system's randomness: nobody can know the temporary
// name beforehand, to put a file or a link there that would stop the copy.
std::string UnguessableName() {
  std::random_device random;
  const std::uint64_t number = (static_cast<std::uint64_t>(random()) << 32) | random();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(number));
  return text;
}

}  // namespace

FileWriter::FileWriter(FileCalls& calls, const std::string& path)
    : calls_(calls), fd_(calls.Open(path, OpenMode::CreateNew)) {
  if (fd_ == kNoFile) throw FileError(FileError::Op::Write, LastFileError(), FileError::Effect::NotChanged);
}

FileWriter::~FileWriter() { CloseFile(fd_); }

void FileWriter::Put(std::span<const std::uint8_t> bytes) {
  WriteAllAt(calls_, fd_, bytes, at_);
  at_ += static_cast<Offset>(bytes.size());
}

void FileWriter::Sync() { SyncOrThrow(calls_, fd_); }

void SyncFolder(FileCalls& calls, const std::string& folder) {
  const Descriptor dir(calls.Open(folder, OpenMode::Folder));
  if (dir.get() == kNoFile) throw FileError(FileError::Op::Sync, LastFileError(), FileError::Effect::NotChanged);
  SyncOrThrow(calls, dir.get());
}

std::string BackupCopy::TakenAt() const {
  if (!number)
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) +
           ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
  const std::time_t at = std::chrono::system_clock::to_time_t(UtcOfStamp(stamp));
  return Formatted(LocalTime(at), "%Y-%m-%d %H:%M:%S");
}

BackupPlace BackupPlaceOf(const std::string& real_save_folder) {
  const std::string parent = ParentOf(real_save_folder);
  const std::string name = NameOf(real_save_folder);
  const std::string beside = Joined(parent, kBackupFolderName);
  if (IsGameSaveFolder(parent, name)) return {beside, std::string(kBackupFolderName)};
  return {Joined(beside, name), std::string(kBackupFolderName) + kPathSeparator + name};
}

SaveHome HomeOf(const std::string& save_path) {
  const std::string real = RealPath(save_path).value_or(save_path);
  const std::string name = NameOf(real);
  return {BackupPlaceOf(ParentOf(real)), name};
}

std::vector<BackupCopy> ListBackups(const std::string& folder, std::string_view save_name) {
  std::vector<BackupCopy> copies;
  for (const FolderEntry& entry : ListFolder(folder)) {
    std::optional<BackupCopy> copy = ParseName(entry.name, save_name);
    if (!copy) continue;
    copy->path = Joined(folder, entry.name);
    const std::optional<std::int64_t> size = OrdinaryFileSize(copy->path);
    if (!size) continue;
    copy->size = *size;
    copies.push_back(std::move(*copy));
  }
  std::sort(copies.begin(), copies.end(), [](const BackupCopy& a, const BackupCopy& b) { return Older(b, a); });
  return copies;
}

std::string BackupStamp(std::time_t at) {
  using namespace std::chrono;
  const sys_seconds utc = time_point_cast<seconds>(system_clock::from_time_t(at));
  const sys_days day = floor<days>(utc);
  const year_month_day date(day);
  const hh_mm_ss time(utc - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

void EnsureFolder(FileCalls& calls, const std::string& folder) {
  if (calls.Mkdir(folder) == 0) {
    SyncFolder(calls, ParentOf(folder));
    return;
  }
  if (LastFileError() != kErrorExists) throw FileError(FileError::Op::Write, LastFileError(), FileError::Effect::NotChanged);
}

std::string MakeBackup(FileCalls& calls, SaveFile& file, const std::string& folder, std::string_view save_name,
                       std::time_t at) {
  const std::vector<BackupCopy> copies = ListBackups(folder, save_name);
  std::uint64_t number = 1;
  for (const BackupCopy& copy : copies)
    if (copy.number) number = std::max(number, *copy.number + 1);
  char number_text[24];
  std::snprintf(number_text, sizeof number_text, "%06llu", static_cast<unsigned long long>(number));
  const std::string path =
      Joined(folder, std::string(save_name) + "." + number_text + "." + BackupStamp(at) + "Z" + std::string(kSuffix));
  const std::string temporary = Joined(folder, "." + std::string(save_name) + "." + std::to_string(ProcessId()) +
                                                   "." + UnguessableName() + ".copying");
  try {
    FileWriter copy(calls, temporary);
    // Block by block through the read cache: the save is never held whole.
    for (Offset o = 0; o < file.FileLength();) {
      const std::span<const std::uint8_t> block = file.Bytes(o);
      copy.Put(block);
      o += static_cast<Offset>(block.size());
    }
    copy.Sync();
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
  return path;
}

std::vector<CopyNotDeleted> PruneBackups(FileCalls& calls, const std::string& folder, std::string_view save_name,
                                         const std::string& keep_path) {
  const std::vector<BackupCopy> copies = ListBackups(folder, save_name);
  std::vector<CopyNotDeleted> failures;
  // Newest first: keep the first kBackupsKept and the very last one.
  for (std::size_t i = kBackupsKept; i + 1 < copies.size(); ++i) {
    if (SameFileName(copies[i].path, keep_path)) continue;
    if (calls.Unlink(copies[i].path) != 0 && LastFileError() != kErrorNotFound)
      failures.push_back({copies[i].file_name, LastFileError()});
  }
  return failures;
}

}  // namespace faithedit

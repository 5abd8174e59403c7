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
constexpr std::string_view kBeforeRestore = ".before-restore";
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
// What follows the year: MMDD-HHMMSS, of which -HHMMSS is the time of day.
constexpr std::size_t kAfterYearLength = 11;
constexpr std::size_t kTimeOfDayLength = 7;
constexpr std::string_view kSaveGameName = "SAVEGAME";

// The Gregorian calendar, weekdays and all, repeats every 400 years. A clock
// can be set far beyond the years of std::chrono (to 32767) and of Windows'
// local time (to 3000): a year from 2400 on is asked about as the year at its
// place in the cycle from 2000 to 2399.
constexpr int kCycleYears = 400;
constexpr std::int64_t kCycleDays = 146097;
constexpr int kNearCycleStart = 2000;
constexpr std::string_view kFirstFarYear = "2400";

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// YYYYMMDD-HHMMSS, where a clock past the year 9999 gives more year digits.
bool IsStamp(std::string_view stamp) {
  if (stamp.size() < kStampLength) return false;
  const std::size_t dash = stamp.size() - kTimeOfDayLength;
  return AllDigits(stamp.substr(0, dash)) && stamp[dash] == '-' && AllDigits(stamp.substr(dash + 1));
}

// <number>.<stamp>Z, or <number>.<stamp>Z.before-restore
std::optional<BackupCopy> ParseNumbered(std::string_view rest) {
  const bool before_restore = rest.ends_with(kBeforeRestore);
  if (before_restore) rest.remove_suffix(kBeforeRestore.size());
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot > 18 || !AllDigits(rest.substr(0, dot))) return std::nullopt;
  std::string_view stamp = rest.substr(dot + 1);
  if (!stamp.ends_with('Z')) return std::nullopt;
  stamp.remove_suffix(1);
  if (!IsStamp(stamp)) return std::nullopt;
  BackupCopy copy;
  copy.number = std::stoull(std::string(rest.substr(0, dot)));
  copy.stamp = std::string(stamp);
  copy.before_restore = before_restore;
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

// Whether a stamp's year, of four digits or more, is asked about as itself.
bool IsNearYear(std::string_view year) { return year.size() == kFirstFarYear.size() && year < kFirstFarYear; }

// The year at a far year's place in the cycle from 2000.
int NearCycleYear(std::string_view year) {
  int in_cycle = 0;
  for (const char digit : year) in_cycle = (in_cycle * 10 + (digit - '0')) % kCycleYears;
  return kNearCycleStart + in_cycle;
}

// A far year plus step (-1, 0 or 1), with no more leading zeros than four
// digits need.
std::string YearPlus(std::string year, int step) {
  if (step != 0) {
    const char last = step > 0 ? '9' : '0';
    std::size_t at = year.size();
    while (at > 0 && year[at - 1] == last) year[--at] = step > 0 ? '0' : '9';
    if (at == 0)
      year.insert(year.begin(), '1');
    else
      year[at - 1] = static_cast<char>(year[at - 1] + step);
  }
  const std::size_t zeros = std::min(year.find_first_not_of('0'), year.size() - kFirstFarYear.size());
  return year.substr(zeros);
}

// The time given by a stamp's MMDD-HHMMSS in year, in UTC.
std::time_t UtcIn(int in_year, std::string_view after_year) {
  using namespace std::chrono;
  const auto number = [after_year](std::size_t at) { return std::stoi(std::string(after_year.substr(at, 2))); };
  const sys_days date =
      year(in_year) / month(static_cast<unsigned>(number(0))) / day(static_cast<unsigned>(number(2)));
  return (date + hours(number(5)) + minutes(number(7)) + seconds(number(9))).time_since_epoch().count();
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

void WriteAllAt(FileCalls& calls, FileHandle fd, std::span<const std::uint8_t> bytes, Offset at) {
  while (!bytes.empty()) {
    const std::int64_t n = calls.Pwrite(fd, bytes.data(), bytes.size(), at);
    const int err = n < 0 ? LastFileError() : kErrorIo;
    if (n < 0 && err == kErrorInterrupted) continue;
    if (n <= 0) throw FileError(FileError::Op::Write, err, FileError::Effect::NotChanged);
    bytes = bytes.subspan(AsSize(n));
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
  const std::size_t at = folder.rend() - slash - 1;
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
  const HeldFile dir(calls.Open(folder, OpenMode::Folder));
  if (dir.get() == kNoFile) throw FileError(FileError::Op::Sync, LastFileError(), FileError::Effect::NotChanged);
  SyncOrThrow(calls, dir.get());
}

std::string BackupCopy::TakenAt() const {
  if (!number)
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) +
           ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
  const std::string_view year = std::string_view(stamp).substr(0, stamp.size() - kAfterYearLength);
  const bool near = IsNearYear(year);
  const int asked_year = near ? std::stoi(std::string(year)) : NearCycleYear(year);
  const std::tm local = LocalTime(UtcIn(asked_year, std::string_view(stamp).substr(year.size())));
  const int local_year = local.tm_year + 1900;
  // The local time may fall in the year before or after the stamp's.
  const std::string shown_year =
      near ? std::to_string(local_year) : YearPlus(std::string(year), local_year - asked_year);
  char rest[64];  // room for any int the compiler cannot rule out
  std::snprintf(rest, sizeof rest, "-%02d-%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec);
  return shown_year + rest;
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

CopyMark MarkOf(const std::vector<BackupCopy>& copies, std::size_t copy) {
  if (copy + 1 == copies.size()) return CopyMark::Original;
  return copies[copy].before_restore ? CopyMark::BeforeRestore : CopyMark::None;
}

std::string_view MarkWords(CopyMark mark) {
  switch (mark) {
    case CopyMark::Original: return "original";
    case CopyMark::BeforeRestore: return "before restore";
    case CopyMark::None: break;
  }
  return "";
}

std::string MarkText(CopyMark mark) {
  return mark == CopyMark::None ? "" : "(" + std::string(MarkWords(mark)) + ")";
}

std::string BackupStamp(std::time_t at) {
  using namespace std::chrono;
  const days since_epoch = floor<days>(seconds(at));
  // Whole cycles of 400 years are set aside, for the years std::chrono lacks.
  using Cycles = duration<std::int64_t, std::ratio<kCycleDays * 86400>>;
  const Cycles cycles = floor<Cycles>(since_epoch);
  const year_month_day date(sys_days(since_epoch - cycles));
  const hh_mm_ss time(seconds(at) - since_epoch);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld%02u%02u-%02d%02d%02d",
                static_cast<long long>(static_cast<int>(date.year()) + cycles.count() * kCycleYears),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

void EnsureFolder(FileCalls& calls, const std::string& folder) {
  if (calls.Mkdir(folder) != 0) {
    const int err = LastFileError();
    if (err == kErrorExists) return;
    const std::string parent = ParentOf(folder);
    // A missing folder on the way is told as a path not found on Windows.
    if ((err != kErrorNotFound && err != kErrorNotFolder) || parent == folder)
      throw FileError(FileError::Subject::BackupsFolder, folder, FileError::Op::Make, err,
                      FileError::Effect::NotChanged);
    EnsureFolder(calls, parent);
    if (calls.Mkdir(folder) != 0 && LastFileError() != kErrorExists)
      throw FileError(FileError::Subject::BackupsFolder, folder, FileError::Op::Make, LastFileError(),
                      FileError::Effect::NotChanged);
  }
  try {
    SyncFolder(calls, ParentOf(folder));
  } catch (const FileError& e) {
    throw FileError(FileError::Subject::BackupsFolder, folder, FileError::Op::Sync, e.error(),
                    FileError::Effect::NotChanged);
  }
}

MadeCopy MakeBackup(FileCalls& calls, SaveFile& file, const std::string& folder, std::string_view save_name,
                    std::time_t at, const ChangePlan* plan, CopyBefore before) {
  const std::vector<BackupCopy> copies = ListBackups(folder, save_name);
  std::uint64_t number = 1;
  for (const BackupCopy& copy : copies)
    if (copy.number) number = std::max(number, *copy.number + 1);
  char number_text[24];
  std::snprintf(number_text, sizeof number_text, "%06llu", static_cast<unsigned long long>(number));
  const std::string path = Joined(folder, std::string(save_name) + "." + number_text + "." + BackupStamp(at) + "Z" +
                                               std::string(before == CopyBefore::Restore ? kBeforeRestore : "") +
                                               std::string(kSuffix));
  const std::string temporary = Joined(folder, "." + std::string(save_name) + "." + std::to_string(ProcessId()) +
                                                   "." + UnguessableName() + ".copying");
  // The copy is of the file as last seen, read afresh.
  file.BeginChange();
  const ChangePlan unchanged{file.FileLength(), file.FileLength(), {}};
  RestHasher copied(plan ? *plan : unchanged);
  bool made = false;
  try {
    FileWriter copy(calls, temporary);
    made = true;
    // Block by block through the read cache: the save is never held whole.
    for (Offset o = 0; o < file.FileLength();) {
      const std::span<const std::uint8_t> block = file.Bytes(o);
      if (block.empty()) break;
      copy.Put(block);
      copied.Add(o, block);
      o += static_cast<Offset>(block.size());
    }
    copy.Sync();
  } catch (const FileError&) {
    // A copy cut short would keep the room a full disk lacks.
    if (made) calls.Unlink(temporary);
    throw;
  }
  // A save written while it was copied would leave a copy of neither; one
  // written since the change was planned, a copy of what it did not plan on.
  if (!file.Unchanged() || !copied.OldBytesHeld()) {
    calls.Unlink(temporary);
    throw FileChangedElsewhere();
  }
  if (calls.Rename(temporary, path) != 0) {
    const int err = LastFileError();
    calls.Unlink(temporary);
    throw FileError(FileError::Op::Write, err, FileError::Effect::NotChanged);
  }
  SyncFolder(calls, folder);
  return {path, copied.Digest()};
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

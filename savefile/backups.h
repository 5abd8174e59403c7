#pragma once
// The copies faithedit keeps of a save before it first changes it: in the
// folder faithedit-backups beside the SAVEGAME folder, so that neither the
// chooser nor the game lists them, named <save name>.<YYYYMMDD-HHMMSS>.bak
// (with -2, -3 and so on when the second is taken).
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "savefile/offset.h"
#include "savefile/save_file.h"

namespace faithedit {

inline constexpr std::string_view kBackupFolderName = "faithedit-backups";
// The newest copies kept of each save name; the oldest is kept as well, as
// the state before faithedit ever changed the file.
inline constexpr int kBackupsKept = 20;

struct BackupCopy {
  std::string path;
  std::string stamp;  // YYYYMMDD-HHMMSS, local time
  int sequence = 1;   // 1, or the N of a -N name
  Offset size = 0;

  // "YYYY-MM-DD HH:MM:SS", as the user is shown it.
  std::string TakenAt() const;
};

// The backups folder of the saves in save_folder: beside it.
std::string BackupFolderOf(const std::string& save_folder);
// The copies of save_name in folder, newest first; none when the folder is
// missing. Files that faithedit did not name are not copies.
std::vector<BackupCopy> ListBackups(const std::string& folder, std::string_view save_name);
// The name part of a copy's file name for the local time at.
std::string BackupStamp(std::time_t at);

// Copies the whole of file into folder, made first, as a copy of save_name
// taken at, durably: written to a temporary name, synced, renamed, and the
// folder synced. Then drops the copies beyond the kept ones. Returns the
// copy's path; throws FileError with the system's reason.
std::string MakeBackup(FileCalls& calls, SaveFile& file, const std::string& folder, std::string_view save_name,
                       std::time_t at);

// A file written whole and synced, created or replaced; and a folder synced,
// so that a name made or changed in it lasts. Both throw FileError.
void WriteDurably(FileCalls& calls, const std::string& path, std::span<const std::uint8_t> bytes);
void SyncFolder(FileCalls& calls, const std::string& folder);

}  // namespace faithedit

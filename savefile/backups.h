#pragma once
// The copies faithedit keeps of a save before it first changes it, in the
// folder faithedit-backups beside the save's folder, so that neither the
// chooser nor the game lists them. A copy is named
// <save name>.<number>.<YYYYMMDD-HHMMSS>Z.bak: the number orders the copies
// of a save, whatever the clock or the time zone did between them, and the
// time, in UTC, is only shown; a clock past the year 9999 gives the year
// more digits. The copy made right before a restore of the save from another
// copy ends in Z.before-restore.bak instead, so that its name says so with
// no file beside it to keep in step. Copies of an earlier faithedit, named
// <save name>.<YYYYMMDD-HHMMSS>[-N].bak in local time, are older than every
// numbered one.
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "savefile/hash.h"
#include "savefile/offset.h"
#include "savefile/save_file.h"

namespace faithedit {

inline constexpr std::string_view kBackupFolderName = "faithedit-backups";
// The newest copies kept of each save; the oldest is kept as well, as the
// state before faithedit ever changed the file.
inline constexpr int kBackupsKept = 20;

struct BackupCopy {
  std::string path;
  std::string file_name;
  std::optional<std::uint64_t> number;  // none for a copy of an earlier faithedit
  std::string stamp;                    // YYYYMMDD-HHMMSS: UTC when numbered, else local time
  int sequence = 1;                     // of an earlier faithedit's copy: 1, or the N of a -N name
  Offset size = 0;
  bool before_restore = false;  // made right before a restore of the save

  // "YYYY-MM-DD HH:MM:SS" in local time, as the user is shown it; the year
  // of a numbered copy has as many digits as it needs.
  std::string TakenAt() const;
};

// Where the copies, the journal and the lock of the saves of a folder live,
// and that place as the user is shown it (from faithedit-backups on).
struct BackupPlace {
  std::string folder;
  std::string shown;
};
// For the real path of a save folder (no link in it): the game's SAVEGAME
// folder keeps them in faithedit-backups beside it; any other folder in a
// folder of its own name inside the faithedit-backups beside it, so that two
// saves of one name in two folders never share them.
BackupPlace BackupPlaceOf(const std::string& real_save_folder);
// Where the safety net of the save at path keeps its files, and the save's
// own name there: both of the real file, links followed.
struct SaveHome {
  BackupPlace place;
  std::string name;
};
SaveHome HomeOf(const std::string& save_path);
// The copies of save_name in folder, newest first; none when the folder is
// missing. Files that faithedit did not name are not copies, nor are links.
std::vector<BackupCopy> ListBackups(const std::string& folder, std::string_view save_name);

// What marks a copy of a list as ListBackups gives it: the oldest, kept
// through every pruning, holds the save as it was before faithedit first
// changed it. The words that tell a mark, "original" and "before restore",
// and the same in parentheses as a list shows them beside a copy; both
// empty for none.
enum class CopyMark { None, Original, BeforeRestore };
CopyMark MarkOf(const std::vector<BackupCopy>& copies, std::size_t copy);
std::string_view MarkWords(CopyMark mark);
std::string MarkText(CopyMark mark);
// The name part of a copy's file name after its number, for the time at.
std::string BackupStamp(std::time_t at);

// Makes folder when it is missing, and every missing folder above it,
// durably: each synced in its parent. A folder that cannot be made or
// synced is named, as the backups folder, in the FileError thrown.
void EnsureFolder(FileCalls& calls, const std::string& folder);

struct MadeCopy {
  std::string path;
  Digest128 rest_hash;  // of the bytes copied that the plan leaves as they are
};
// Copies the whole of file into folder, which must exist, as the next copy of
// save_name, taken at, durably: written to a temporary name of this process
// that nobody can guess, synced, renamed, and the folder synced. Whoever
// calls it holds the save's lock, so that the number is its own. Throws
// FileError with the system's reason, and FileChangedElsewhere, with no copy
// left, when the file is not as last seen before or after the copy.
//
// Made for plan, a change planned on the file as last seen, its one pass
// over the file also takes the hash of every byte the plan leaves as it is,
// and the copy is kept only when the bytes it copied in the plan's runs are
// the ones the plan replaces; without one, the hash is of the whole file.
// A copy made before a restore is named as one.
enum class CopyBefore { Change, Restore };
MadeCopy MakeBackup(FileCalls& calls, SaveFile& file, const std::string& folder, std::string_view save_name,
                    std::time_t at, const ChangePlan* plan = nullptr, CopyBefore before = CopyBefore::Change);

struct CopyNotDeleted {
  std::string file_name;
  int error = 0;
};
// Deletes the copies of save_name beyond the newest kept ones, but never the
// oldest nor the one at keep_path, in any spelling the system takes for it.
// Returns those that could not be deleted.
std::vector<CopyNotDeleted> PruneBackups(FileCalls& calls, const std::string& folder, std::string_view save_name,
                                         const std::string& keep_path);

// A file made where nothing is (whoever replaces one deletes it first),
// written piece by piece from its start, then synced; and a folder synced, so
// that a name made, changed or deleted in it lasts. Both throw FileError.
class FileWriter {
 public:
  FileWriter(FileCalls& calls, const std::string& path);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  void Put(std::span<const std::uint8_t> bytes);
  void Sync();

 private:
  FileCalls& calls_;
  FileHandle fd_;
  Offset at_ = 0;
};
void SyncFolder(FileCalls& calls, const std::string& folder);

}  // namespace faithedit

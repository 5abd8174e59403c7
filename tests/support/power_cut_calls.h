#pragma once
// A disk that keeps only what was made durable, for the tests that cut the
// power in the middle of a change. Every call goes through to the real file
// system, but the model notes what a power cut would take back, and
// Reconstruct then leaves the files as such a disk holds them after one. As
// POSIX promises and no more: a file's bytes last once that file is synced,
// and a name made, renamed or deleted in a folder once that folder is synced;
// a file made and never synced holds nothing, and a folder made lasts, with
// all in it, only once the folder it was made in is synced. Bytes not synced
// are lost; or, as the system may have written some of them back on its own,
// the first half of those written since the last sync are on the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "savefile/platform.h"
#include "support/savefile_support.h"

namespace faithedit::testing {

// The whole file in one read: the model reads the save at every run, and a
// byte at a time costs seconds under wine.
inline std::vector<std::uint8_t> WholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Made or emptied and written; an empty file too, which the model leaves
// often (a lock, a file never synced).
inline void PutFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!bytes.empty())
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  EXPECT_TRUE(out) << "cannot write " << path;
}

// Thrown out of the call at which the power goes, before the call is made.
struct PowerCut {};

// What a power cut leaves of the writes to a file since its last sync. Half
// of them, in the order made, one write alone cut in the middle: a disk that
// holds the save in part and nothing of a journal not synced is what a
// missing sync of the journal costs.
enum class Unsynced { kLost, kHalfWritten };

class PowerCutCalls : public FileCalls {
 public:
  // Paths are shown from root on. The files in outside are opened by other
  // means than these calls (the save, which SaveFile::Open opens itself), so
  // that the model meets them by their handles alone.
  PowerCutCalls(std::string root, std::vector<std::string> outside)
      : root_(Normal(root)), outside_(std::move(outside)) {}

  // The call, counted from 1 over every kind, at which the power goes; 0 for
  // none.
  void CutAt(int call) { cut_at_ = call; }
  int made() const { return static_cast<int>(log_.size()); }
  bool cut() const { return cut_; }
  // What the call numbered call did, as "fsync of folder faithedit-backups".
  std::string Described(int call) const {
    return call >= 1 && call <= made() ? log_[static_cast<std::size_t>(call - 1)] : "no call";
  }

  // Whether a power cut that keeps half the writes since the last syncs
  // leaves other bytes than one that loses them all.
  bool HalfWrittenDiffers() const {
    return std::any_of(files_.begin(), files_.end(), [](const File& f) {
      return !f.unsynced.empty() && OnDisk(f, Unsynced::kHalfWritten) != f.durable;
    });
  }

  // Leaves every file and folder the calls touched as the disk durably holds
  // it: as it stood before the first call that touched it, or as its last
  // sync left it, with what unsynced says of the writes since. Files the
  // calls never touched are as they are.
  void Reconstruct(Unsynced unsynced = Unsynced::kLost) {
    // The power takes every handle with it. One left open by the code the
    // cut was thrown through would keep a file from being deleted or
    // replaced on Windows.
    for (const auto& [handle, identity] : opened_) {
      const std::optional<FileState> state = StateOf(handle);
      if (state && IdentityOf(*state) == identity) CloseFile(handle);
    }
    opened_.clear();
    std::map<std::string, std::optional<Entry>> kept;
    for (const auto& [path, name] : names_) kept[path] = AncestorsLast(path) ? name.durable : std::nullopt;
    // A parent sorts before what is in it: deepest first, what does not last
    // goes; then parents first, what lasts is put back.
    std::error_code ec;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
      const std::optional<Entry>& now = names_.at(it->first).current;
      if (now && (!it->second || it->second->folder != now->folder)) std::filesystem::remove_all(it->first, ec);
    }
    for (const auto& [path, entry] : kept) {
      if (!entry) continue;
      if (entry->folder) {
        std::filesystem::create_directory(path, ec);
        continue;
      }
      const File& file = files_.at(static_cast<std::size_t>(entry->file));
      std::vector<std::uint8_t> bytes = OnDisk(file, unsynced);
      // What the disk holds already need not be written again.
      const std::optional<Entry>& now = names_.at(path).current;
      if (now && !now->folder && now->file == entry->file && bytes == file.bytes) continue;
      PutFile(path, bytes);
    }
    names_.clear();
  }

  // Where the model's sight of the disk differs from the disk: empty when the
  // model saw every change the calls made.
  std::string Mismatch() const {
    for (const auto& [path, name] : names_) {
      const PathKind kind = KindOf(path);
      if (!name.current) {
        if (kind != PathKind::Missing) return Shown(path) + " is there, and the model has it gone";
        continue;
      }
      if (name.current->folder) {
        if (kind != PathKind::Folder) return Shown(path) + " is no folder, and the model has it one";
        continue;
      }
      const File& file = files_.at(static_cast<std::size_t>(name.current->file));
      const std::optional<FileState> state = StateAt(path);
      if (kind != PathKind::OrdinaryFile || !state || IdentityOf(*state) != file.identity)
        return Shown(path) + " is another file than the model's";
      if (file.bytes != WholeFile(path)) return Shown(path) + " holds other bytes than the model's";
    }
    return {};
  }

  FileHandle Open(const std::string& path, OpenMode mode) override {
    Count(std::string(mode == OpenMode::Read ? "open to read" : mode == OpenMode::Folder ? "open folder" : "create") +
          " of " + Shown(path));
    if (mode != OpenMode::CreateNew) {
      const FileHandle fd = FileCalls::Open(path, mode);
      const std::optional<FileState> state = fd == kNoFile ? std::nullopt : StateOf(fd);
      if (!state) return fd;
      opened_.push_back({fd, IdentityOf(*state)});
      if (mode == OpenMode::Folder) folders_[IdentityOf(*state)] = Normal(path);
      return fd;
    }
    Name& name = Track(path);
    const FileHandle fd = FileCalls::Open(path, mode);
    if (fd == kNoFile) return fd;
    const Identity identity = IdentityOf(*StateOf(fd));
    opened_.push_back({fd, identity});
    name.current = Entry{false, Made(identity, path)};
    return fd;
  }

  std::int64_t Pread(FileHandle file, void* buf, std::size_t count, std::int64_t offset) override {
    Count("pread of " + NameOf(file));
    return FileCalls::Pread(file, buf, count, offset);
  }

  std::int64_t Pwrite(FileHandle file, const void* buf, std::size_t count, std::int64_t offset) override {
    const int id = IdOf(file);
    Count("pwrite of " + NameOf(id));
    const std::int64_t n = FileCalls::Pwrite(file, buf, count, offset);
    if (n > 0 && id != kUnknown) {
      const auto* from = static_cast<const std::uint8_t*>(buf);
      Write write{offset, {from, from + n}, std::nullopt};
      Apply(write, files_[id].bytes);
      files_[id].unsynced.push_back(std::move(write));
    }
    return n;
  }

  // The model is the disk: what the real one would keep after a power loss
  // is never asked of it, so a sync need not wait for it.
  int Fsync(FileHandle file) override {
    const std::optional<FileState> state = StateOf(file);
    const auto folder = state ? folders_.find(IdentityOf(*state)) : folders_.end();
    if (folder != folders_.end()) {
      Count("fsync of folder " + Shown(folder->second));
      for (auto& [path, name] : names_)
        if (ParentOf(path) == folder->second) name.durable = name.current;
      return 0;
    }
    const int id = IdOf(file);
    Count("fsync of " + NameOf(id));
    if (id == kUnknown) {
      SetLastFileError(kErrorBadHandle);
      return -1;
    }
    files_[id].durable = files_[id].bytes;
    files_[id].unsynced.clear();
    return 0;
  }

  int Ftruncate(FileHandle file, std::int64_t length) override {
    const int id = IdOf(file);
    Count("ftruncate of " + NameOf(id) + " to " + std::to_string(length));
    const int result = FileCalls::Ftruncate(file, length);
    if (result == 0 && id != kUnknown) {
      const Write cut{0, {}, length};
      Apply(cut, files_[id].bytes);
      files_[id].unsynced.push_back(cut);
    }
    return result;
  }

  // Room set aside holds no byte: the power takes nothing of it back.
  int Reserve(FileHandle file, std::int64_t length) override {
    Count("reserve of " + NameOf(file) + " to " + std::to_string(length));
    return FileCalls::Reserve(file, length);
  }

  int Rename(const std::string& from, const std::string& to) override {
    Count("rename of " + Shown(from) + " to " + Shown(to));
    Name& source = Track(from);
    Name& target = Track(to);
    const int result = FileCalls::Rename(from, to);
    if (result != 0) return result;
    target.current = std::exchange(source.current, std::nullopt);
    if (target.current && !target.current->folder) files_[target.current->file].name = Shown(to);
    return result;
  }

  int Unlink(const std::string& path) override {
    Count("unlink of " + Shown(path));
    Name& name = Track(path);
    const int result = FileCalls::Unlink(path);
    if (result == 0) name.current.reset();
    return result;
  }

  int Mkdir(const std::string& path) override {
    Count("mkdir of " + Shown(path));
    Name& name = Track(path);
    const int result = FileCalls::Mkdir(path);
    if (result == 0) name.current = Entry{true, kUnknown};
    return result;
  }

  FileHandle Lock(const std::string& path) override {
    Count("lock of " + Shown(path));
    Name& name = Track(path);
    const FileHandle fd = FileCalls::Lock(path);
    const int err = LastFileError();
    if (fd != kNoFile) {
      const Identity identity = IdentityOf(*StateOf(fd));
      opened_.push_back({fd, identity});
      if (!name.current) name.current = Entry{false, Made(identity, path)};
    } else if (!name.current) {
      // A lock refused may still have made its file.
      if (const std::optional<FileState> now = StateAt(path)) name.current = Entry{false, Made(IdentityOf(*now), path)};
    }
    SetLastFileError(err);
    return fd;
  }

 private:
  using Identity = std::pair<std::uint64_t, std::uint64_t>;  // device, inode
  static constexpr int kUnknown = -1;
  // What a name stands for: a folder, or one file of files_.
  struct Entry {
    bool folder = false;
    int file = kUnknown;
  };
  // What a path the calls touched names on the disk now, and what it names
  // durably: before the run, or as its folder's last sync left it.
  struct Name {
    std::optional<Entry> current;
    std::optional<Entry> durable;
  };
  // Bytes written at an offset, or a new length.
  struct Write {
    std::int64_t offset = 0;
    std::vector<std::uint8_t> bytes;
    std::optional<std::int64_t> length;
  };
  struct File {
    Identity identity;
    std::vector<std::uint8_t> bytes;    // as the calls left it
    std::vector<std::uint8_t> durable;  // as its last sync left it
    std::string name;                   // where it was last seen, as shown
    std::vector<Write> unsynced;        // since that sync, in order
  };

  static Identity IdentityOf(const FileState& state) { return {state.device, state.inode}; }

  static void Apply(const Write& write, std::vector<std::uint8_t>& bytes) {
    if (write.length) {
      bytes.resize(static_cast<std::size_t>(*write.length), 0);
      return;
    }
    const auto end = static_cast<std::size_t>(write.offset) + write.bytes.size();
    if (bytes.size() < end) bytes.resize(end, 0);
    std::copy(write.bytes.begin(), write.bytes.end(), bytes.begin() + write.offset);
  }

  static std::vector<std::uint8_t> OnDisk(const File& file, Unsynced unsynced) {
    std::vector<std::uint8_t> bytes = file.durable;
    if (unsynced == Unsynced::kLost) return bytes;
    const std::size_t half = file.unsynced.size() / 2;
    for (std::size_t i = 0; i < half; ++i) Apply(file.unsynced[i], bytes);
    if (half < file.unsynced.size() && !file.unsynced[half].length && file.unsynced[half].bytes.size() > 1) {
      Write part = file.unsynced[half];
      part.bytes.resize(part.bytes.size() / 2);
      Apply(part, bytes);
    }
    return bytes;
  }

  // One spelling per path, so that a folder synced is found as the parent
  // of the names in it.
  static std::string Normal(const std::string& path) {
    std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal.make_preferred().string();
  }
  static std::string ParentOf(const std::string& normal) {
    return std::filesystem::path(normal).parent_path().string();
  }

  std::string Shown(const std::string& path) const {
    const std::string normal = Normal(path);
    if (normal.size() > root_.size() && normal.starts_with(root_) && IsPathSeparator(normal[root_.size()]))
      return normal.substr(root_.size() + 1);
    return normal;
  }

  void Count(const std::string& call) {
    if (cut_) ADD_FAILURE() << "a call after the power went: " << call;
    log_.push_back(call);
    if (made() == cut_at_) {
      cut_ = true;
      throw PowerCut();
    }
  }

  // A file the calls made: it holds nothing, durably or not, until written.
  int Made(const Identity& identity, const std::string& path) {
    const int id = static_cast<int>(files_.size());
    files_.push_back({identity, {}, {}, Shown(path), {}});
    ids_[identity] = id;
    return id;
  }

  // A file that stood at path before the run, as it stood.
  int Met(const Identity& identity, const std::string& path) {
    const auto found = ids_.find(identity);
    if (found != ids_.end()) return found->second;
    const int id = static_cast<int>(files_.size());
    std::vector<std::uint8_t> bytes = WholeFile(path);
    files_.push_back({identity, bytes, bytes, Shown(path), {}});
    ids_[identity] = id;
    return id;
  }

  // The file a handle reaches: one the calls opened, or one opened
  // elsewhere, met now for the first time.
  int IdOf(FileHandle file) {
    const std::optional<FileState> state = StateOf(file);
    if (!state) return kUnknown;
    const auto found = ids_.find(IdentityOf(*state));
    if (found != ids_.end()) return found->second;
    if (const std::optional<std::string> path = OutsideAt(IdentityOf(*state))) {
      Track(*path);
      return ids_.at(IdentityOf(*state));
    }
    ADD_FAILURE() << "a write to a file that the model cannot place";
    return kUnknown;
  }

  std::string NameOf(int id) const {
    return id == kUnknown ? "a file the model cannot place" : files_[static_cast<std::size_t>(id)].name;
  }
  // A read needs no place in the model: only its name is looked for.
  std::string NameOf(FileHandle file) const {
    const std::optional<FileState> state = StateOf(file);
    if (!state) return "a closed handle";
    const auto found = ids_.find(IdentityOf(*state));
    if (found != ids_.end()) return NameOf(found->second);
    if (const std::optional<std::string> path = OutsideAt(IdentityOf(*state))) return Shown(*path);
    return "a file opened elsewhere";
  }

  // Which of the files opened elsewhere has that identity. Each is looked up
  // once: nothing replaces one while the calls run.
  std::optional<std::string> OutsideAt(const Identity& identity) const {
    for (const std::string& path : outside_) {
      auto known = outside_ids_.find(path);
      if (known == outside_ids_.end()) {
        const std::optional<FileState> at = StateAt(path);
        if (!at) continue;
        known = outside_ids_.emplace(path, IdentityOf(*at)).first;
      }
      if (known->second == identity) return path;
    }
    return std::nullopt;
  }

  // The first time a call touches path, what it names on the disk then is
  // what the disk durably holds there. From then on the model follows it.
  Name& Track(const std::string& path) {
    const std::string normal = Normal(path);
    const auto found = names_.find(normal);
    if (found != names_.end()) return found->second;
    std::optional<Entry> now;
    switch (KindOf(normal)) {
      case PathKind::Missing: break;
      case PathKind::Folder: now = Entry{true, kUnknown}; break;
      default: now = Entry{false, Met(IdentityOf(*StateAt(normal)), normal)}; break;
    }
    return names_[normal] = {now, now};
  }

  // A name lasts only when every folder above it that the calls touched
  // lasts as a folder.
  bool AncestorsLast(const std::string& path) const {
    for (std::filesystem::path up = std::filesystem::path(path).parent_path();; up = up.parent_path()) {
      const auto found = names_.find(up.string());
      if (found != names_.end() && !(found->second.durable && found->second.durable->folder)) return false;
      if (up == up.parent_path()) return true;
    }
  }

  std::string root_;
  std::vector<std::string> outside_;
  mutable std::map<std::string, Identity> outside_ids_;
  int cut_at_ = 0;
  bool cut_ = false;
  std::vector<std::string> log_;
  std::map<std::string, Name> names_;
  std::vector<File> files_;
  std::map<Identity, int> ids_;              // the file each identity stands for now
  std::map<Identity, std::string> folders_;  // folders opened to be synced
  std::vector<std::pair<FileHandle, Identity>> opened_;
};

}  // namespace faithedit::testing

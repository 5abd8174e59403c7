#pragma once
// A disk that has only so many bytes of room left, for the sweep that runs a
// change out of room at every point where it takes some. Every call goes
// through to the real file system, but the model keeps what each file holds
// of the disk's room and refuses with ENOSPC a call that needs more than is
// left: new room is taken by a write beyond the bytes a file holds (a new
// file holds none) and by a reservation of a length beyond them. A write
// takes the bytes that fit and reports them written, and only the next call
// fails, as a real disk does. A length set beyond them with ftruncate is a
// hole and takes nothing until written, as on the file systems of POSIX
// systems: there a change that grows a file runs out of room in the middle
// of its writes. A file deleted, emptied, replaced or cut short gives its
// room back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "savefile/platform.h"

namespace faithedit::testing {

class FullDiskCalls : public FileCalls {
 public:
  // room: the bytes that new room may take; none for a disk that never fills.
  explicit FullDiskCalls(std::optional<std::int64_t> room) : room_(room) {}

  // A call that needed room while there was some left, whether it got all
  // it needed or not: the room taken before it and what it needed. A room of
  // before plus a part of bytes ends the run in another way than any other.
  // Once the disk is full, what a call needs only tells more of the call that
  // filled it.
  struct Need {
    std::int64_t before = 0;
    std::int64_t bytes = 0;
  };
  const std::vector<Need>& needs() const { return needs_; }

  // A file opened to be written holds nothing: made now, or emptied.
  FileHandle Open(const std::string& path, OpenMode mode) override {
    const std::optional<FileState> was = StateAt(path);
    const FileHandle fd = FileCalls::Open(path, mode);
    if (fd == kNoFile || mode == OpenMode::Read || mode == OpenMode::Folder) return fd;
    const Identity identity = *IdentityOf(StateOf(fd));
    if (was && IdentityOf(was) == identity) GiveBack(*was);
    held_[identity] = 0;
    return fd;
  }

  std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t count, std::int64_t offset) override {
    const std::optional<Claim> claim = ClaimTo(fd, offset + static_cast<std::int64_t>(count));
    if (claim && claim->need > Left()) {
      const std::int64_t fits = claim->held + Left() - offset;
      if (fits <= 0) return NoRoom();
      count = static_cast<std::size_t>(fits);
    }
    const std::int64_t n = FileCalls::Pwrite(fd, buf, count, offset);
    if (claim && n > 0) Take(*claim, offset + n);
    return n;
  }

  int Ftruncate(FileHandle fd, std::int64_t length) override {
    // Met before the call, so that a file grown by it is held at its length
    // before.
    const std::optional<Identity> identity = IdentityOf(StateOf(fd));
    const std::int64_t held = identity ? HeldBy(*identity, fd) : 0;
    const int result = FileCalls::Ftruncate(fd, length);
    if (result == 0 && identity && length < held) {
      used_ -= held - length;
      held_[*identity] = length;
    }
    return result;
  }

  int Reserve(FileHandle fd, std::int64_t length) override {
    const std::optional<Claim> claim = ClaimTo(fd, length);
    if (claim && claim->need > Left()) return NoRoom();
    const int result = FileCalls::Reserve(fd, length);
    if (claim && result == 0) Take(*claim, length);
    return result;
  }

  int Rename(const std::string& from, const std::string& to) override {
    const std::optional<FileState> moved = StateAt(from), replaced = StateAt(to);
    const int result = FileCalls::Rename(from, to);
    if (result == 0 && replaced && IdentityOf(replaced) != IdentityOf(moved)) GiveBack(*replaced);
    return result;
  }

  int Unlink(const std::string& path) override {
    const std::optional<FileState> gone = StateAt(path);
    const int result = FileCalls::Unlink(path);
    if (result == 0 && gone) GiveBack(*gone);
    return result;
  }

 private:
  using Identity = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

  // What a call that makes a file reach an end needs: the room past what
  // the file holds.
  struct Claim {
    Identity identity;
    std::int64_t held = 0;
    std::int64_t need = 0;
  };

  static std::optional<Identity> IdentityOf(const std::optional<FileState>& state) {
    if (!state) return std::nullopt;
    return Identity{state->device, state->inode};
  }

  std::int64_t Left() const { return room_ ? *room_ - used_ : std::numeric_limits<std::int64_t>::max() / 2; }

  // A file the calls did not make holds its length.
  std::int64_t HeldBy(const Identity& identity, FileHandle fd) {
    const auto found = held_.find(identity);
    if (found != held_.end()) return found->second;
    return held_[identity] = StateOf(fd)->size;
  }

  std::optional<Claim> ClaimTo(FileHandle fd, std::int64_t end) {
    const std::optional<Identity> identity = IdentityOf(StateOf(fd));
    if (!identity) return std::nullopt;
    const std::int64_t held = HeldBy(*identity, fd);
    // Bytes skipped over are taken as well: the files written here are
    // written from their start, or from their held length on.
    const Claim claim{*identity, held, std::max<std::int64_t>(0, end - held)};
    if (claim.need > 0 && Left() > 0) needs_.push_back({used_, claim.need});
    return claim;
  }

  void Take(const Claim& claim, std::int64_t end) {
    if (end <= claim.held) return;
    used_ += end - claim.held;
    held_[claim.identity] = end;
  }

  // The room of a file gone or emptied: what the calls saw it hold, or its
  // length.
  void GiveBack(const FileState& state) {
    const Identity identity = *IdentityOf(state);
    const auto found = held_.find(identity);
    used_ -= found == held_.end() ? state.size : found->second;
    if (found != held_.end()) held_.erase(found);
  }

  static int NoRoom() {
    SetLastFileError(kErrorNoSpace);
    return -1;
  }

  std::optional<std::int64_t> room_;
  std::int64_t used_ = 0;  // less what was given back; below 0 once a file older than the run is
  std::map<Identity, std::int64_t> held_;
  std::vector<Need> needs_;
};

}  // namespace faithedit::testing

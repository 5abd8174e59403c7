// Every writing road and the restore of a backup, a restore that grows the
// save among them, run through the driver on a disk with little room left:
// the room is swept over every byte count that ends a run in its own way,
// found from the calls that need room (none of what one needs, one byte,
// half, all but one byte, all), in every run the sweep makes, until no run
// shows a new one. The backup copy runs out of room, and the question whether
// to save without one is answered N, and again Y; or the journal does, or the
// save's own writes with a journal or without one. Every run must leave the
// save wholly as before the change or wholly as after it, told truthfully:
// its success only when after, "The save file was not changed." or "The
// change was undone." only when before; the next opening from the chooser
// must find it so, no journal left and every copy whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/full_disk_calls.h"
#include "support/swept_roads.h"

namespace faithedit {
namespace {

using testing::Copies;
using testing::FullDiskCalls;
using testing::PreparedSave;
using testing::WritingRoad;

struct DiskRun {
  std::string astray;
  int questions = 0;
  bool success = false;
  bool said_unchanged = false;  // "not changed" or "undone"
  bool full_disk_told = false;
  std::vector<std::uint8_t> file;  // as the road left it
  testing::OpenedAgain next;
  std::vector<std::string> left_in_backups;  // other than copies and the lock, after the next opening
  Copies copies;
  std::vector<FullDiskCalls::Need> needs;
};

DiskRun RunOnDisk(const WritingRoad& road, const PreparedSave& save, std::optional<std::int64_t> room,
                  bool save_without_backup) {
  road.prepare();
  FullDiskCalls calls(room);
  testing::RoadTerminal term(road.keys, save_without_backup);
  DiskRun r;
  r.astray = testing::RunOn(road, term, calls);
  r.questions = term.questions;
  r.success = term.Shown(road.success);
  r.said_unchanged = term.Shown("The save file was not changed.") || term.Shown("The change was undone.");
  r.full_disk_told = term.Told(FileErrorText(kErrorNoSpace));
  r.file = testing::FileBytes(save.path);
  r.next = testing::OpenAgain(save);
  r.copies = testing::CopiesNow(save);
  for (const FolderEntry& entry : ListFolder(save.backups))
    if (!r.copies.contains(entry.name) && entry.name != testing::kSaveName + ".lock")
      r.left_in_backups.push_back(entry.name);
  r.needs = calls.needs();
  return r;
}

// What is wrong with a run on a disk that ran out of room; after is the save
// as the change leaves it, started_from the copies the road found.
std::vector<std::string> Faults(const WritingRoad& road, const DiskRun& r, bool save_without_backup,
                                const std::vector<std::uint8_t>& after, const Copies& started_from) {
  std::vector<std::string> faults;
  if (!r.astray.empty()) faults.push_back(r.astray);
  const bool before = r.file == road.before, as_after = r.file == after;
  if (!before && !as_after)
    faults.push_back("the save is neither as before the change (" + testing::HowDiffers(road.before, r.file) +
                     ") nor as after it (" + testing::HowDiffers(after, r.file) + ")");
  if (r.success != as_after)
    faults.push_back(r.success ? "\"" + road.success + "\" shown, and the save is not as after the change"
                               : "the change was made, and its success not shown");
  if (r.said_unchanged && !before) faults.push_back("said unchanged, and the save is not as before the change");
  // Answered N, the question said why and nothing was written.
  const bool declined = r.questions > 0 && !save_without_backup;
  if (before && !declined && !(r.said_unchanged && r.full_disk_told))
    faults.push_back("the save is as before the change, and the full disk was not told with that");
  for (std::string& fault : testing::OpeningFaults(r.next, r.file)) faults.push_back(std::move(fault));
  for (const std::string& name : r.left_in_backups) faults.push_back(name + " was left in the backups folder");
  for (const auto& [name, bytes] : r.copies) {
    const auto found = started_from.find(name);
    if (found != started_from.end() ? bytes != found->second : bytes != road.before)
      faults.push_back("the copy " + name + " is not whole");
  }
  return faults;
}

TEST(FullDiskSweep, AChangeThatRunsOutOfRoomIsWhollyMadeOrNotAtAllAndToldSo) {
  // The smallest save the generator makes: what runs out of room is the
  // copy, the journal and what a restore adds, none of which needs a save
  // larger than the read cache.
  const PreparedSave save(savegen::DefaultSpec(3));
  const testing::RoadsOn on(save);

  int tried = 0;
  std::vector<std::string> failing;
  for (const WritingRoad& road : on.roads) {
    SCOPED_TRACE(road.name);
    road.prepare();
    const Copies started_from = testing::CopiesNow(save);
    const DiskRun clean = RunOnDisk(road, save, std::nullopt, false);
    ASSERT_EQ(clean.astray, "");
    ASSERT_TRUE(clean.success) << "no " << road.success;
    ASSERT_NE(clean.file, road.before) << "the road changed nothing";
    const std::vector<std::uint8_t>& after = clean.file;

    std::set<std::int64_t> rooms;
    std::deque<std::int64_t> to_try;
    const auto note_needs = [&](const std::vector<FullDiskCalls::Need>& needs) {
      for (const FullDiskCalls::Need& need : needs)
        for (std::int64_t part : {std::int64_t{0}, std::int64_t{1}, need.bytes / 2, need.bytes - 1, need.bytes})
          if (const std::int64_t room = std::max<std::int64_t>(0, need.before + part); rooms.insert(room).second)
            to_try.push_back(room);
    };
    note_needs(clean.needs);
    int as_before = 0, as_after = 0, answered_y = 0;
    while (!to_try.empty()) {
      const std::int64_t room = to_try.front();
      to_try.pop_front();
      for (const bool yes : {false, true}) {
        const DiskRun r = RunOnDisk(road, save, room, yes);
        ++tried;
        answered_y += yes;
        as_before += r.file == road.before;
        as_after += r.file == after;
        const std::string point =
            road.name + ": " + std::to_string(room) + " bytes of room" + (yes ? ", saved without a backup" : "");
        for (const std::string& fault : Faults(road, r, yes, after, started_from))
          failing.push_back(point + ": " + fault);
        note_needs(r.needs);
        if (r.questions == 0) break;
      }
    }
    std::printf(
        "full-disk sweep: %s: %zu byte counts of room, from 0 to %lld, %zu runs (%d saved without a backup): %d "
        "found as before, %d as after\n",
        road.name.c_str(), rooms.size(), static_cast<long long>(*rooms.rbegin()),
        rooms.size() + static_cast<std::size_t>(answered_y), answered_y, as_before, as_after);
  }
  std::cout << "full-disk sweep: " << tried << " runs, " << failing.size() << " faults\n";
  for (const std::string& fault : failing) std::cout << "  " << fault << "\n";
  EXPECT_TRUE(failing.empty()) << failing.size() << " faults, listed above";
  RecordProperty("full_disk_runs", tried);
}

}  // namespace
}  // namespace faithedit

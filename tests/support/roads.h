#pragma once
// The menu roads that write to the save file, for the tests that drive them
// all through the main menu, one row each: the road the program runs, the
// keys that make it confirm one change, the only bytes it may write, its
// success message and what diff then tells; and the restore of a backup
// from the chooser.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "driver/app.h"
#include "driver/menu_table.h"
#include "driver/open_save.h"
#include "driver/restore_road.h"
#include "editors/artifact_editor.h"
#include "editors/city_editor.h"
#include "editors/resources_editor.h"
#include "editors/show_map.h"
#include "editors/unit_editor.h"
#include "savefile/backups.h"
#include "savefile/layouts/building.h"
#include "savefile/record_index.h"
#include "support/test_support.h"
#include "tables/tables.h"
#include "tools/savegen.h"
#include "ui/key.h"

namespace faithedit::testing {

// The number of the entry of the main menu that runs the program's road,
// from 1; and its label.
inline int EntryNumber(faithedit::Road road) {
  const std::span<const faithedit::MenuEntry> entries = MenuEntries();
  for (std::size_t e = 0; e < entries.size(); ++e)
    if (entries[e].road == road) return static_cast<int>(e) + 1;
  ADD_FAILURE() << "no menu entry runs the road";
  return 1;
}

inline std::string RoadName(faithedit::Road road) {
  return std::string(MenuEntries()[static_cast<std::size_t>(EntryNumber(road) - 1)].label);
}

// The whole file at once: the sweeps read the save back after every run.
inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline const std::string kSaveName = "GAME1.SAV";

// A generated save in the SAVEGAME folder of a temporary game folder, so that
// the backups folder beside it is the test's own; with where the generator
// put things.
struct PreparedSave {
  explicit PreparedSave(const savegen::SaveSpec& save_spec) : spec(save_spec), bytes(savegen::Build(spec, &layout)) {
    std::filesystem::create_directory(save_folder);
    Restore();
  }
  // The save as generated, as faithedit never saw it: no copies, no journal.
  void Restore() const {
    std::filesystem::remove_all(backups);
    WriteAll(path, bytes);
  }

  savegen::SaveSpec spec;
  savegen::Layout layout;
  std::vector<std::uint8_t> bytes;
  TempDir dir;
  std::string save_folder = dir.File("SAVEGAME/");
  std::string path = save_folder + kSaveName;
  std::string backups = BackupPlaceOf(save_folder).folder;
};

// Leaves app as the chooser leaves it for the main menu: the file open and
// checked.
inline void OpenForMenu(App& app, const PreparedSave& save) {
  app.index = OpenChecked(app.file, save.path);
  app.save_path = save.path;
}

// Opens the save as the chooser does, under its safety net, every call made
// through calls, with the index of a check of the same bytes (a check per run
// would cost more than the run). False when the driver refused it.
inline bool OpenForRoad(App& app, const PreparedSave& save, const RecordIndex& index, FileCalls& calls) {
  app.file.SetCalls(calls);
  app.save_folder = save.save_folder;
  if (!OpenUnderNet(app, kSaveName)) return false;
  app.index = index;
  return true;
}

// The artifact that character carries, as its entry in the sorted list.
inline int CarriedArtifactEntry(const Tables& tables, const PreparedSave& save, std::size_t character) {
  const Offset n = save.layout.character_names[character];
  const int code = save.bytes[static_cast<std::size_t>(n + savegen::kDefaultArtifactDistance)];
  for (int e = 0; e < kArtifactCount; ++e)
    if (160 + tables.artifact_numbers[e] == code) return e;
  ADD_FAILURE() << "no artifact has the code " << code;
  return 0;
}

// What diff tells of a road's change: the record, the field, the faith or
// the character whose field it is, the two values as its JSON gives them,
// and its line of text.
struct DiffField {
  std::string record;
  std::string field;
  std::string whose;
  nlohmann::json old_value;
  nlohmann::json new_value;
  std::string text;
};

// The character the name roads work on where every road runs: Bobby, of
// Death, in the generator's default saves.
inline constexpr std::size_t kRoadCharacter = 1;

// A writing road of the main menu as the tests drive it.
struct RoadCase {
  faithedit::Road road;  // the program's, which its menu entry runs
  bool names_character;  // it starts at the name prompt
  // From the road's first screen after the name (for the name roads, that
  // of character), the keys of one confirmed change of a value, past its
  // closing message.
  std::function<std::vector<Key>(const Tables&, const PreparedSave&, std::size_t character)> change;
  // The only bytes the road may write: for the name roads, those of
  // character.
  std::function<std::set<Offset>(const RecordIndex&, const PreparedSave&, std::size_t character)> writes;
  std::string success;  // shown only once the change is on disk
  // What diff tells of the change on kRoadCharacter of the generator's
  // default save of variant 2, against the copy made before it.
  DiffField diff;
};

// The writing roads, one row each, in the order of the menu.
inline const std::vector<RoadCase>& RoadCases() {
  using Keys = std::vector<Key>;
  using Offsets = std::set<Offset>;
  const Key down = Key::Extended(scan::Down), enter = Key::Char(ch::Enter);
  static const std::vector<RoadCase> cases = {
      {RoadOf<kShowMapRoad>,
       false,
       [](const Tables&, const PreparedSave&, std::size_t) { return Keys{Key::Char('Y'), Key::Char(' ')}; },
       [](const RecordIndex& index, const PreparedSave&, std::size_t) {
         Offsets out;
         for (Offset k = 0; k < 16384; ++k) out.insert(*index.spr_tag - 65536 + 4 * k);
         return out;
       },
       "Map is now visible.",
       {"map", "cells_seen", "", 0, 16384, "Map: 16,384 cells made visible"}},
      // "3" typed over the first field, Life's Barracks level.
      {RoadOf<kCitiesRoad>,
       false,
       [=](const Tables&, const PreparedSave&, std::size_t) { return Keys{Key::Char('3'), enter, Key::Char('Y')}; },
       [](const RecordIndex&, const PreparedSave& save, std::size_t) {
         Offsets out;
         for (const savegen::BuildingFields& building : save.layout.building_fields) out.insert(building.level);
         // Every record's training but that of each group's fourth building.
         for (std::size_t r = 0; r < save.layout.building_fields.size(); ++r) {
           if (r % building_layout::kGroupSize == building_layout::kFourthRecord) continue;
           out.insert(save.layout.building_fields[r].training);
           out.insert(save.layout.building_fields[r].training + 1);
         }
         for (const savegen::CityFields& city : save.layout.city_fields) {
           out.insert(city.level);
           out.insert(city.followers[0] + 1);  // Unassigned is 16 bits
           out.insert(city.followers.begin(), city.followers.end());
         }
         return out;
       },
       "Changes saved.",
       {"city", "barracks_level", "Life", 0, 3, "Life city: Barracks level 0 \u2192 3"}},
      // "5" typed over the first field, Ale.
      {RoadOf<kResourcesRoad>,
       false,
       [=](const Tables&, const PreparedSave&, std::size_t) { return Keys{Key::Char('5'), enter, Key::Char('Y')}; },
       [](const RecordIndex&, const PreparedSave& save, std::size_t) {
         Offsets out;
         for (const Offset counter : save.layout.counters) {
           out.insert(counter);
           out.insert(counter + 1);
         }
         return out;
       },
       "Changes saved.",
       {"resources", "ale", "", 1000, 5, "Ale 1000 \u2192 5"}},
      // Down in the faith list: Death's first class for Order's.
      {RoadOf<kUnitRoad>,
       true,
       [=](const Tables&, const PreparedSave&, std::size_t) {
         return Keys{down, enter, Key::Char('Y'), Key::Char(' ')};
       },
       [](const RecordIndex&, const PreparedSave& save, std::size_t character) {
         const savegen::UnitFields& unit = save.layout.unit_fields[character];
         return Offsets{unit.experience, unit.experience + 1, unit.class_code, unit.hit_points};
       },
       "Not all changes will take place until after first battle.",
       {"unit", "class", "Bobby", nlohmann::json{{"code", 0}, {"faith", "Death"}, {"class", "Dark Elf Mage"}},
        nlohmann::json{{"code", 28}, {"faith", "Order"}, {"class", "Human Mage"}}, "Bobby: faith Death \u2192 Order"}},
      // The carried artifact, then the one below it in the sorted list: for
      // Bobby, Pixie Dust (artifact 8) for Polymorph Self*.
      {RoadOf<kArtifactRoad>,
       true,
       [=](const Tables& tables, const PreparedSave& save, std::size_t character) {
         Keys keys(static_cast<std::size_t>(CarriedArtifactEntry(tables, save, character)), down);
         keys.insert(keys.end(), {enter, down, enter, Key::Char('Y')});
         return keys;
       },
       [](const RecordIndex&, const PreparedSave& save, std::size_t character) {
         return Offsets{save.layout.character_names[character] + savegen::kDefaultArtifactDistance};
       },
       "Changes saved.",
       {"artifact", "artifact", "Bobby", nlohmann::json{{"code", 168}, {"name", "Pixie Dust"}},
        nlohmann::json{{"code", 160 + 49}, {"name", "Polymorph Self*"}},
        "Bobby: artifact Pixie Dust \u2192 Polymorph Self*"}},
  };
  return cases;
}

// Keys that take the road from the menu with "Show Map" highlighted to one
// confirmed change of a value (on the character for the name roads), past its
// closing message, and then leave the menu with Esc.
inline std::vector<Key> ChangeKeys(const RoadCase& road, const Tables& tables, const PreparedSave& save,
                                   std::size_t character) {
  const Key enter = Key::Char(ch::Enter);
  std::vector<Key> keys(static_cast<std::size_t>(EntryNumber(road.road) - 1), Key::Extended(scan::Down));
  keys.push_back(enter);
  if (road.names_character) {
    for (char c : save.spec.characters[character].name) keys.push_back(Key::Char(static_cast<std::uint8_t>(c)));
    keys.push_back(enter);
  }
  const std::vector<Key> change = road.change(tables, save, character);
  keys.insert(keys.end(), change.begin(), change.end());
  keys.push_back(Key::Char(ch::Esc));
  return keys;
}

// The restore of a backup: the save as it stands now put back to the one
// copy in the backups folder, made of the generated bytes before the save was
// changed, grown or cut short into what it is now.
struct RestoreStart {
  const char* name;
  std::vector<std::uint8_t> now;
};

inline std::vector<RestoreStart> RestoreStarts(const PreparedSave& save) {
  std::vector<std::uint8_t> changed = save.bytes;
  for (std::size_t at = 100; at < changed.size(); at += 64 * 1024) changed[at] ^= 0x5A;
  std::vector<std::uint8_t> grown = save.bytes;
  grown.insert(grown.end(), 1000, 0xEE);
  const std::vector<std::uint8_t> cut(save.bytes.begin(), save.bytes.end() - 64);
  return {{"changed", changed}, {"grown", grown}, {"cut short", cut}};
}

inline const std::string kRestoredMessage = kSaveName + " was restored.";

// When the copy to restore was taken: long before the copies a run makes,
// which bear the time of the run, so that those are listed before it.
inline constexpr std::time_t kCopyTakenAt = 981173100;

// The backups folder holding only the copy of the generated bytes, named as
// faithedit names it, and the save as start has it.
inline void PrepareRestore(const PreparedSave& save, const RestoreStart& start) {
  save.Restore();
  std::filesystem::create_directory(save.backups);
  WriteAll(save.backups + kPathSeparator + kSaveName + ".000001." + BackupStamp(kCopyTakenAt) + "Z.bak", save.bytes);
  WriteAll(save.path, start.now);
}

// The copies in the backups folder, by file name.
using Copies = std::map<std::string, std::vector<std::uint8_t>>;

inline Copies CopiesNow(const PreparedSave& save) {
  Copies copies;
  for (const BackupCopy& copy : ListBackups(save.backups, kSaveName)) copies[copy.file_name] = FileBytes(copy.path);
  return copies;
}

// From the chooser's B on the save: the first copy listed, restored, and the
// message that says so acknowledged.
inline std::vector<Key> RestoreKeys() { return {Key::Char(ch::Enter), Key::Char('Y'), Key::Char(' ')}; }

// The road from the chooser's B, every call through calls.
inline void RunRestoreRoad(App& app, const PreparedSave& save, FileCalls& calls) {
  app.file.SetCalls(calls);
  app.save_folder = save.save_folder;
  RestoreRoad(app, kSaveName);
}

}  // namespace faithedit::testing

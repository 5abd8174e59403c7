#pragma once
// The five menu roads that write to the save file, for the tests that drive
// them all through the main menu: which entry starts each, the keys that make
// it confirm one change, its success message and the only bytes it may write.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "driver/app.h"
#include "savefile/record_index.h"
#include "support/test_support.h"
#include "tables/tables.h"
#include "tools/savegen.h"
#include "ui/key.h"

namespace faithedit::testing {

enum class Road { ShowMap, EditCities, EditResources, EditUnit, EditArtifacts };
inline constexpr std::array<Road, 5> kRoads = {Road::ShowMap, Road::EditCities, Road::EditResources, Road::EditUnit,
                                               Road::EditArtifacts};

inline const char* RoadName(Road road) {
  switch (road) {
    case Road::ShowMap: return "Show Map";
    case Road::EditCities: return "Edit Cities";
    case Road::EditResources: return "Edit Resources";
    case Road::EditUnit: return "Edit Unit";
    case Road::EditArtifacts: return "Edit Artifacts";
  }
  return "";
}

// The road's entry in the main menu, 1 to 5.
inline int MenuEntry(Road road) { return static_cast<int>(road) + 1; }

// Shown only once the change is on disk; empty for the roads without one.
inline std::string SuccessMessage(Road road) {
  if (road == Road::ShowMap) return "Map is now visible.";
  if (road == Road::EditUnit) return "Not all changes will take place until after first battle.";
  return "";
}

inline bool NeedsCharacter(Road road) { return road == Road::EditUnit || road == Road::EditArtifacts; }

// The whole file at once: the sweeps read the save back after every run.
inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// A generated save in a temporary file, with where the generator put things.
struct PreparedSave {
  explicit PreparedSave(const savegen::SaveSpec& save_spec)
      : spec(save_spec), bytes(savegen::Build(spec, &layout)), path(dir.File("GAME1.SAV")) {
    Restore();
  }
  void Restore() const { WriteAll(path, bytes); }

  savegen::SaveSpec spec;
  savegen::Layout layout;
  std::vector<std::uint8_t> bytes;
  TempDir dir;
  std::string path;
};

// Leaves app as the chooser leaves it for the main menu: the file open and
// checked.
inline void OpenForMenu(App& app, const PreparedSave& save) {
  app.index = OpenChecked(app.file, save.path);
  app.save_path = save.path;
}

// The artifact that character carries, as its entry in the sorted list.
inline int CarriedArtifactEntry(const Tables& tables, const PreparedSave& save, std::size_t character) {
  const Offset n = save.layout.character_names[character];
  const int code = save.bytes[static_cast<std::size_t>(n + savegen::kDefaultArtifactDistance)];
  for (int e = 1; e <= 95; ++e)
    if (160 + tables.artifact_numbers[static_cast<std::size_t>(e)] == code) return e;
  ADD_FAILURE() << "no artifact has the code " << code;
  return 1;
}

// The bytes the road may write. For the two roads that work on a named
// character, those of that character.
inline std::set<Offset> RoadOffsets(Road road, const RecordIndex& index, const PreparedSave& save,
                                    std::size_t character) {
  std::set<Offset> out;
  switch (road) {
    case Road::ShowMap:
      for (Offset k = 0; k < 16384; ++k) out.insert(*index.spr_tag - 65536 + 4 * k);
      break;
    case Road::EditCities:
      for (std::size_t q = 1; q <= 8; ++q) {
        for (std::size_t b = 1; b <= 3; ++b) {
          out.insert(*index.building_training[q][b]);
          out.insert(*index.building_training[q][b] + 1);
        }
        for (std::size_t b = 1; b <= 4; ++b) out.insert(*index.building_level[q][b]);
        const Offset a = *index.city_record[q - 1];
        for (Offset d : {144, 156, 157, 224, 292, 360, 428}) out.insert(a + d);
      }
      break;
    case Road::EditResources: {
      const Offset n = save.layout.resource_names[static_cast<std::size_t>(save.spec.resources.record_at)];
      for (Offset i = 0; i < 4; ++i) {
        out.insert(n - 103 + 12 * i);
        out.insert(n - 102 + 12 * i);
      }
      break;
    }
    case Road::EditUnit: {
      const Offset n = save.layout.character_names[character];
      out = {n - 35, n - 34, n - 52, n - 48};
      break;
    }
    case Road::EditArtifacts: out = {save.layout.character_names[character] + savegen::kDefaultArtifactDistance}; break;
  }
  return out;
}

// Keys that take the road from the menu with "Show Map" highlighted to one
// confirmed change of a value (on the character for the name roads), past its
// closing message, and then leave the menu with Esc.
inline std::vector<Key> ChangeKeys(Road road, const Tables& tables, const PreparedSave& save, std::size_t character) {
  const Key down = Key::Extended(scan::Down), enter = Key::Char(ch::Enter);
  std::vector<Key> keys(static_cast<std::size_t>(MenuEntry(road) - 1), down);
  keys.push_back(enter);
  if (NeedsCharacter(road)) {
    for (char c : save.spec.characters[character].name) keys.push_back(Key::Char(static_cast<std::uint8_t>(c)));
    keys.push_back(enter);
  }
  const auto add = [&keys](std::initializer_list<Key> more) { keys.insert(keys.end(), more); };
  switch (road) {
    case Road::ShowMap: add({Key::Char('Y'), Key::Char(' ')}); break;
    case Road::EditCities: add({Key::Char('3'), enter, Key::Char('Y')}); break;
    case Road::EditResources: add({Key::Char('5'), enter, Key::Char('Y')}); break;
    case Road::EditUnit: add({down, enter, Key::Char('Y'), Key::Char(' ')}); break;
    case Road::EditArtifacts:
      keys.insert(keys.end(), static_cast<std::size_t>(CarriedArtifactEntry(tables, save, character) - 1), down);
      add({enter, down, enter, Key::Char('Y')});
      break;
  }
  keys.push_back(Key::Char(ch::Esc));
  return keys;
}

}  // namespace faithedit::testing

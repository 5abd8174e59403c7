/*
 * Holds the fixed names and codes as constants and copies them into a Tables value. Faiths and
 * classes keep the order of the constants, while the artifacts are sorted by name, each with its
 * number beside it, because an entry's place no longer tells the number after the sort. The
 * lookups search the Tables they are given, not the constants, so BuildTables has to run first.
 */
#include "tables/tables.h"

#include <string_view>
#include <utility>

namespace faithedit {
namespace {

// The index of a name here is also the row of its classes in kClasses, so the two must be
// reordered together. A name left out would still compile and leave an empty one at the end.
constexpr std::array<std::string_view, kFaithCount> kFaithNames = {
    "Life", "Death", "Order", "Chaos", "Fire", "Water", "Earth", "Air"};

// The codes follow no formula: Life's lords have 27, 116 and 26, Death's 13, 11 and 12. They can
// only be looked up. Code 0 is a real class, the Dark Elf Mage, and cannot stand for "none".
struct ClassEntry {
  std::string_view name;
  std::int16_t code;
};

// One row per faith in faith order; the codes are what a unit record stores.
constexpr std::array<std::array<ClassEntry, kClassCount>, kFaithCount> kClasses = {{
    {{{"Elf Mage", 14}, {"Elf Warrior", 15}, {"Elf Thief", 16},
      {"Mage Lord", 27}, {"Warrior Lord", 116}, {"Thief Lord", 26}}},
    {{{"Dark Elf Mage", 0}, {"Dark Elf Paladin", 1}, {"Dark Elf Thief", 2},
      {"Mage Lord", 13}, {"Warrior Lord", 11}, {"Thief Lord", 12}}},
    {{{"Human Mage", 28}, {"Human Warrior", 29}, {"Human Thief", 30},
      {"Mage Lord", 41}, {"Warrior Lord", 39}, {"Thief Lord", 40}}},
    {{{"Barbarian Mage", 42}, {"Barbarian Warrior", 43}, {"Barbarian Thief", 44},
      {"Mage Lord", 53}, {"Warrior Lord", 54}, {"Thief Lord", 55}}},
    {{{"Fire Giant Mage", 56}, {"Fire Giant Warrior", 57}, {"Dwarf Thief", 58},
      {"Mage Lord", 67}, {"Warrior Lord", 68}, {"Thief Lord", 69}}},
    {{{"Amazon Mage", 70}, {"Amazon Warrior", 71}, {"Amazon Thief", 72},
      {"Mage Lord", 81}, {"Warrior Lord", 82}, {"Thief Lord", 83}}},
    {{{"Gnome Mage", 84}, {"Dwarf Warrior", 85}, {"Halfling Thief", 86},
      {"Mage Lord", 95}, {"Earth Lord Warrior", 96}, {"Thief Lord", 97}}},
    {{{"Storm Giant Mage", 98}, {"Storm Giant Warrior", 99}, {"Fairy Thief", 100},
      {"Mage Lord", 109}, {"Warrior Lord", 110}, {"Thief Lord", 111}}},
}};

// The artifact names by number: entry n - 1 is artifact n, stored in the save
// file as the byte 160 + n. A trailing "*" belongs to the name.
constexpr std::array<std::string_view, kArtifactCount> kArtifactNamesByNumber = {
    "Thunderblade*", "Feather Chain Mail", "Kapelke's Ring", "Staff of Asphyxiation*",
    "Ring of Four Winds", "Eyes of the Hawk", "Bow of Quall*", "Pixie Dust",
    "Aramoug's Amulet", "Sword of Flames*",
    "Ring of Brimstone", "Dragonscale Armor", "Staff of Incineration*", "Eternal Flame",
    "Ring of Embers", "Spitfire*", "Ring of Dancing Flame", "Borchert's Torch",
    "Axe of Mauling*", "Crystal Ring",
    "Obsidian Plate", "Gordar's Staff", "Stone Ring", "Crystalmight",
    "Bow of Balladine*", "Ring of Entanglment", "Luckstone", "Tidalblade*",
    "Coral Shield", "Sharktooth",
    "Staff of Drowning*", "Rocca's Chalice", "Ring of Elements", "Blowgun of the*",
    "Ring of Shelter", "Amulet of Persuasion", "Guardian*", "Armor of Inspiration",
    "Shield of Righteousness", "Staff of Enlightenment",
    "Ring of Productivity*", "Amulet of Control", "Crossbow of Balance*", "Ring of Coincidence",
    "Amulet of Order", "Axe of Chaos*", "Amulet of Indecision", "Helm of Asymmetry",
    "Polymorph Self*", "Amulet of Illusion",
    "Ring of Anything", "Amulet of Fate*", "Ring of Mazes", "Chakram of Entropy",
    "Staff of Light*", "Elven Chainmail", "Ring of Healing", "Resurrection Staff*",
    "Chalice of Life", "Ring of Arcana",
    "Bow of Bakal*", "Ring of Redemption", "Amulet of Revelation", "Balkoth's Scythe*",
    "Soul Stealer*", "Ebony Plate of the Void", "Ring of Leeches", "Staff of Animation*",
    "Ring of Azz'taroth", "Lich Cloak",
    "Life Stealing Blade*", "Amulet of Poison", "Ashes of Infestation", "Stormbreaker",
    "Burning Blade", "Swift Axe", "Ice Sword", "Sword of Quality",
    "Peace Maker", "Great Axe",
    "Darkblade", "Cloudstaff", "Flameshaft", "Goldenrod",
    "Waterstaff", "Ring of Protection", "Healthbringer", "Amulet of Chance",
    "Shadowstaff", "Faerie Ring",
    "Flint Ring", "Reed Bow", "Aqua Ring", "Amulet of Defence",
    "Ring of Marksmanship",
};

}  // namespace

// Copies each name into a std::string, so the result does not depend on the constants' storage.
// The names and numbers of the artifacts are filled in first in number order and then sorted
// together.
Tables BuildTables() {
  Tables tables;
  for (std::size_t f = 0; f < kFaithNames.size(); ++f) {
    tables.faith_names[f] = kFaithNames[f];
    for (std::size_t k = 0; k < kClasses[f].size(); ++k) {
      const ClassEntry& entry = kClasses[f][k];
      tables.class_names[f][k] = entry.name;
      tables.class_codes[f][k] = entry.code;
    }
  }

  // n is the artifact's number and n - 1 its entry. The highest, 95, is stored as 160 + 95 = 255,
  // the last value a byte can hold, so the scheme has no room for another artifact.
  for (int n = 1; n <= kArtifactCount; ++n) {
    tables.artifact_names[n - 1] = kArtifactNamesByNumber[n - 1];
    tables.artifact_numbers[n - 1] = static_cast<std::int16_t>(n);
  }

  // A bubble sort that carries each number along with its name. A
  // std::string orders its bytes as unsigned values, a text that begins a
  // longer one being the smaller.
  for (int i = 1; i < kArtifactCount; ++i) {
    // Each pass carries the greatest remaining name to the end, so after pass i the last i entries
    // are final and the next pass stops before them. The bound also keeps j + 1 inside the arrays:
    // in the first pass j ends at 93.
    for (int j = 0; j < kArtifactCount - i; ++j) {
      // The first comparison finds "Thunderblade*" greater than "Feather Chain Mail", so the names
      // change places and the numbers become 2, 1. After all passes entry 0 is "Amulet of Chance"
      // with number 88.
      if (tables.artifact_names[j] > tables.artifact_names[j + 1]) {
        std::swap(tables.artifact_names[j], tables.artifact_names[j + 1]);
        std::swap(tables.artifact_numbers[j], tables.artifact_numbers[j + 1]);
      }
    }
  }
  return tables;
}

// Searches faith by faith: 116 gives faith 0, class 4, Life's Warrior Lord. The code is compared
// as an int, so one outside the range of a byte simply matches nothing.
std::optional<ClassPlace> PlaceOfClassCode(const Tables& tables, int code) {
  for (int f = 0; f < kFaithCount; ++f)
    for (int k = 0; k < kClassCount; ++k)
      if (tables.class_codes[f][k] == code) return ClassPlace{f, k};
  return std::nullopt;
}

// The cast keeps the index within 0 to 255, as the bitset needs. The 48 codes are all different,
// so as many bits are set.
std::bitset<256> ClassCodes(const Tables& tables) {
  std::bitset<256> codes;
  for (const auto& faith : tables.class_codes)
    for (const std::int16_t code : faith) codes.set(static_cast<std::uint8_t>(code));
  return codes;
}

// Compares the whole name, case included: "balkoth" or a name with a trailing blank is not
// refused.
bool IsRefusedName(std::string_view name) { return name == "Balkoth"; }

}  // namespace faithedit

// Writes the seed corpus of every fuzz target into OUT_DIR/<target>/: saves
// made by the generator (all three variants, one without "LS_USE", one padded,
// one shorter than the map) with each target's parameter bytes in front, and
// key sequences for the screens.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tables/tables.h"
#include "tools/savegen.h"

namespace {

using faithedit::Key;
using faithedit::fuzz::EncodeKeys;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
namespace scan = faithedit::scan;

// One generated save with the recipe it came from. The writers below look offsets up in layout and
// names in spec instead of searching the bytes, and some pick their saves by name, so a renamed
// save changes which seeds are written.
struct Save {
  std::string name;
  Bytes bytes;
  savegen::Layout layout;
  savegen::SaveSpec spec;
};

// The generator fills the layout through the pointer while it returns the bytes, so both describe
// the same build.
Save Generate(std::string name, const savegen::SaveSpec& spec) {
  Save save{std::move(name), {}, {}, spec};
  save.bytes = savegen::Build(spec, &save.layout);
  return save;
}

// Variant 2 has to stay first: the padded and shortened saves below and the record region in
// WriteLookup are derived from saves.front().
std::vector<Save> Saves() {
  std::vector<Save> saves;
  for (int variant = 2; variant <= 4; ++variant)
    saves.push_back(Generate("variant" + std::to_string(variant), savegen::DefaultSpec(variant)));

  savegen::SaveSpec broken = savegen::DefaultSpec(2);
  broken.use_tag = false;
  saves.push_back(Generate("no-use-tag", broken));

  // Past a second progress dot, and with the resource record missing so that
  // the resources editor has to ask.
  savegen::SaveSpec padded = savegen::DefaultSpec(3);
  padded.min_size = saves.front().layout.size + 60000;
  padded.resources.record_at = -1;
  padded.seed = 7;
  saves.push_back(Generate("padded-no-record", padded));

  // Only the bytes are cut. The layout and spec still describe the whole save, so an offset taken
  // from them can lie past the 4096 bytes and must be compared with bytes.size() before use.
  Save shortened = saves.front();
  shortened.name = "shorter-than-map";
  shortened.bytes.resize(4096);
  saves.push_back(shortened);
  return saves;
}

// The bytes of save from first to last, inclusive. Small seeds that the
// targets reach with their hand-set places mutate much faster than whole saves.
Bytes Slice(const Save& save, savegen::Offset first, savegen::Offset last) {
  // Nothing is bounds-checked here: first must not be negative and last must be below
  // bytes.size(). The + 1 turns the inclusive last into the end iterator.
  return Bytes(save.bytes.begin() + first, save.bytes.begin() + last + 1);
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Low byte first, as InputReader::U16 reads it: 1000 (0x03E8) becomes E8 03. Bits above the
// sixteenth are dropped.
void AppendU16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendU32(Bytes& out, std::uint32_t value) {
  AppendU16(out, value & 0xFFFF);
  AppendU16(out, value >> 16);
}

// The key count byte and the keys, as the targets with a save read them.
void AppendKeyBlock(Bytes& out, const std::vector<Key>& keys) {
  // The count is in encoded bytes, not keys, because an extended key takes two. "1234", Down and
  // "500\rY" are 10 keys but 11 bytes. Above 255 the count byte would wrap and the remaining keys
  // would be read as range values.
  const Bytes encoded = EncodeKeys(keys);
  out.push_back(static_cast<std::uint8_t>(encoded.size()));
  Append(out, encoded);
}

std::vector<Key> Text(const std::string& text) {
  std::vector<Key> keys;
  // The loop variable is unsigned so that a character above 127 does not turn negative on its way
  // to Key::Char.
  for (unsigned char c : text) keys.push_back(Key::Char(c));
  return keys;
}

// The left operand is taken by value, so a sequence such as arrows can be used again after being
// joined.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Key Ext(std::uint8_t scan_code) { return Key::Extended(scan_code); }

class CorpusWriter {
 public:
  explicit CorpusWriter(fs::path root) : root_(std::move(root)) {}

  // Stores one seed as root/target/name, creating the directory on first use. A failed write ends
  // the whole program with status 1, leaving the seeds already written in place.
  void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = root_ / target;
    fs::create_directories(dir);
    if (!savegen::WriteFile((dir / name).string(), bytes)) {
      std::perror((dir / name).c_str());
      std::exit(1);
    }
  }

 private:
  fs::path root_;
};

// The range values the lookup and resources targets use when the structure
// check fails, chosen to give the generator's own tag places.
std::uint32_t FromStart(savegen::Offset place, savegen::Offset start) { return static_cast<std::uint32_t>(place - start); }

// Writes key block, start of the range, its length and the save, in the order the lookup target
// reads them. PickOffset reduces each value modulo the room left, so places inside the file come
// through unchanged: with tags at 1000 and 5000 in 6000 bytes, 1000 % 6000 and 4000 % 5000 give
// both back.
void WriteLookup(CorpusWriter& out, const std::vector<Save>& saves) {
  for (const Save& save : saves) {
    std::vector<std::string> names;
    for (const auto& c : save.spec.characters) names.push_back(c.name);
    // One save gets all its names plus two extra: "Balkoth", which the target expects to be
    // refused, and "Nobody". The others get just their first name, which keeps the corpus small.
    if (save.name == "variant2") {
      names.push_back("Balkoth");
      names.push_back("Nobody");
    } else {
      names.resize(1);
    }
    // Without the tag, the range ends 2048 bytes past the last name, so that the names still lie
    // inside it.
    const savegen::Offset use =
        save.layout.use >= 0 ? save.layout.use : save.layout.character_names.back() + 2048;
    for (std::size_t i = 0; i < names.size(); ++i) {
      Bytes input;
      AppendKeyBlock(input, Text(names[i] + "\r"));
      AppendU32(input, static_cast<std::uint32_t>(save.layout.spr));
      AppendU32(input, FromStart(use, save.layout.spr));
      Append(input, save.bytes);
      out.Write("lookup_fuzz", save.name + "-name" + std::to_string(i), input);
    }
  }
  // The record region alone, without the map in front.
  const Save& save = saves.front();
  // The margin in front keeps the record bytes that stand before the first name, such as the hit
  // points. This relies on the names being listed in ascending order.
  const savegen::Offset first = save.layout.character_names.front() - 100;
  const savegen::Offset last = save.layout.character_names.back() + 100;
  for (std::size_t i = 0; i < save.spec.characters.size(); ++i) {
    Bytes input;
    AppendKeyBlock(input, Text(save.spec.characters[i].name + "\r"));
    AppendU32(input, 0);
    // The slice holds last - first + 1 bytes, so this value is its last index and survives the
    // modulo. Names at 5000 and 5600 give 801 bytes and the value 800.
    AppendU32(input, static_cast<std::uint32_t>(last - first));
    Append(input, Slice(save, first, last));
    out.Write("lookup_fuzz", "characters-only-name" + std::to_string(i), input);
  }
}

void WriteResources(CorpusWriter& out, const std::vector<Save>& saves) {
  // The scripts mix values within the counters' limit of 32000, one far above it (99999), a lone
  // Escape, and endings with both Y and N.
  const std::vector<std::vector<Key>> scripts = {
      Text("1234") + std::vector<Key>{Ext(scan::Down)} + Text("500\rY"),
      Text("\x1b"),
      std::vector<Key>{Ext(scan::Up), Ext(scan::Up)} + Text("99999\rN"),
      Text("Y7\rY"),
  };
  for (const Save& save : saves) {
    const savegen::Offset plr = save.layout.plr >= 0 ? save.layout.plr : save.layout.character_names.back() + 2048;
    const savegen::Offset reg = save.layout.reg >= 0 ? save.layout.reg : plr + 1000;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      Bytes input;
      AppendKeyBlock(input, scripts[i]);
      // HandSetSection adds kLowestHandSetPlr (96) back, so it is subtracted here: a tag at 5000
      // is stored as 4904. A tag below 96 would wrap to a huge value. The second value counts from
      // the first tag.
      AppendU32(input, FromStart(plr, faithedit::fuzz::kLowestHandSetPlr));
      AppendU32(input, FromStart(reg, plr));
      Append(input, save.bytes);
      out.Write("resources_fuzz", save.name + "-keys" + std::to_string(i), input);
    }
  }
  // The resource section alone, with room for the counters in front.
  for (const Save& save : saves) {
    // The shortened save must stay out of this loop, since its layout reaches past its bytes and
    // Slice would read beyond them.
    if (save.name != "variant2" && save.name != "padded-no-record") continue;
    const savegen::Offset first = save.layout.plr - 400;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      Bytes input;
      AppendKeyBlock(input, scripts[i]);
      // In the slice the tag stands at 400, so the value is 400 - 96 = 304. The distance between
      // the tags is the same as in the whole save.
      AppendU32(input, FromStart(save.layout.plr - first, faithedit::fuzz::kLowestHandSetPlr));
      AppendU32(input, FromStart(save.layout.reg, save.layout.plr));
      // Ending at reg + 5 keeps all six bytes of "LS_REG".
      Append(input, Slice(save, first, save.layout.reg + 5));
      out.Write("resources_fuzz", save.name + "-section-only-keys" + std::to_string(i), input);
    }
  }
}

void WriteArtifact(CorpusWriter& out, const std::vector<Save>& saves) {
  const faithedit::Tables tables = faithedit::BuildTables();
  for (const Save& save : saves) {
    // Every character of one save, the first one of the others.
    const std::size_t characters = save.name == "variant2" ? save.layout.character_names.size()
                                                           : std::min<std::size_t>(1, save.layout.character_names.size());
    for (std::size_t c = 0; c < characters; ++c) {
      const savegen::Offset n = save.layout.character_names[c];
      const savegen::Offset code_at = n + savegen::kDefaultArtifactDistance;
      // In the shortened save a character's artifact code can lie beyond the cut, and such a
      // character gets no seed.
      if (code_at >= static_cast<savegen::Offset>(save.bytes.size())) continue;
      // The save stores an artifact's number plus 160, so a byte of 165 means number 5.
      const int number = save.bytes[static_cast<std::size_t>(code_at)] - 160;
      // The search for the table entry stops at the last one, so a number that is not in the table
      // yields that entry and never an index past the end.
      int entry = 0;
      while (entry + 1 < faithedit::kArtifactCount && tables.artifact_numbers[entry] != number) ++entry;
      Bytes input;
      AppendU32(input, static_cast<std::uint32_t>(n));
      input.push_back(static_cast<std::uint8_t>(entry));
      Append(input, save.bytes);
      out.Write("artifact_fuzz", save.name + "-character" + std::to_string(c), input);
      // The compact seeds' names do not contain the save's name, so a second save would write to
      // the same files.
      if (save.name != "variant2") continue;
      // The character's own bytes alone.
      Bytes compact;
      // The slice starts at the name, hence offset 0.
      AppendU32(compact, 0);
      compact.push_back(static_cast<std::uint8_t>(entry));
      Append(compact, Slice(save, n, std::min<savegen::Offset>(n + 2100, save.layout.size - 1)));
      out.Write("artifact_fuzz", "character-only" + std::to_string(c), compact);
    }
  }
}

// Field seeds: screen, (start value), row, column, width - 1, the bounds, keys.
Bytes FieldSeed(std::uint8_t screen, std::int32_t start, std::uint8_t width, std::uint16_t minimum,
                std::uint16_t maximum, const std::vector<Key>& keys) {
  // The start value's width depends on the screen: the target reads 16 bits for screen 0 and 32
  // for screen 1. A start of -7 is stored as FFF9 and sign-extended back by the target.
  Bytes input{screen};
  if (screen == 0) {
    AppendU16(input, static_cast<std::uint16_t>(start));
  } else {
    AppendU32(input, static_cast<std::uint32_t>(start));
  }
  // The target adds 1 to row, column and width after its modulo, so each is stored one lower: 4 is
  // read as 1 + 4 % 24 = 5.
  input.push_back(4);   // row 5
  input.push_back(44);  // column 45
  input.push_back(static_cast<std::uint8_t>(width - 1));
  AppendU16(input, minimum);
  AppendU16(input, maximum);
  // No count precedes these keys, because the screens target takes everything left as keys.
  Append(input, EncodeKeys(keys));
  return input;
}

void WriteScreens(CorpusWriter& out) {
  const std::vector<std::pair<std::string, Bytes>> seeds = {
      {"integer-typed", FieldSeed(0, 1000, 5, 0, 32000, Text("123\r"))},
      {"integer-over-bound", FieldSeed(0, 5, 3, 0, 255, Text("999") + std::vector<Key>{Ext(scan::Down)} +
                                                                std::vector<Key>{Ext(scan::Up)})},
      {"integer-esc", FieldSeed(0, -7, 2, 0, 99, Text("\b\b4\x1b"))},
      {"long-typed", FieldSeed(1, 30000, 5, 0, 32000, Text("9\b\b12") + std::vector<Key>{Ext(scan::PgDn)})},
      {"long-out-of-range-start", FieldSeed(1, 1234567, 4, 10, 20, Text("s5\r"))},
  };
  for (const auto& [name, bytes] : seeds) out.Write("screens_fuzz", name, bytes);

  const std::vector<Key> arrows = {Ext(scan::Down), Ext(scan::Right), Ext(scan::Right), Ext(scan::Up),
                                   Ext(scan::Left), Ext(scan::PgDn)};
  // The leading byte of this and the following seeds is the screen's position in FuzzedScreen: 2
  // the artifact chooser, 3 the save file chooser, 4 the main menu.
  Bytes artifacts{2};
  Append(artifacts, EncodeKeys(arrows + arrows + Text("\r")));
  out.Write("screens_fuzz", "artifact-chooser", artifacts);

  Bytes chooser{3, 30};
  // One byte per name, read as 1 + byte % 60, so the lengths vary: 0, 7 and 63 give 1, 8 and 4.
  // The largest, 29 * 7 = 203, still fits a byte.
  for (int i = 0; i < 30; ++i) chooser.push_back(static_cast<std::uint8_t>(i * 7));
  Append(chooser, EncodeKeys(arrows + arrows + Text("\r")));
  out.Write("screens_fuzz", "save-file-chooser", chooser);

  Bytes empty_chooser{3, 0};
  // Enter comes first, on a list with no names. A choice made there would fail the target's check
  // that the name is in the list. Escape then gives the screen a way out.
  Append(empty_chooser, EncodeKeys(Text("\r") + arrows + Text("\x1b")));
  out.Write("screens_fuzz", "save-file-chooser-empty", empty_chooser);

  Bytes menu{4};
  Append(menu, EncodeKeys(std::vector<Key>{Ext(scan::Down), Ext(scan::Down)} + Text("\r ") +
                          std::vector<Key>{Ext(scan::Up)} + Text("\r \x1b")));
  out.Write("screens_fuzz", "main-menu", menu);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  CorpusWriter out(argv[1]);
  const std::vector<Save> saves = Saves();
  // The structure target's seeds are the bare saves, with no parameter bytes in front.
  for (const Save& save : saves) out.Write("structure_fuzz", save.name, save.bytes);
  WriteLookup(out, saves);
  WriteResources(out, saves);
  WriteArtifact(out, saves);
  WriteScreens(out);
  return 0;
}

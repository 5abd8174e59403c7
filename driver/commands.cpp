/*
 * Carries out the show, diff and backups commands, from opening the saves to laying out the answer
 * as text or JSON. RunCommand picks the command's function and gives it a sink, which either
 * passes text straight to the caller or gathers it for the result. The named saves are opened
 * first, and a failure there ends the command before anything is printed. Show and Backups build
 * the whole answer and print it once, while Diff prints as it goes, so it can fail with part of
 * its output already out. The JSON layout comes from DumpAt, whether a document is dumped whole or
 * streamed through JsonWriter.
 */
#include "driver/commands.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/checked_save.h"
#include "editors/difference_text.h"
#include "savefile/backups.h"
#include "savefile/layouts/map.h"
#include "savefile/name_search.h"
#include "savefile/platform.h"
#include "savefile/records/cities.h"
#include "savefile/records/counters.h"
#include "savefile/records/map.h"
#include "savefile/records/unit.h"
#include "savefile/scan_progress.h"
#include "ui/code_page.h"
#include "ui/cp437.h"

namespace faithedit {
namespace {

using Json = nlohmann::ordered_json;

// Text taken from a save, or made of it, as UTF-8: each byte as the screen
// shows it.
std::string Utf8(std::string_view cp437) {
  std::string out;
  // The cast keeps the bytes 0x80 to 0xFF as 128 to 255 even where char is signed.
  for (const char c : cp437) AppendCp437AsUtf8(out, static_cast<std::uint8_t>(c));
  return out;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The message must not go in out, because RunCommand overwrites that field after the command
// returns. The newline is added here, so line comes without one.
CommandResult Trouble(int status, const std::string& line) { return {status, "", "faithedit: " + line + "\n"}; }

// Any kind of trouble but CannotRead is told as a file that was read and is no save.
std::string TroubleLine(const std::string& path, const ReadTrouble& trouble) {
  if (trouble.kind == ReadTrouble::Kind::CannotRead) return "cannot read " + Quoted(path) + ": " + trouble.reason;
  return Quoted(path) + " is not a save: " + trouble.reason;
}

// The JSON text of json as it stands depth levels into the whole text; it
// never fails on a path that is no UTF-8.
std::string DumpAt(const Json& json, int depth) {
  // The replace handler puts U+FFFD for bytes that are no UTF-8; the library's default handler
  // would throw on them.
  const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace);
  std::string indented;
  for (const char c : text) {
    indented += c;
    // The library escapes newlines inside strings, so each one met here is layout and the added
    // spaces never change a value. At depth 1 a nested key that dump set 2 spaces in ends up 4 in.
    if (c == '\n') indented.append(static_cast<std::size_t>(2 * depth), ' ');
  }
  return indented;
}

// For a document made whole in memory; the final newline is added here because DumpAt leaves it
// out.
std::string Dump(const Json& json) { return DumpAt(json, 0) + "\n"; }

// A JSON object written a member at a time, and an array member an element
// at a time, laid out as Dump lays out the whole, so that an array of any
// length is never held whole.
class JsonWriter {
 public:
  explicit JsonWriter(const CommandOutput& print) : print_(print) {}
  void Member(std::string_view key, const Json& value) {
    Key(key);
    print_(DumpAt(value, 1));
  }
  // The array's elements follow, then EndArray.
  void BeginArray(std::string_view key) {
    // Only the key is printed now. The bracket waits for the first element or for EndArray, which
    // is how an empty array can still come out as [].
    Key(key);
    // The count starts again for each array. There is one count for the writer, so an array must
    // be ended before the next begins, and arrays opened this way cannot nest.
    elements_ = 0;
  }
  void Element(const Json& value) { ElementText(DumpAt(value, 2)); }
  // An element's JSON text as DumpAt lays it out two levels in.
  void ElementText(std::string_view text) {
    // The separator goes before an element, not after it, so nobody has to know which element is
    // the last.
    print_(elements_++ == 0 ? "[\n    " : ",\n    ");
    print_(text);
  }
  // With no elements no bracket has been opened, so both are printed here; otherwise the closing
  // one goes on its own line, level with the key.
  void EndArray() { print_(elements_ == 0 ? "[]" : "\n  ]"); }
  // Must come last and once: it closes the object, and opens it too if no member was written.
  void End() { print_(members_ == 0 ? "{}\n" : "\n}\n"); }

 private:
  // The key is dumped as a JSON string to get its quotes and escapes. The first key opens the
  // object and later ones put a comma after the member before.
  void Key(std::string_view key) { print_((members_++ == 0 ? "{\n  " : ",\n  ") + DumpAt(Json(key), 0) + ": "); }

  // Held by reference, so the CommandOutput given to the constructor must outlive the writer.
  const CommandOutput& print_;
  int members_ = 0;
  std::int64_t elements_ = 0;
};

// A command's scans tell nobody their progress: a signal ends a command as
// its default action does.
struct Unwatched : ScanProgress {
  void Searching(std::string_view) override {}
  void Dot() override {}
  void Found(std::string_view) override {}
};

Expected<void, ReadTrouble> OpenForCommand(CheckedSave& save, const std::string& path) {
  Unwatched progress;
  return save.Open(path, progress);
}

// --- diff -------------------------------------------------------------------

Json ClassValue(const Tables& tables, std::int32_t code) {
  const ClassNames names = NamesOfClassCode(tables, code);
  return {{"code", code}, {"faith", Utf8(names.faith)}, {"class", Utf8(names.klass)}};
}

// Members print in the order they are added here, since Json is the ordered kind. Describe
// supplies the keys and the wording, so the JSON and the text output tell a difference alike.
Json DifferenceJson(const FieldDifference& d, const Tables& tables) {
  const DifferenceText text = Describe(d, tables);
  Json json = {{"record", text.record_key}, {"field", text.field_key}};
  // The faith is used as an index only for a city's record; other records get no faith member.
  if (text.record_key == "city") json["faith"] = Utf8(tables.faith_names[static_cast<std::size_t>(d.faith)]);
  if (!d.character.empty()) json["character"] = Utf8(d.character);
  json["offset"] = d.at;
  // A class or an artifact becomes an object that keeps the raw code beside its name, so a reader
  // of old and new must expect either an object or a bare number, depending on the field.
  switch (d.field) {
    case Field::UnitClass:
      json["old"] = ClassValue(tables, d.old_value);
      json["new"] = ClassValue(tables, d.new_value);
      break;
    case Field::Artifact:
      json["old"] = {{"code", d.old_value}, {"name", Utf8(text.old_value)}};
      json["new"] = {{"code", d.new_value}, {"name", Utf8(text.new_value)}};
      break;
    default:
      json["old"] = d.old_value;
      json["new"] = d.new_value;
      break;
  }
  if (d.field == Field::Map) json["cells_differ"] = d.cells;
  json["text"] = Utf8(text.line);
  return json;
}

// Backups merges this object into a copy's entry. Diff writes the same four members itself through
// JsonWriter, so a change to their names or order has to be made in both places.
Json ComparisonJson(const SaveComparison& comparison, const Tables& tables) {
  Json json = {{"same", comparison.Same()}, {"same_layout", comparison.same_layout}};
  Json differences = Json::array();
  for (const FieldDifference& d : comparison.fields) differences.push_back(DifferenceJson(d, tables));
  json["differences"] = std::move(differences);
  json["other_bytes"] = comparison.other_byte_count;
  return json;
}

// A byte's element of "bytes" as DumpAt lays out its JSON object two levels
// in, written here: made by the JSON library, the tens of millions of a large
// pair take four times as long.
std::string ByteJsonText(const ByteDifference& b) {
  // The fixed text is 54 characters, a 64-bit offset adds at most 20 and the two byte values 3
  // each: 80 with the terminator still to come, which fits.
  char text[96];
  std::snprintf(text, sizeof text, "{\n      \"offset\": %lld,\n      \"old\": %u,\n      \"new\": %u\n    }",
                static_cast<long long>(b.at), b.old_value, b.new_value);
  return text;
}

// An offset of 4660 going from 18 to 255 reads 0x00001234: 0x12 → 0xFF. Eight digits is the least
// width, and a larger offset takes more. The line is not save text, so it is printed without Utf8.
std::string ByteLine(const ByteDifference& b) {
  char line[64];
  std::snprintf(line, sizeof line, "  0x%08llX: 0x%02X %s 0x%02X", static_cast<unsigned long long>(b.at), b.old_value,
                "\u2192", b.new_value);
  return line;
}

// Speaks of both saves, since a comparison reads the two together.
CommandResult CannotRead(const Command& command, const FileError& e) {
  return Trouble(TroubleStatus(command.kind), "cannot read the saves: " + e.Reason());
}

// Needs two entries in command.files, the old save and then the new one; they are indexed without
// a check.
CommandResult Diff(const Command& command, const Tables& tables, const CommandOutput& print) {
  CheckedSave old_save, new_save;
  // The old save is opened first, so if neither opens, the trouble told is the old one's.
  for (std::size_t i = 0; i < 2; ++i)
    if (const auto opened = OpenForCommand(i == 0 ? old_save : new_save, command.files[i]); !opened)
      return Trouble(TroubleStatus(command.kind), TroubleLine(command.files[i], opened.error()));
  SaveComparison comparison;
  try {
    // The first pass runs without a visitor: it gives the fields that differ and only the count of
    // the other bytes, so memory does not grow with that count.
    comparison = CompareCheckedSaves(old_save, new_save, tables);
  } catch (const FileError& e) {
    return CannotRead(command, e);
  }
  // The status is settled by the first pass. Listing the bytes leaves it as it is unless a read
  // fails, when the failure's status takes its place.
  const CommandResult done{comparison.Same() ? 0 : kStatusDiffer, "", ""};
  // The other bytes are listed after their count, so they are told by a
  // second pass of the comparison, each printed as it is found.
  const auto list_other_bytes = [&](const OtherByteVisitor& print_byte) -> CommandResult {
    // The second pass reads both saves again, so it is skipped when no list was asked for or the
    // count is zero.
    if (!command.bytes || comparison.other_byte_count == 0) return done;
    try {
      CompareCheckedSaves(old_save, new_save, tables, print_byte);
    } catch (const FileError& e) {
      return CannotRead(command, e);
    }
    return done;
  };
  if (!command.json) {
    // The layout is looked at first: saves laid out differently get this one sentence in place of
    // any list of fields.
    if (!comparison.same_layout) {
      print("The saves have different layouts.\n");
    } else if (comparison.Same()) {
      print("The saves are the same.\n");
    } else {
      for (const FieldDifference& d : comparison.fields) print(Utf8(Describe(d, tables).line) + "\n");
      if (comparison.other_byte_count > 0) print(OtherBytesLine(comparison.other_byte_count) + "\n");
    }
    return list_other_bytes([&](const ByteDifference& b) { print(ByteLine(b) + "\n"); });
  }
  JsonWriter json(print);
  json.Member("old_file", command.files[0]);
  json.Member("new_file", command.files[1]);
  json.Member("same", comparison.Same());
  json.Member("same_layout", comparison.same_layout);
  json.BeginArray("differences");
  for (const FieldDifference& d : comparison.fields) json.Element(DifferenceJson(d, tables));
  json.EndArray();
  json.Member("other_bytes", comparison.other_byte_count);
  CommandResult result = done;
  if (command.bytes) {
    json.BeginArray("bytes");
    // A failed read does not return at once. The array and the object are still closed below, so
    // the JSON stays well formed, and the result carries the failure's status and message.
    result = list_other_bytes([&](const ByteDifference& b) { json.ElementText(ByteJsonText(b)); });
    json.EndArray();
  }
  json.End();
  return result;
}

// --- show -------------------------------------------------------------------

struct ShownCharacter {
  std::string name;  // as the save holds it
  Offset at = 0;
  UnitRecord record;
  // Its faith picks the row of Tables::class_names and its klass the entry in that row.
  ClassPlace place;
};

// The character as Edit Unit finds and checks it, or the line that says why
// not.
Expected<ShownCharacter> FindShownCharacter(CheckedSave& save, const Tables& tables, const std::string& given) {
  // The argument is turned into the save's own character set before the search. One that cannot be
  // turned is used byte for byte as given, while the messages below quote it as it was typed.
  const std::string name = TrimmedName(Cp437FromUtf8(given).value_or(given));
  if (IsRefusedName(name)) return Unexpected{"the character " + Quoted(given) + " is refused, as Edit Unit refuses it"};
  Unwatched progress;
  // A name that is empty once trimmed is never searched for; it is reported as not found.
  const MaybeOffset at = name.empty() ? std::nullopt : FindName(save.file, save.index, name, progress);
  if (!at) return Unexpected{"could not find the character " + Quoted(given) + " in " + Quoted(save.file.path())};
  const UnitRecord record = ReadUnit(save.file, *at);
  const std::optional<ClassPlace> place = PlaceOfClassCode(tables, record.class_code);
  // The name's bytes may turn up where no unit is stored. A class code the tables do not know is
  // taken as the sign of that.
  if (!place)
    return Unexpected{Quoted(given) + " in " + Quoted(save.file.path()) + " does not appear to be a valid character"};
  return ShownCharacter{name, *at, record, *place};
}

// All that Show gathers before it prints. An empty optional means the part was not found, which
// ShowText says in words and ShowJson as null.
struct ShownSave {
  std::optional<Counters> counters;
  std::optional<Cities> cities;
  int seen_cells = 0;
  std::vector<ShownCharacter> characters;
  bool every_character = false;  // the characters are all the save holds
};

// A city's fields in the city editor's order, named as it names them.
std::vector<std::pair<std::string, std::int32_t>> CityFields(const CityRecord& city) {
  // Both outputs walk this one list, so its order is the order of the text line and of the JSON
  // members.
  std::vector<std::pair<std::string, std::int32_t>> fields;
  for (std::size_t s = 0; s < kTrainedBuildings; ++s)
    fields.emplace_back(CityFieldName(Field::BuildingLevel, static_cast<int>(s)), city.level[s]);
  // The city's own level is kept in the same array as the buildings' levels, at kCityLevel, so the
  // loop above does not reach it.
  fields.emplace_back(CityFieldName(Field::CityLevel, 0), city.level[kCityLevel]);
  for (std::size_t s = 0; s < kTrainedBuildings; ++s)
    fields.emplace_back(CityFieldName(Field::Training, static_cast<int>(s)), city.training[s]);
  for (std::size_t k = 0; k < city.followers.size(); ++k)
    fields.emplace_back(CityFieldName(Field::Followers, static_cast<int>(k)), city.followers[k]);
  return fields;
}

std::string CityText(const Tables& tables, std::size_t faith, const CityRecord& city) {
  std::string text = "  " + Utf8(tables.faith_names[faith]) + " (" + Utf8(city.name) + "):";
  // A space goes before the first field and a comma before each later one.
  const char* separator = " ";
  for (const auto& [name, value] : CityFields(city)) {
    text += separator + name + " " + std::to_string(value);
    separator = ", ";
  }
  return text + "\n";
}

std::string UnitText(const Tables& tables, const ShownCharacter& c) {
  const auto f = static_cast<std::size_t>(c.place.faith);
  return Utf8(c.name) + ": faith " + Utf8(tables.faith_names[f]) + ", class " +
         Utf8(tables.class_names[f][static_cast<std::size_t>(c.place.klass)]) + ", experience " +
         std::to_string(c.record.experience) + ", hit points " + std::to_string(c.record.hit_points) + "\n";
}

std::string ShowText(const std::string& path, const ShownSave& shown, const Tables& tables) {
  std::string out = "File: " + path + "\n";
  if (shown.counters) {
    out += "Resources:";
    for (std::size_t i = 0; i < kCounterNames.size(); ++i)
      out += (i == 0 ? " " : ", ") + std::string(kCounterNames[i]) + " " + std::to_string((*shown.counters)[i]);
    out += "\n";
  } else {
    out += "Resources: not found without asking which name they belong to\n";
  }
  if (shown.cities) {
    out += "Cities:\n";
    for (std::size_t faith = 0; faith < shown.cities->size(); ++faith)
      out += CityText(tables, faith, (*shown.cities)[faith]);
  } else {
    out += "Cities: not all eight faiths' records were found\n";
  }
  out += "Map: " + CountText(shown.seen_cells) + " of " + CountText(map_layout::kCellCount) + " cells visible\n";
  for (const ShownCharacter& c : shown.characters) out += UnitText(tables, c);
  // Said only when every character was asked for; without --characters an empty list needs no
  // word.
  if (shown.every_character && shown.characters.empty()) out += "Characters: none found\n";
  return out;
}

Json ShowJson(const std::string& path, const ShownSave& shown, const Tables& tables) {
  Json json = {{"file", path}};
  if (shown.counters) {
    Json counters = Json::object();
    // Names and values are paired by position, so kCounterNames must keep the order of Counters.
    for (std::size_t i = 0; i < kCounterNames.size(); ++i) counters[FieldKey(kCounterNames[i])] = (*shown.counters)[i];
    json["resources"] = std::move(counters);
  } else {
    json["resources"] = nullptr;
  }
  if (shown.cities) {
    Json cities = Json::array();
    for (std::size_t faith = 0; faith < shown.cities->size(); ++faith) {
      const CityRecord& city = (*shown.cities)[faith];
      Json entry = {{"faith", Utf8(tables.faith_names[faith])}, {"name", Utf8(city.name)}};
      // The fields sit beside faith and name in one flat object, so a name whose key equals an
      // earlier one would overwrite that value.
      for (const auto& [name, value] : CityFields(city)) entry[FieldKey(name)] = value;
      cities.push_back(std::move(entry));
    }
    json["cities"] = std::move(cities);
  } else {
    json["cities"] = nullptr;
  }
  json["map"] = {{"cells", map_layout::kCellCount}, {"cells_seen", shown.seen_cells}};
  // Started as an array so that no characters print as []; a default Json would print null.
  Json characters = Json::array();
  for (const ShownCharacter& c : shown.characters) {
    const auto f = static_cast<std::size_t>(c.place.faith);
    characters.push_back({{"name", Utf8(c.name)},
                          {"offset", c.at},
                          {"faith", Utf8(tables.faith_names[f])},
                          {"class", Utf8(tables.class_names[f][static_cast<std::size_t>(c.place.klass)])},
                          {"experience", c.record.experience},
                          {"hit_points", c.record.hit_points}});
  }
  json["characters"] = std::move(characters);
  return json;
}

CommandResult Show(const Command& command, const Tables& tables, const CommandOutput& print) {
  const std::string& path = command.files[0];
  CheckedSave save;
  if (const auto opened = OpenForCommand(save, path); !opened)
    return Trouble(TroubleStatus(command.kind), TroubleLine(path, opened.error()));
  // Everything is collected before the single print at the end, so a character not found or a
  // failed read leaves no partial answer behind.
  ShownSave shown;
  try {
    if (const MaybeOffset name = FindCheckedCounterName(save.file, save.index))
      shown.counters = ReadCounters(save.file, *name);
    // All the city records or none: ReadCities runs only once every record is known to be there.
    if (HasAllCityRecords(save.index, save.file.FileLength())) shown.cities = ReadCities(save.file, save.index);
    shown.seen_cells = CountSeenCells(save.file, save.index);
    for (const std::string& given : command.characters) {
      Expected<ShownCharacter> found = FindShownCharacter(save, tables, given);
      // The first name that fails ends the whole command, even if others before it were found.
      if (!found) return Trouble(TroubleStatus(command.kind), found.error());
      shown.characters.push_back(std::move(*found));
    }
    if (command.every_character) {
      shown.every_character = true;
      // These are added after the characters given by name, without a check for repeats. The
      // dereference relies on ListCharacters returning only records whose class code is among the
      // ClassCodes passed to it.
      for (StoredCharacter& c : ListCharacters(save.file, save.index, ClassCodes(tables)))
        shown.characters.push_back({std::move(c.name), c.at, c.record, *PlaceOfClassCode(tables, c.record.class_code)});
    }
  } catch (const FileError& e) {
    return Trouble(TroubleStatus(command.kind), "cannot read " + Quoted(path) + ": " + e.Reason());
  }
  print(command.json ? Dump(ShowJson(path, shown, tables)) : ShowText(path, shown, tables));
  return {};
}

// --- backups ----------------------------------------------------------------

// One line on how the copy differs from the save, and its comparison when
// there is one.
struct CopyState {
  // Empty when the copy could not be compared; summary then holds the reason.
  std::optional<SaveComparison> comparison;
  std::string summary;
};

CopyState CompareCopy(CheckedSave& save, const BackupCopy& copy, const Tables& tables) {
  Unwatched progress;
  Expected<SaveComparison> compared = CompareWithCopy(save, copy.path, tables, progress);
  // A copy that cannot be compared becomes a line in the list and does not fail the command, so
  // the other copies are still told.
  if (!compared) return {std::nullopt, compared.error()};
  SaveComparison& comparison = *compared;
  std::string summary;
  if (!comparison.same_layout) {
    summary = "the saves have different layouts";
  } else if (comparison.Same()) {
    summary = "the same as the save";
  } else {
    summary = Utf8(SubjectList("differs in ", Subjects(comparison, tables), std::string::npos));
    summary.pop_back();  // the full stop
  }
  // The comparison is moved out only here, because the summary above is made from it.
  return {std::move(comparison), std::move(summary)};
}

CommandResult Backups(const Command& command, const Tables& tables, const CommandOutput& print) {
  const std::string& path = command.files[0];
  CheckedSave save;
  if (const auto opened = OpenForCommand(save, path); !opened)
    return Trouble(TroubleStatus(command.kind), TroubleLine(path, opened.error()));
  const SaveHome home = HomeOf(path);
  const std::vector<BackupCopy> copies = ListBackups(home.place.folder, home.name);
  std::string text;
  Json list = Json::array();
  // Counted by index because MarkOf judges a copy by its place in the whole list.
  for (std::size_t c = 0; c < copies.size(); ++c) {
    const BackupCopy& copy = copies[c];
    const CopyState state = CompareCopy(save, copy, tables);
    const CopyMark mark = MarkOf(copies, c);
    // The text and the JSON are built side by side and one is printed at the end. A copy without a
    // mark has nothing in the text and null in the JSON.
    text += copy.TakenAt() + "  " + std::to_string(copy.size) + " bytes  " +
            (mark == CopyMark::None ? "" : MarkText(mark) + " ") + state.summary + "\n";
    Json entry = {{"file", copy.path},
                  {"taken_at", copy.TakenAt()},
                  {"size", copy.size},
                  {"mark", mark == CopyMark::None ? Json(nullptr) : Json(MarkWords(mark))},
                  {"summary", state.summary}};
    // Without a comparison the entry lacks same, same_layout, differences and other_bytes
    // altogether.
    if (state.comparison) entry.update(ComparisonJson(*state.comparison, tables));
    list.push_back(std::move(entry));
  }
  // The text needs a sentence for an empty list; the JSON shows it as an empty copies array.
  if (copies.empty()) text = "There are no backups of " + path + ".\n";
  print(command.json ? Dump(Json{{"file", path}, {"backups_folder", home.place.folder}, {"copies", std::move(list)}})
                     : text);
  return {};
}

}  // namespace

// The caller may pass an empty CommandOutput, and then the text comes back in the result's out.
CommandResult RunCommand(const Command& command, const Tables& tables, const CommandOutput& out) {
  std::string kept;
  const CommandOutput keep = [&kept](std::string_view text) { kept += text; };
  const CommandOutput& print = out ? out : keep;
  CommandResult result;
  // A new Kind needs its case here, or the command would do nothing and return the default result.
  switch (command.kind) {
    case Command::Kind::Show: result = Show(command, tables, print); break;
    case Command::Kind::Diff: result = Diff(command, tables, print); break;
    case Command::Kind::Backups: result = Backups(command, tables, print); break;
  }
  // Done after the command has returned, since keep writes into kept until then. When the caller
  // gave its own output kept is empty, so text already passed on is not handed back a second time.
  result.out = std::move(kept);
  return result;
}

}  // namespace faithedit

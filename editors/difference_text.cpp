/*
 * Turns differences between two saves into text for lists, summaries, questions and scripts.
 * Describe is the centre: it picks the wording by the kind of field and fills one DifferenceText,
 * with Line building the one-line form and the tables supplying names for the codes. Subjects
 * gathers the subjects of a whole comparison, and ChangeLine gathers its lines and has SubjectList
 * cut them to a width. Nothing is kept between calls, and a code the tables lack is still told, as
 * its number.
 */
#include "editors/difference_text.h"

#include <algorithm>
#include <array>

#include "savefile/records/artifact.h"
#include "savefile/records/cities.h"
#include "savefile/records/number_records.h"

namespace faithedit {
namespace {

std::string Line(const std::string& field, const std::string& old_value, const std::string& new_value) {
  return field + " " + old_value + " " + kArrow + " " + new_value;
}

// Compares the two codes first by faith and then by their place in the faith's class list, and
// words the change as faith, class or both. The keys stay "unit" and "class" in each case, so a
// script finds a change of faith alone under "class" too.
DifferenceText DescribeUnitClass(const FieldDifference& d, const Tables& tables, const std::string& name) {
  const ClassNames a = NamesOfClassCode(tables, d.old_value);
  const ClassNames b = NamesOfClassCode(tables, d.new_value);
  DifferenceText text{name, "", "", "", "", "unit", "class"};
  // A class of the same place in another faith's list is told as the
  // change of faith alone, as the unit editor's two lists show it.
  std::size_t place_a = kClassCount, place_b = kClassCount;
  for (std::size_t f = 0; f < kFaithCount; ++f)
    for (std::size_t k = 0; k < kClassCount; ++k) {
      if (tables.class_codes[f][k] == d.old_value) place_a = k;
      if (tables.class_codes[f][k] == d.new_value) place_b = k;
    }
  // Places are compared rather than class names, because names are held per faith and the same
  // place may be called differently in two of them. A known code changed to an unknown one has
  // differing places and falls to the last branch, where "code N" stands for both faith and class.
  if (a.faith != b.faith && place_a == place_b) {
    text.field = name + ": faith";
    text.old_value = a.faith;
    text.new_value = b.faith;
    text.line = Line(text.field, a.faith, b.faith);
  } else if (a.faith == b.faith) {
    text.field = name + ": class";
    text.old_value = a.klass;
    text.new_value = b.klass;
    text.line = Line(text.field, a.klass, b.klass);
  } else {
    text.field = name + ": faith, class";
    text.old_value = a.faith + ", " + a.klass;
    text.new_value = b.faith + ", " + b.klass;
    // One line carries both changes, the name given once: "Aldric: faith A -> B, class C -> D",
    // with the arrow byte for "->".
    text.line = Line(name + ": faith", a.faith, b.faith) + ", " + Line("class", a.klass, b.klass);
  }
  return text;
}

}  // namespace

// part is a row of the editor's Level or Followers column and must be a valid index there; a city
// level ignores it. Training rows take their names from the level rows, since both count the
// buildings in the same order.
std::string CityFieldName(Field field, int part) {
  switch (field) {
    case Field::CityLevel: return std::string(kCityLevelRows[kCityLevel]) + " level";
    case Field::BuildingLevel: return std::string(kCityLevelRows[part]) + " level";
    case Field::Training: return std::string(kCityLevelRows[part]) + " training";
    default: return std::string(kFollowerRows[part]) + " followers";
  }
}

std::string FieldKey(std::string_view name) {
  std::string key;
  // Only ASCII capitals are lowered, without regard to locale, so keys do not vary between
  // machines: "Mage Tower training" gives "mage_tower_training".
  for (const char c : name) key += c == ' ' ? '_' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return key;
}

ClassNames NamesOfClassCode(const Tables& tables, std::int32_t code) {
  if (const std::optional<ClassPlace> place = PlaceOfClassCode(tables, code)) {
    return {tables.faith_names[place->faith], tables.class_names[place->faith][place->klass]};
  }
  const std::string unknown = "code " + std::to_string(code);
  return {unknown, unknown};
}

std::string ArtifactNameOfCode(const Tables& tables, std::int32_t code) {
  // Only the low byte of the code takes part in the lookup, but the fallback text prints the whole
  // value.
  const int number = ArtifactNumberOf(static_cast<std::uint8_t>(code));
  for (std::size_t e = 0; e < kArtifactCount; ++e)
    if (tables.artifact_numbers[e] == number) return tables.artifact_names[e];
  return "code " + std::to_string(code);
}

std::string CountText(std::int64_t count) {
  std::string digits = std::to_string(count);
  // Works from the right so that the places still to be visited do not shift: 1234567 gets a comma
  // at 4, then at 1, giving "1,234,567". The bound keeps a comma from the front and from right
  // after a minus sign, so -123 stays as it is.
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > (digits[0] == '-' ? 1 : 0); at -= 3)
    digits.insert(at, ",");
  return digits;
}

std::string OtherBytesLine(std::int64_t count) {
  return CountText(count) + (count == 1 ? " other byte differs" : " other bytes differ");
}

DifferenceText Describe(const FieldDifference& d, const Tables& tables) {
  const std::string old_number = std::to_string(d.old_value);
  const std::string new_number = std::to_string(d.new_value);
  switch (d.field) {
    case Field::Number: {
      const NumberRecord& record = NumberRecords()[AsSize(d.record)];
      const std::string name(record.labels[AsSize(d.part)]);
      // The values follow the member order of DifferenceText: subject, field, old value, new
      // value, line, record key, field key.
      return {name, name, old_number, new_number, Line(name, old_number, new_number), record.key, FieldKey(name)};
    }
    case Field::CityLevel:
    case Field::BuildingLevel:
    case Field::Training:
    case Field::Followers: {
      const std::string faith = tables.faith_names[d.faith];
      const std::string name = CityFieldName(d.field, d.part);
      return {"the " + faith + " city",
              faith + ": " + name,
              old_number,
              new_number,
              Line(faith + " city: " + name, old_number, new_number),
              "city",
              FieldKey(name)};
    }
    case Field::Map: {
      // The values are counts of seen cells, and cells is how many differ. The count rises by
      // exactly that many only if no differing cell went the other way: 1000 to 5096 with 4096
      // cells differing is all made visible, while a smaller rise is told as "cells differ".
      const bool all_made_visible = d.new_value - d.old_value == d.cells;
      const std::string line =
          "Map: " + CountText(d.cells) + (all_made_visible ? " cells made visible" : " cells differ");
      return {"the map", "Map: cells seen", CountText(d.old_value), CountText(d.new_value), line, "map", "cells_seen"};
    }
    case Field::UnitClass: return DescribeUnitClass(d, tables, d.character);
    case Field::UnitExperience:
    case Field::UnitHitPoints: {
      const std::string field = d.character + (d.field == Field::UnitExperience ? ": experience" : ": hit points");
      return {d.character,
              field,
              old_number,
              new_number,
              Line(field, old_number, new_number),
              "unit",
              d.field == Field::UnitExperience ? "experience" : "hit_points"};
    }
    case Field::Artifact: {
      const std::string field = d.character + ": artifact";
      const std::string a = ArtifactNameOfCode(tables, d.old_value);
      const std::string b = ArtifactNameOfCode(tables, d.new_value);
      return {d.character, field, a, b, Line(field, a, b), "artifact", "artifact"};
    }
  }
  // Reached only by a field value that matches none of the cases; all texts are then empty.
  return {};
}

std::vector<std::string> Subjects(const SaveComparison& comparison, const Tables& tables) {
  std::vector<std::string> subjects;
  for (const FieldDifference& d : comparison.fields) {
    std::string subject = Describe(d, tables).subject;
    // A linear search keeps the order of first appearance, which a sorted set would lose.
    if (std::find(subjects.begin(), subjects.end(), subject) == subjects.end()) subjects.push_back(std::move(subject));
  }
  if (comparison.other_byte_count > 0)
    subjects.push_back(CountText(comparison.other_byte_count) +
                       (comparison.other_byte_count == 1 ? " other byte" : " other bytes"));
  return subjects;
}

std::string ChangeLine(const SaveComparison& change, const Tables& tables, std::size_t width) {
  if (!change.same_layout) return "The saves have different layouts.";
  std::vector<std::string> lines;
  for (const FieldDifference& d : change.fields) {
    const std::string line = Describe(d, tables).line;
    // The same test as in Describe; here the line is replaced to drop its "Map: " lead.
    const bool made_visible = d.field == Field::Map && d.new_value - d.old_value == d.cells;
    lines.push_back(made_visible ? CountText(d.cells) + " cells made visible" : line);
  }
  if (change.other_byte_count > 0) lines.push_back(OtherBytesLine(change.other_byte_count));
  // Checked after the other bytes are added, so a change that touches only those is still
  // reported.
  if (lines.empty()) return "Nothing changes.";
  return SubjectList("", lines, width);
}

std::string SubjectList(std::string_view lead, const std::vector<std::string>& subjects, std::size_t width) {
  const auto joined = [&](std::size_t shown) {
    std::string text(lead);
    for (std::size_t i = 0; i < shown; ++i) text += (i == 0 ? "" : ", ") + subjects[i];
    if (shown < subjects.size())
      text += (shown == 0 ? "" : ", and ") + std::to_string(subjects.size() - shown) + " more";
    return text + ".";
  };
  // Tries the longest list first and drops one subject at a time. Each length is measured whole,
  // since the "and N more" ending can be longer than the subject it replaces: "Gold, Ale." fits 10
  // columns, but at 9 "Gold, and 1 more." is too long as well and the result is "2 more.".
  for (std::size_t shown = subjects.size(); shown > 0; --shown) {
    std::string text = joined(shown);
    if (text.size() <= width) return text;
  }
  // The last resort is returned even when it is wider than width; with no subjects at all it is
  // just the lead and a full stop.
  return joined(0);
}

}  // namespace faithedit

/*
 * Plays scripted keys to the resources editor on generated saves and judges it by the screens it
 * showed and the bytes left on disk. The fixture builds a save, keeps its bytes and the offsets of
 * its parts, and opens it; a test then runs keys and reads the file again to compare. Open has to
 * come before Run or Edit, and a test that opens several saves in turn closes the file after each.
 * The cases follow the editor's own course: locating the record by a name, showing four counters,
 * changing them, and saving after a yes, unless the file was changed meanwhile.
 */
#include "editors/resources_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "savefile/layouts/counters.h"
#include "support/test_support.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

using testing::Cells;
using testing::ChangedOffsets;
using testing::OpenChecked;
using testing::PushKeys;
using testing::ReadAll;
using testing::RecordingTerminal;
using testing::RowStartsWith;
using testing::TempDir;
using testing::WriteAll;

// Whether the byte at distance from a name is one of the two of counter i.
bool IsCounterByte(Offset distance, std::size_t i) {
  // A counter takes two bytes, low and low + 1, measured from the name that anchors the record.
  const Offset low = counters_layout::kCounterAt[i];
  return distance == low || distance == low + 1;
}

using Patch = std::function<void(std::vector<std::uint8_t>&, const savegen::Layout&)>;

// Row (1-based) of a screen kept by RecordingTerminal.
std::string Line(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int r = 1; r <= row; ++r) std::getline(in, line);
  return line;
}

// 40000 is above 32767, the most a signed 16-bit number holds, so the editor reads it as 40000 -
// 65536 = -25536. The other three are the same either way.
constexpr std::array<std::uint16_t, 4> kCounters = {1000, 200, 3000, 40000};

// record_at is the index of the name that has a valid record around it, or -1 when none has. With
// touches_reg the last name runs right up to "LS_REG" with no byte between.
savegen::SaveSpec ResourceSpec(std::vector<std::string> names, int record_at, bool touches_reg = false) {
  savegen::SaveSpec spec;
  spec.resources.names = std::move(names);
  spec.resources.record_at = record_at;
  spec.resources.counters = kCounters;
  spec.resources.last_name_touches_reg = touches_reg;
  return spec;
}

// The members are shared by all steps of a test, and a loop over cases uses the same terminal,
// screen and file throughout, so each case clears the screens kept from the one before.
class ResourcesEditorTest : public ::testing::Test {
 protected:
  // The patch runs after the build, because it needs the offsets in layout, and before the bytes
  // are opened. original therefore holds the patched bytes, and later comparisons show only what
  // the editor changed.
  void Open(const savegen::SaveSpec& spec, const Patch& patch = nullptr) {
    original = savegen::Build(spec, &layout);
    if (patch) patch(original, layout);
    index = OpenChecked(file, dir.File("save"), original);
  }
  // True only for Saved, so a run that was left or refused counts as no write. Exceptions pass
  // through to the caller.
  bool Edit() { return FollowRoad({screen, file, index, tables, "SAVEGAME\\GAME1.SAV"}, kResourcesRoad) == Written::Saved; }
  // Whether the editor wrote a confirmed change.
  bool Run(const std::string& keys) {
    PushKeys(term, keys);
    bool written = false;
    // If the editor throws, the assignment never happens and written stays false, while the test
    // records the failure and goes on.
    EXPECT_NO_THROW(written = Edit());
    // A key left over means the editor ended sooner than the script expects, so the later keys
    // tested nothing.
    EXPECT_EQ(term.KeysLeft(), 0u) << "keys left over";
    return written;
  }
  // Read anew from the path on every call, so a change counts only once it is in the file.
  std::vector<std::uint8_t> OnDisk() const { return ReadAll(dir.File("save")); }
  // Counter i of the record on the name at n, which the user may have taken
  // for the player's.
  std::uint16_t CounterOnDisk(Offset n, std::size_t i) const {
    const auto bytes = OnDisk();
    const auto at = static_cast<std::size_t>(n + counters_layout::kCounterAt[i]);
    // The low byte comes first: 40000 is stored as 64, 156, and 64 + 156 * 256 = 40000.
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  }
  bool Asked(const std::string& question) const {
    // Searches every screen kept, since the question may be gone from row 22 by the end of the
    // run.
    for (const std::string& shown : term.screens)
      if (Line(shown, 22) == question) return true;
    return false;
  }

  // dir comes before file, so the file object is destroyed before the directory its save lies in.
  TempDir dir;
  std::vector<std::uint8_t> original;
  savegen::Layout layout;
  RecordingTerminal term;
  // Built on term, which must stay declared above it, as members are initialised in the order of
  // their declaration.
  Screen screen{term};
  SaveFile file;
  RecordIndex index;
  const Tables tables = BuildTables();
};

// The first two names are tried without a question. If neither has a valid record, the second is
// offered, and after a No the third; a further No, or no name left to offer, ends the search with
// a notice.
TEST_F(ResourcesEditorTest, LocatesTheRecordOrAsksOrGivesUp) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    int record_at;
    bool touches_reg;
    Patch patch;
    std::string keys;  // locating only; an accepted anchor is then checked by writing Ale
    // Rows 22 and 23 at every yes/no question of the locating, in order.
    std::vector<std::pair<std::string, std::string>> questions;
    int anchor;              // index into names, -1 when nothing is edited
    const char* gave_up_with;  // row 22 at the end when nothing is edited
  };
  // This stands on row 22 with the first question only; at the second question the row is empty,
  // as the cases expect.
  const std::string kFirstMethod = "Cannot find resources by first method.";
  auto question = [](const std::string& name) { return "Is " + name + " one of your characters? (Y/N)"; };
  // Makes a patch that sets one byte at a distance from a name. The values are captured by copy,
  // because the patch runs in Open, long after this call has returned.
  auto put_near_name = [](int name, Offset delta, std::uint8_t value) -> Patch {
    return [=](std::vector<std::uint8_t>& bytes, const savegen::Layout& l) {
      bytes[static_cast<std::size_t>(l.resource_names[static_cast<std::size_t>(name)] + delta)] = value;
    };
  };
  auto put_after_plr = [](Offset delta, std::string text) -> Patch {
    return [=](std::vector<std::uint8_t>& bytes, const savegen::Layout& l) {
      for (std::size_t i = 0; i < text.size(); ++i)
        bytes[static_cast<std::size_t>(l.plr + delta) + i] = static_cast<std::uint8_t>(text[i]);
    };
  };
  const std::vector<std::string> two = {"Aldric", "Mira Stone"};
  const std::vector<std::string> three = {"Aldric", "Mira Stone", "O'Ne_il-Korven"};
  // With "xy" put 6 bytes after LS_PLR the scan sees only the y, a single character and so no
  // name. With "yz" at 7 both are seen and become the first name, Aldric is the second, and Mira
  // Stone, which has the record, is reached only as the third, by "NY". The last four cases each
  // spoil one of the four bytes that make Aldric's record valid. The blank that ends some scripts
  // answers the closing "Press any key".
  const Case cases[] = {
      {"first candidate passes", two, 0, false, nullptr, "", {}, 0, nullptr},
      {"second candidate passes", two, 1, false, nullptr, "", {}, 1, nullptr},
      {"both fail, Y takes the second name", three, -1, false, nullptr, "Y",
       {{kFirstMethod, question("Mira Stone")}}, 1, nullptr},
      {"both fail, N then y takes the third name", three, -1, false, nullptr, "Ny",
       {{kFirstMethod, question("Mira Stone")}, {"", question("O'Ne_il-Korven")}}, 2, nullptr},
      {"both fail, N then N", three, -1, false, nullptr, "NN ",
       {{kFirstMethod, question("Mira Stone")}, {"", question("O'Ne_il-Korven")}}, -1, "Cannot find resources."},
      {"no third name after N", two, -1, false, nullptr, "n ", {{kFirstMethod, question("Mira Stone")}}, -1,
       "Cannot find resources."},
      {"a third name that reaches LS_REG is not offered", three, -1, true, nullptr, "N ",
       {{kFirstMethod, question("Mira Stone")}}, -1, "Cannot find resources."},
      {"the scan includes the first byte of LS_REG", two, -1, true, nullptr, "N ",
       {{kFirstMethod, question("Mira StoneL")}}, -1, "Cannot find resources."},
      {"a name that no byte ends before LS_REG", {"Hero"}, 0, true, nullptr, "", {}, 0, nullptr},
      {"no name at all", {}, -1, false, nullptr, " ", {}, -1, "Unable to find resources."},
      {"a one-character run is no name", {"A"}, -1, false, nullptr, " ", {}, -1, "Unable to find resources."},
      {"the scan goes on past a one-character run", {"A", "Hero"}, 1, false, nullptr, "", {}, 1, nullptr},
      {"the byte 6 after LS_PLR is never part of a name", two, 1, false, put_after_plr(6, "xy"), "", {}, 1,
       nullptr},
      {"the scan starts 7 bytes after LS_PLR", two, 1, false, put_after_plr(7, "yz"), "NY",
       {{kFirstMethod, question("Aldric")}, {"", question("Mira Stone")}}, 1, nullptr},
      {"N - 280 must be 0", two, 0, false, put_near_name(0, -280, 1), "N ", {{kFirstMethod, question("Mira Stone")}},
       -1, "Cannot find resources."},
      {"N - 276 must be 0", two, 0, false, put_near_name(0, -276, 1), "N ", {{kFirstMethod, question("Mira Stone")}},
       -1, "Cannot find resources."},
      {"N + 35 must be 1", two, 0, false, put_near_name(0, 35, 0), "N ", {{kFirstMethod, question("Mira Stone")}},
       -1, "Cannot find resources."},
      {"N + 39 must be 1", two, 0, false, put_near_name(0, 39, 0), "N ", {{kFirstMethod, question("Mira Stone")}},
       -1, "Cannot find resources."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    term.screens.clear();
    Open(ResourceSpec(c.names, c.record_at, c.touches_reg), c.patch);
    // With an anchor expected, 5 is typed into Ale, the first field, and saved: where the 5 lands
    // on disk tells which name the editor took.
    Run(c.keys + (c.anchor >= 0 ? "5{Enter}Y" : ""));

    std::vector<std::pair<std::string, std::string>> questions;
    // Picks the screens whose row 23 begins with "Is ". The question about saving stands on row 22
    // and is not counted.
    for (const std::string& shown : term.screens)
      if (Line(shown, 23).rfind("Is ", 0) == 0) questions.emplace_back(Line(shown, 22), Line(shown, 23));
    EXPECT_EQ(questions, c.questions);

    if (c.anchor < 0) {
      EXPECT_EQ(OnDisk(), original);
      // The added blank makes the match fail if the notice goes on with more text.
      EXPECT_TRUE(RowStartsWith(screen.grid(), 22, c.gave_up_with + std::string(" "))) << screen.grid().RowText(22);
      EXPECT_TRUE(RowStartsWith(screen.grid(), 23, "Press any key to continue ")) << screen.grid().RowText(23);
      file.Close();
      continue;
    }
    const Offset n = layout.resource_names[static_cast<std::size_t>(c.anchor)];
    EXPECT_EQ(CounterOnDisk(n, 0), 5);
    // Holds also where the user answered Y for a name without a valid record: whatever lies at the
    // other three counters must go back unchanged.
    for (const std::int64_t changed : ChangedOffsets(original, OnDisk()))
      EXPECT_TRUE(IsCounterByte(changed - n, 0)) << "changed offset " << changed;
    file.Close();
  }
}

TEST_F(ResourcesEditorTest, ShowsTheCountersAsSignedValues) {
  Open(ResourceSpec({"Aldric", "Mira Stone"}, 0));
  Run("{Esc}");
  EXPECT_EQ(Cells(screen.grid(), 2, 2, 27), "Editing SAVEGAME\\GAME1.SAV ");
  // Each value ends in column 49; the edited field covers columns 45 to 49.
  EXPECT_EQ(Cells(screen.grid(), 5, 30, 21), "Ale:            1000 ");
  // The 21 cells run from column 30 to 50, so the blank at the end shows that nothing stands to
  // the right of the value.
  EXPECT_EQ(Cells(screen.grid(), 6, 30, 21), "Fame:            200 ");
  EXPECT_EQ(Cells(screen.grid(), 7, 30, 21), "Gold:           3000 ");
  EXPECT_EQ(Cells(screen.grid(), 8, 30, 21), "Crystals:     -25536 ");
  EXPECT_TRUE(RowStartsWith(screen.grid(), 22, "Use up or down arrows to select field. "));
  EXPECT_TRUE(RowStartsWith(screen.grid(), 23, "Press <Enter> to save or <ESC> to exit. "));
  EXPECT_TRUE(RowStartsWith(screen.grid(), 24, "Numbers over 9999 do not always display properly. "));
  EXPECT_EQ(OnDisk(), original);
}

TEST_F(ResourcesEditorTest, MovesBetweenFieldsAndWritesAllFourOnlyAfterY) {
  struct Case {
    const char* keys;
    std::array<std::uint16_t, 4> on_disk;
    bool asked;
  };
  // In the case with five Downs the first three reach Crystals, the fourth only raises -25536 to
  // 0, and the fifth wraps to Ale, which gets the 9. A Crystals field that is never entered keeps
  // its two bytes.
  const Case cases[] = {
      {"{Enter}Y", kCounters, true},  // 40000 goes back as the same two bytes
      {"9{Enter}Y", {9, 200, 3000, 40000}, true},
      {"9sy", {9, 200, 3000, 40000}, true},
      {"{Down}9{Enter}Y", {1000, 9, 3000, 40000}, true},
      {"{Up}9{Enter}Y", {1000, 200, 3000, 9}, true},
      // Crystals passed on the way: read as -25536, it stops the user at 0 first.
      {"{Up}{Up}{Up}9{Enter}Y", {1000, 200, 9, 0}, true},
      {"{Down}{Down}{Down}{Down}{Down}9{Enter}Y", {9, 200, 3000, 0}, true},
      {"{Left}{Right}{PgUp}{PgDn}9{Enter}Y", {9, 200, 3000, 40000}, true},
      {"5{Left}{Down}6{PgDn}{Up}{Enter}Y", {5, 6, 3000, 40000}, true},
      {"{Up}{Enter}{Enter}Y", {1000, 200, 3000, 0}, true},  // visited: brought up to 0
      {"9{Enter}N", kCounters, true},
      {"9{Down}{Esc}", kCounters, false},
      {"99999{Esc}{Down}", kCounters, false},
      {"99999{Esc}{Enter}Y", kCounters, true},  // Esc keeps the old value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    term.screens.clear();
    Open(ResourceSpec({"Aldric", "Mira Stone"}, 0));
    // Every case that is asked ends with its answer.
    const std::string keys = c.keys;
    // A write is expected only where the question was asked and the last key is y in either case;
    // the case that ends in N is asked and writes nothing.
    EXPECT_EQ(Run(keys), c.asked && (keys.back() == 'Y' || keys.back() == 'y'));
    const Offset n = layout.resource_names[0];
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(CounterOnDisk(n, i), c.on_disk[i]) << "counter " << i;
    // The counters alone would not show a stray write, so every changed byte has to belong to one
    // of the four.
    for (const std::int64_t changed : ChangedOffsets(original, OnDisk())) {
      bool of_a_counter = false;
      for (std::size_t i = 0; i < 4; ++i) of_a_counter = of_a_counter || IsCounterByte(changed - n, i);
      EXPECT_TRUE(of_a_counter) << "changed offset " << changed;
    }
    EXPECT_EQ(Asked("Do you want to save changes? (Y/N)"), c.asked);
    file.Close();
  }
}

TEST_F(ResourcesEditorTest, WritesNothingIntoAFileThatAnotherProgramChanged) {
  Open(ResourceSpec({"Aldric", "Mira Stone"}, 0));
  auto changed_elsewhere = original;
  // One byte more, written past the open file, is enough to make the save differ from what the
  // editor opened.
  changed_elsewhere.push_back(0);
  WriteAll(dir.File("save"), changed_elsewhere);
  PushKeys(term, "9{Enter}Y");
  // Calls Edit directly, since Run counts an exception as a failure. The other program's bytes
  // must then be on disk untouched, the 9 nowhere among them.
  EXPECT_THROW(Edit(), FileChangedElsewhere);
  EXPECT_EQ(OnDisk(), changed_elsewhere);
}

}  // namespace
}  // namespace faithedit

namespace faithedit {
namespace {

// Up to Crystals (-25536): its field shows the whole value, minus and all, and
// the bound that an Esc brings up leaves no stray minus beside it.
TEST_F(ResourcesEditorTest, TheFieldOfANegativeCounterShowsItWholeAndThenNoStrayMinus) {
  Open(ResourceSpec({"Aldric", "Mira Stone"}, 0));
  Run("{Up}{Esc}{Esc}");
  // One screen for each of the three keys: before Up, before the first Esc and before the second.
  // The check stops the test if there are fewer, as the next lines index the second and third.
  ASSERT_EQ(term.screens.size(), 3u);
  EXPECT_NE(Line(term.screens[1], 8).find("Crystals:     -25536 "), std::string::npos) << Line(term.screens[1], 8);
  EXPECT_NE(Line(term.screens[2], 8).find("Crystals:          0 "), std::string::npos) << Line(term.screens[2], 8);
  EXPECT_EQ(OnDisk(), original) << "the second Esc keeps the value read";
}

}  // namespace
}  // namespace faithedit

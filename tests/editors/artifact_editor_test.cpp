/*
 * Drives the artifact chooser and the artifact changer with scripted keys, then checks the entry
 * returned, the screens drawn and the bytes left in the save file. The list tests need only tables
 * and a terminal; the file tests generate a save, open it and queue the keys for the whole road,
 * from the name prompt to the Y/N question. The terminal keeps one grid per key wait, so the order
 * of the queued keys decides which grid shows which step. List entries count from 0, while the
 * stored byte is 160 plus the artifact's own number, not its place in the list.
 */
#include "editors/artifact_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editors/artifact_list.h"
#include "savefile/records/artifact.h"
#include "support/artifacts.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using faithedit::testing::Cells;
using faithedit::testing::ChangedOffsets;
using faithedit::testing::ReadAll;
using faithedit::testing::TempDir;
using faithedit::testing::WriteAll;
using faithedit::testing::EntryOf;
using faithedit::testing::PlacedBytes;
using faithedit::testing::PlainPlace;
using faithedit::testing::operator+;

// Arrows are extended keys, Enter and Esc plain characters. The two kinds stay distinct even with
// equal codes, which the move test checks with Key::Char(scan::Up).
const Key kUp = Key::Extended(scan::Up);
const Key kDown = Key::Extended(scan::Down);
const Key kLeft = Key::Extended(scan::Left);
const Key kRight = Key::Extended(scan::Right);
const Key kEnter = Key::Char(ch::Enter);
const Key kEsc = Key::Char(ch::Esc);

// Keeps the screen as it stood at every key wait, so a test sees what the user
// saw when pressing each key.
class SnapshotTerminal : public faithedit::testing::GridRecordingTerminal {
 public:
  void PushAll(const std::vector<Key>& keys) {
    for (Key k : keys) Push(k);
  }
};

// Names are compared over a field 23 columns wide. Adding 23 blanks before the cut gives exactly
// 23 characters for a name of any length: "Pixie Dust" becomes its 10 characters and 13 blanks.
std::string Padded(const std::string& name) { return (name + std::string(23, ' ')).substr(0, 23); }

// The name is highlighted over its own length and the padding after it is not.
void ExpectHighlightedAt(const Grid& grid, int row, int col, const std::string& name) {
  EXPECT_EQ(Cells(grid, row, col, static_cast<int>(name.size())), name) << "row " << row << " col " << col;
  for (int c = col; c < col + static_cast<int>(name.size()); ++c)
    EXPECT_EQ(grid.At(row, c).fg, 11) << name << " at column " << c;
  // A name of 23 characters fills its field and leaves no padding to look at. For a shorter one
  // the first cell after it must be back in colour 7: "Pixie Dust" at column 5 has colour 11 in
  // columns 5 to 14 and colour 7 in column 15.
  if (name.size() < 23) {
    EXPECT_EQ(grid.At(row, col + static_cast<int>(name.size())).fg, 7) << name;
  }
}

// The left script is taken by value, so several cases can build on the same to_thunderblade and
// confirm without changing them. The result reads from left to right in the order the keys are
// pressed.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Key> operator+(std::vector<Key> a, Key b) {
  a.push_back(b);
  return a;
}

class ArtifactListTest : public ::testing::Test {
 protected:
  const std::string& Name(int entry) const { return tables.artifact_names[entry]; }

  // Members are constructed in the order they are declared, so the terminal has to stand before
  // the screen made from it.
  SnapshotTerminal term;
  Screen screen{term};
  const Tables tables = BuildTables();
  const ArtifactTitles titles{"saves/game1.sav", "Bobby"};
};

// A page holds 24 entries in rows 6 to 17, twelve from column 5 and twelve from column 45. The
// distance from the page's first entry gives the spot: entry 47 is 23 after entry 24, so it stands
// in the right column on row 17.
TEST_F(ArtifactListTest, PagesHoldTwoColumnsOfTwelveWithTheCurrentEntryHighlighted) {
  // Seen at the keys: entry 0, 12, 24, 12, 0, then 94 on the last page.
  term.PushAll({kRight, kRight, kLeft, kLeft, kUp, kEnter});
  EXPECT_EQ(ChooseArtifact(screen, tables, titles), 94);
  // Six keys, six waits: grids[n] is the screen as it stood before key n was read, counting from
  // 0. This is an ASSERT because the checks below index up to grids[5].
  ASSERT_EQ(term.grids.size(), 6u);

  const Grid& first = term.grids[0];
  EXPECT_EQ(Cells(first, 2, 3, 27), "Active File saves/game1.sav");
  EXPECT_EQ(Cells(first, 3, 3, 22), "Active Character Bobby");
  EXPECT_EQ(Cells(first, 22, 1, 32), "Use arrow keys to hilite choice.");
  EXPECT_EQ(Cells(first, 23, 1, 41), "Press <Enter> to select or <ESC> to exit.");
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE("page 1 row " + std::to_string(6 + i));
    EXPECT_EQ(Cells(first, 6 + i, 5, 23), Padded(Name(i)));
    EXPECT_EQ(Cells(first, 6 + i, 45, 23), Padded(Name(12 + i)));
  }
  ExpectHighlightedAt(first, 6, 5, Name(0));
  EXPECT_EQ(first.At(6, 45).fg, 7);

  // Entry 12 is still on the first page, so this move only crosses to the other column; the next
  // one, to entry 24, turns the page.
  ExpectHighlightedAt(term.grids[1], 6, 45, Name(12));
  EXPECT_EQ(term.grids[1].At(6, 5).fg, 7) << "the old highlight is redrawn plain";

  const Grid& second_page = term.grids[2];
  ExpectHighlightedAt(second_page, 6, 5, Name(24));
  EXPECT_EQ(Cells(second_page, 17, 45, 23), Padded(Name(47)));
  EXPECT_EQ(Cells(second_page, 2, 3, 27), "Active File saves/game1.sav") << "texts redrawn with the page";

  // Up from entry 0 wraps to 94 and so jumps to the page that starts at 72. Its left column ends
  // with 83 and its right column holds 84 to 94, eleven names, which puts 94 on row 16 and leaves
  // row 17 without one.
  const Grid& last_page = term.grids[5];
  EXPECT_EQ(Cells(last_page, 6, 5, 23), Padded(Name(72)));
  EXPECT_EQ(Cells(last_page, 15, 45, 23), Padded(Name(93)));
  ExpectHighlightedAt(last_page, 16, 45, Name(94));
  EXPECT_EQ(Cells(last_page, 17, 45, 23), std::string(23, ' ')) << "the twelfth right place stays blank";
}

TEST(ArtifactListMoveTest, ArrowsWrapAroundTheNinetyFiveNames) {
  struct Case {
    int start;
    Key key;
    int expected;
  };
  // Up and Down step by 1, Left and Right by 12, a full column, all modulo 95. From 4, Left gives
  // 4 - 12 + 95 = 87; from 89, Right gives 101 - 95 = 6. The pairs 83 to 0 and 82 to 94 stand on
  // both sides of the wrap.
  const Case cases[] = {
      {0, kUp, 94},     {94, kDown, 0},   {49, kUp, 48},    {49, kDown, 50},
      {4, kLeft, 87},   {0, kLeft, 83},   {11, kLeft, 94},  {12, kLeft, 0},
      {89, kRight, 6},  {83, kRight, 0},  {82, kRight, 94}, {49, kRight, 61},
  };
  for (const Case& c : cases) {
    PagedList list = ArtifactList(c.start);
    EXPECT_TRUE(MoveArtifactEntry(list, c.key));
    EXPECT_EQ(list.Selection(), c.expected) << "from " << c.start << " scan " << int(c.key.Code());
  }
  // An ordinary key whose character equals an arrow's scan code is no move.
  for (Key other : {Key::Char(scan::Up), Key::Char('A'), Key::Extended(scan::PgDn), Key::Extended(scan::Home)}) {
    PagedList list = ArtifactList(39);
    EXPECT_FALSE(MoveArtifactEntry(list, other)) << "key " << int(other.Code());
    EXPECT_EQ(list.Selection(), 39);
  }
}

TEST_F(ArtifactListTest, ChooserEndsOnEnterOrEscAndIgnoresOtherKeys) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::optional<int> choice;
  };
  // The Enter case expects 1 because only the first Down counts: 'H' has the code 72, the PC scan
  // code of the up arrow, but arrives as a character. Esc gives no choice even though the
  // highlight has moved to entry 2.
  const Case cases[] = {
      {"Enter", {kDown, Key::Char('H'), Key::Extended(scan::PgDn), Key::Char(' '), kEnter}, 1},
      {"Esc", {kDown, kDown, kEsc}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    term.PushAll(c.keys);
    EXPECT_EQ(ChooseArtifact(screen, tables, titles), c.choice);
    // Ignored keys must still be read. One left over would also become the first key of the next
    // case, since both cases share the terminal.
    EXPECT_EQ(term.KeysLeft(), 0u);
  }
}

// A save file with generated characters, opened in a session.
class ArtifactFileTest : public ::testing::Test {
 protected:
  void Open(const std::vector<savegen::CharacterSpec>& characters) {
    savegen::SaveSpec spec = savegen::DefaultSpec(2);
    spec.characters = characters;
    path_ = dir_.File("game1.sav");
    // Build fills layout_ along with the bytes, so NameAt() has a meaning only after this call.
    index_ = faithedit::testing::OpenChecked(file, path_, savegen::Build(spec, &layout_));
  }
  void OpenWithCharacter(const std::string& name, const PlacedBytes& bytes) {
    savegen::CharacterSpec character;
    character.name = name;
    character.bytes = bytes;
    Open({character});
  }
  Offset NameAt() const { return layout_.character_names.at(0); }
  int Entry(std::string_view name) const { return EntryOf(tables, name); }
  ArtifactTitles Titles() const { return {path_, "Bobby"}; }
  // The road on Bobby, who carries the artifact at entry carried, from the
  // changer's keys on: what it wrote.
  Written FollowArtifactRoad(int carried, const std::vector<Key>& changer_keys) {
    // The keys are queued in the order the road asks for them: the name, then the artifact list,
    // which starts at entry 0 and so needs one Down per entry, then the changer. A wrong count
    // here would choose another artifact and shift the meaning of the keys that follow.
    faithedit::testing::PushKeys(term, "Bobby{Enter}");
    term.PushAll(std::vector<Key>(static_cast<std::size_t>(carried), kDown));
    term.Push(kEnter);
    term.PushAll(changer_keys);
    return FollowRoad({screen, file, index_, tables, path_}, kArtifactRoad);
  }

  TempDir dir_;
  std::string path_;
  savegen::Layout layout_;
  RecordIndex index_;
  SnapshotTerminal term;
  Screen screen{term};
  SaveFile file;
  const Tables tables = BuildTables();
};

TEST_F(ArtifactFileTest, FindArtifactCountsThePlacesAfterTheName) {
  ASSERT_EQ(ArtifactCodeOfEntry(tables, Entry("Thunderblade*")), 161);
  // Thunderblade* is number 1 (code 161) but stands at place 93 of the list;
  // 253 is the code a search by list place would look for.
  constexpr std::uint8_t kCode = 161;
  // Distance from an artifact's code to the byte whose value 0x80 makes that place win over the
  // others.
  constexpr int kMark = 18;
  PlacedBytes many;
  std::vector<int> many_offsets;
  // Places at 100, 120 and so on up to 580, all inside the 2000 bytes searched. The step of 20
  // keeps the byte at P + 18 of one place clear of the code of the next.
  for (int i = 0; i < 25; ++i) {
    many = many + PlainPlace(100 + 20 * i, kCode);
    many_offsets.push_back(100 + 20 * i);
  }
  struct Case {
    const char* name;
    PlacedBytes bytes;
    int count;
    std::vector<int> offsets;  // relative to the name
  };
  // In the labels N is the offset of the name and P that of the code. The third argument of
  // PlainPlace sets the byte at P + 8, which must be neither 0 nor 255. A mark of 0x80 replaces
  // the places found before it and ends the count at 1, but does not widen the range: at N + 2000
  // it still finds nothing. With 25 places the count goes on to 25 while only the first 20 offsets
  // are compared.
  const std::vector<Case> cases = {
      {"one plain place", PlainPlace(100, kCode), 1, {100}},
      {"two plain places", PlainPlace(100, kCode) + PlainPlace(300, kCode), 2, {100, 300}},
      {"0x80 wins alone after earlier places",
       PlainPlace(100, kCode) + PlainPlace(300, kCode) + PlacedBytes{{500, kCode}, {500 + kMark, 0x80}} +
           PlainPlace(700, kCode),
       1, {500}},
      {"0x80 on the first code", PlacedBytes{{60, kCode}, {60 + kMark, 0x80}} + PlainPlace(100, kCode), 1, {60}},
      {"code at N + 1999", PlainPlace(1999, kCode), 1, {1999}},
      {"code at N + 2000", PlainPlace(2000, kCode), 0, {}},
      {"code at N + 2000 with 0x80", PlacedBytes{{2000, kCode}, {2000 + kMark, 0x80}}, 0, {}},
      {"P + 8 is 0", PlainPlace(100, kCode, 0), 0, {}},
      {"P + 8 is 255", PlainPlace(100, kCode, 255), 0, {}},
      {"P + 1 not zero", PlainPlace(100, kCode) + PlacedBytes{{101, 7}}, 0, {}},
      {"P + 7 not zero", PlainPlace(100, kCode) + PlacedBytes{{107, 7}}, 0, {}},
      {"P + 9 not zero", PlainPlace(100, kCode) + PlacedBytes{{109, 7}}, 0, {}},
      {"P + 14 not zero", PlainPlace(100, kCode) + PlacedBytes{{114, 7}}, 0, {}},
      {"P + 15 to P + 17 not looked at", PlainPlace(100, kCode) + PlacedBytes{{115, 200}, {116, 0}, {117, 255}}, 1,
       {100}},
      {"the code of the list place is another artifact", PlainPlace(100, 253), 0, {}},
      {"more than 20 places", many, 25, std::vector<int>(many_offsets.begin(), many_offsets.begin() + 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenWithCharacter("Tester", c.bytes));
    const ArtifactPlaces places = FindArtifact(file, NameAt(), kCode);
    EXPECT_EQ(places.count, c.count);
    for (std::size_t i = 0; i < c.offsets.size(); ++i)
      EXPECT_EQ(places.offsets[i], NameAt() + c.offsets[i]) << "place " << i;
    // The next case opens the same path through the same SaveFile, so this one has to be closed
    // first.
    file.Close();
  }
}

TEST_F(ArtifactFileTest, TheRoadWritesTheNumberOfTheChosenName) {
  constexpr int kFoundAt = 100;
  ASSERT_NO_FATAL_FAILURE(OpenWithCharacter("Bobby", PlainPlace(kFoundAt, 168)));  // Pixie Dust, number 8
  file.Close();
  const std::vector<std::uint8_t> before = ReadAll(path_);
  const std::size_t artifact_byte = static_cast<std::size_t>(NameAt() + kFoundAt);

  const int found = Entry("Pixie Dust");
  ASSERT_EQ(Entry("Thunderblade*"), 92);
  // The count is cast to an unsigned size, so Pixie Dust must not stand after Thunderblade* in the
  // list; a negative difference would become a huge number of keys.
  const std::vector<Key> to_thunderblade(static_cast<std::size_t>(92 - found), kDown);
  // Q is no answer: the question waits on.
  const std::vector<Key> confirm = {Key::Char('Q'), kEnter, Key::Char('Q')};
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::uint8_t expected_byte;
    bool written;  // whether the road says it saved
  };
  // The first Q of confirm reaches the changer, where it is no move, and the second reaches the
  // question. Thunderblade* is entry 92, place 93, but number 1, so 161 is expected and not 253.
  // Choosing the found artifact again still counts as saved, although the byte stays 168.
  const Case cases[] = {
      {"Y writes 160 + number, not 160 + list place", to_thunderblade + confirm + Key::Char('Y'), 161, true},
      {"lower-case y", to_thunderblade + confirm + Key::Char('y'), 161, true},
      {"N writes nothing", to_thunderblade + confirm + Key::Char('N'), 168, false},
      {"Esc writes nothing and asks nothing", to_thunderblade + kEsc, 168, false},
      {"the found artifact again", confirm + Key::Char('Y'), 168, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have saved its change, so each one starts from the same bytes on disk.
    WriteAll(path_, before);
    index_ = faithedit::testing::OpenChecked(file, path_);
    EXPECT_EQ(FollowArtifactRoad(found, c.keys) == Written::Saved, c.written);
    file.Close();
    EXPECT_EQ(term.KeysLeft(), 0u);

    std::vector<std::uint8_t> expected = before;
    // Only the artifact's byte may differ from the file as it was. Comparing with a patched copy
    // of the old bytes also catches a stray write anywhere else.
    expected[artifact_byte] = c.expected_byte;
    const std::vector<std::uint8_t> after = ReadAll(path_);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(ChangedOffsets(expected, after), std::vector<Offset>{});
  }
}

TEST_F(ArtifactFileTest, TheChangerShowsTheFoundArtifactAndItsOffset) {
  ASSERT_NO_FATAL_FAILURE(OpenWithCharacter("Bobby", PlainPlace(100, 168)));
  const int found = Entry("Pixie Dust");
  EXPECT_EQ(FollowArtifactRoad(found, {kRight, kEnter, Key::Char('N')}), Written::Nothing);
  // The changer's two key waits and the question's.
  ASSERT_GE(term.grids.size(), 3u);
  // The name prompt and the artifact list waited for keys too and left their grids before these,
  // so the changer's screens are taken from the end: before Right, before Enter and before N.
  const std::vector<Grid> changer(term.grids.end() - 3, term.grids.end());

  // The screen counts offsets from 1: with the name at 5000 the artifact's byte is at 5100 and the
  // line shows 5101. The blank compared after the number below proves that no further digit
  // follows.
  const std::string offset_line = "Offset  " + std::to_string(NameAt() + 101);
  for (int shown : {0, 1}) {
    SCOPED_TRACE("screen " + std::to_string(shown));
    const Grid& g = changer[static_cast<std::size_t>(shown)];
    EXPECT_EQ(Cells(g, 2, 3, static_cast<int>(12 + path_.size())), "Active File " + path_);
    EXPECT_EQ(Cells(g, 3, 3, 22), "Active Character Bobby");
    EXPECT_EQ(Cells(g, 4, 3, static_cast<int>(offset_line.size()) + 1), offset_line + " ");
    EXPECT_EQ(Cells(g, 19, 3, 19), "* Greater Artifacts");
    EXPECT_EQ(Cells(g, 22, 1, 18), "Pixie Dust found! ");
    EXPECT_EQ(Cells(g, 23, 1, 32), "Use arrow keys to hilite choice.");
    EXPECT_EQ(Cells(g, 24, 1, 41), "Press <Enter> to change or <ESC> to exit.");
  }
  const ScreenPlace start = ArtifactListPlace(found);
  ExpectHighlightedAt(changer[0], start.row, start.col, "Pixie Dust");
  // Right moves one column of twelve. The name is looked up at found + 12 with no wrap, so Pixie
  // Dust must stay at entry 82 or below.
  const ScreenPlace moved = ArtifactListPlace(found + 12);
  ExpectHighlightedAt(changer[1], moved.row, moved.col, tables.artifact_names[found + 12]);
  EXPECT_EQ(changer[2].RowText(22).substr(0, 37), "Do you want to save the change? (Y/N)");
  EXPECT_EQ(Cells(changer[2], 23, 1, 80), std::string(80, ' ')) << "the status area is cleared";
}

}  // namespace
}  // namespace faithedit

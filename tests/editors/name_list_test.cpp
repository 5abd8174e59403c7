// The list of names that Down opens at the name prompt, key by key without a
// terminal: paging, narrowing, Enter and Esc; then through the prompt and
// the search on a generated save.
#include "editors/name_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/character_lookup.h"
#include "support/test_support.h"
#include "tools/savegen.h"
#include "ui/key.h"

namespace faithedit {
namespace {

using testing::Cells;
using testing::ParseKeys;

std::string Repeated(std::string_view keys, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += keys;
  return script;
}

// The faith, class, experience and hit points are the same for every name, since the tests that
// use these names check only order, paging and highlight.
ListedName Named(std::string name) { return {std::move(name), "Life", "Elf Mage", 100, 10}; }

// 40 names, "Name00" to "Name39", three pages of 16.
std::vector<ListedName> FortyNames() {
  // The zero put before one digit makes the sorted order the order of the numbers: without it
  // "Name10" would come before "Name2", and the pages would not hold 0-15, 16-31 and 32-39.
  std::vector<ListedName> names;
  for (int i = 0; i < 40; ++i) names.push_back(Named((i < 10 ? "Name0" : "Name") + std::to_string(i)));
  return names;
}

// What a test sees of the list once a whole script is pressed: the state at the end, not after
// each key.
struct Pressed {
  std::string highlighted;  // empty when the list shows none
  std::vector<std::string> page;  // the names of the page shown
  EditOutcome last;
};

// Each key's outcome overwrites the one before, so only that of the last key is returned, and an
// empty script gives Stay. The loop does not stop at Accept or Cancel, so a key that ends the list
// has to be the last of its script.
Pressed PressAll(name_list::State& s, std::string_view script) {
  EditOutcome last = EditOutcome::Stay;
  for (const Key k : ParseKeys(script)) last = name_list::Press(s, k);
  // With no name shown there is no entry to ask for, so the highlight is taken as "" and the page
  // stays empty.
  Pressed pressed{s.list.Empty() ? "" : name_list::Highlighted(s), {}, last};
  if (!s.list.Empty()) {
    const PageSpan page = s.list.Page();
    // The page counts positions in shown, and shown holds indexes into names. Both steps are
    // needed: once letters narrow the list, position 0 may stand for any index, as Name30 does
    // after "nAME3".
    for (int e = page.first; e < page.first + page.count; ++e)
      pressed.page.push_back(s.names[static_cast<std::size_t>(s.shown[static_cast<std::size_t>(e)])].name);
  }
  return pressed;
}

// Each case starts from a fresh list, plays its keys and compares the highlight, the first name
// and length of the page, and the last outcome.
TEST(NameListPress, MovesTurnsNarrowsAndEnds) {
  struct Case {
    const char* label;
    std::vector<ListedName> names;
    std::string keys;
    std::string highlighted;
    std::string first_on_page;
    std::size_t on_page;
    EditOutcome last;
  };
  // In the order the list gives them these are Aldric, aldric, bob, Bobby, Korven. Capitals come
  // first only between names that are otherwise equal, which is why "bO" leaves bob above Bobby.
  const std::vector<ListedName> some = {Named("Korven"), Named("aldric"), Named("Bobby"), Named("Aldric"),
                                        Named("bob")};
  // With 40 names the last page holds 40 - 32 = 8. PgDn moves the highlight by 16, from Name02 to
  // Name18. In "{Up}{Up}{PgUp}{PgDn}" it goes Name39, Name38, Name22, Name38. In "name3{Down}{Bs}"
  // it stands on Name31, the second of ten names; the wider list keeps that name and so shows the
  // page that begins with Name16.
  const Case cases[] = {
      {"the first name highlighted", FortyNames(), "", "Name00", "Name00", 16, EditOutcome::Stay},
      {"Down past the page turns it", FortyNames(), Repeated("{Down}", 16), "Name16", "Name16", 16, EditOutcome::Stay},
      {"Up from the first wraps to the last", FortyNames(), "{Up}", "Name39", "Name32", 8, EditOutcome::Stay},
      {"Down from the last wraps to the first", FortyNames(), "{Up}{Down}", "Name00", "Name00", 16,
       EditOutcome::Stay},
      {"PgDn keeps the place on the page", FortyNames(), "{Down}{Down}{PgDn}", "Name18", "Name16", 16,
       EditOutcome::Stay},
      {"PgDn onto a shorter page", FortyNames(), "{Up}{Up}{PgUp}{PgDn}", "Name38", "Name32", 8, EditOutcome::Stay},
      {"no turn past the last page", FortyNames(), "{PgDn}{PgDn}{PgDn}", "Name32", "Name32", 8, EditOutcome::Stay},
      {"no turn before the first", FortyNames(), "{PgUp}", "Name00", "Name00", 16, EditOutcome::Stay},
      {"letters narrow in either case", FortyNames(), "nAME3", "Name30", "Name30", 10, EditOutcome::Stay},
      {"Backspace widens, the highlight kept", FortyNames(), "name3{Down}{Bs}", "Name31", "Name16", 16,
       EditOutcome::Stay},
      {"sorted with both cases together", some, "", "Aldric", "Aldric", 5, EditOutcome::Stay},
      {"narrowed to both cases", some, "bO", "bob", "bob", 2, EditOutcome::Stay},
      {"a blank narrows like a letter", {Named("Mira Stone"), Named("Mira")}, "mira ", "Mira Stone", "Mira Stone", 1,
       EditOutcome::Stay},
      {"x narrows, it cancels nothing here", {Named("Xena"), Named("Max")}, "x", "Xena", "Xena", 1,
       EditOutcome::Stay},
      {"Enter takes the highlighted name", some, "{Down}{Enter}", "aldric", "Aldric", 5, EditOutcome::Accept},
      {"Enter on no name shown does nothing", some, "q{Enter}", "", "", 0, EditOutcome::Stay},
      {"Backspace brings them back", some, "q{Bs}{Enter}", "Aldric", "Aldric", 5, EditOutcome::Accept},
      {"Esc goes back", some, "b{Esc}", "bob", "bob", 2, EditOutcome::Cancel},
      {"a save with no names", {}, "{Down}{Enter}", "", "", 0, EditOutcome::Stay},
      {"other keys do nothing", some, "{Left}{Right}{F1}{Home}\t", "Aldric", "Aldric", 5, EditOutcome::Stay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases give the names unsorted, as the save holds them.
    std::vector<StoredCharacter> stored;
    // Only the name is taken from the case; every stored character gets the same numbers, because
    // this test never looks at the other columns.
    for (const ListedName& n : c.names) stored.push_back({n.name, 0, {14, 100, 10}});
    name_list::State s(ListedNames(BuildTables(), stored));
    const Pressed pressed = PressAll(s, c.keys);
    EXPECT_EQ(pressed.highlighted, c.highlighted);
    // An empty page has no front() to read, so it is compared as "", the value the cases give when
    // no name is shown.
    EXPECT_EQ(pressed.page.empty() ? "" : pressed.page.front(), c.first_on_page);
    EXPECT_EQ(pressed.page.size(), c.on_page);
    EXPECT_EQ(pressed.last, c.last);
  }
}

TEST(NameListDraw, ShowsAPageOfNamesWithTheirUnitsAndTheKeys) {
  std::vector<StoredCharacter> stored;
  // Counting from 10 keeps two digits in every name, so they sort as Unit10 to Unit29. Bobby is
  // stored last but sorts first, which makes 21 names and leaves 5 for the second page.
  for (int i = 0; i < 20; ++i) stored.push_back({"Unit" + std::to_string(10 + i), 0, {98, -5, 255}});
  stored.push_back({"Bobby", 0, {0, 30000, 40}});
  name_list::State s(ListedNames(BuildTables(), stored));
  Grid grid;
  name_list::Draw(s, grid);
  // The arguments are row, first column and number of cells. The 16 names of a full page take rows
  // 4 to 19, so the line about the pages stands on row 20, right below them.
  EXPECT_EQ(grid.RowText(2, 5, 73), "Name                  Faith  Class                Experience  Current HPs");
  EXPECT_EQ(grid.RowText(4, 5, 73), "Bobby                 Death  Dark Elf Mage             30000           40");
  EXPECT_EQ(grid.RowText(5, 5, 73), "Unit10                Air    Storm Giant Mage             -5          255");
  EXPECT_EQ(Cells(grid, 4, 5, 5), "Bobby");
  EXPECT_EQ(testing::HighlightedInFrame(grid), "Bobby");
  EXPECT_EQ(grid.RowText(20, 5, 60), "Names 1-16 of 21. Press <PgDn> or <PgUp> to turn the page.  ");
  EXPECT_EQ(grid.RowText(22).substr(0, 53), "Type the first letters of a name to narrow the list: ");
  EXPECT_EQ(grid.RowText(23).substr(0, 77),
            "Use up and down arrows to select, <Enter> to take the name, <ESC> to go back.");
  EXPECT_TRUE(grid.RowIsBlank(24));
  EXPECT_TRUE(grid.RowIsBlank(25));

  // No name begins with z. The same grid is drawn on again, so row 5, where Unit10 stood, is blank
  // only if drawing clears the rows of the page before.
  name_list::Press(s, Key::Char('z'));
  name_list::Draw(s, grid);
  EXPECT_EQ(grid.RowText(4, 5, 59), "No character's name in this save begins with these letters.");
  EXPECT_EQ(grid.RowText(5, 2, 78), std::string(78, ' '));
  EXPECT_EQ(grid.RowText(22).substr(0, 54), "Type the first letters of a name to narrow the list: z");
}

// The prompt, Down and the list: the finder asked once, the field as it was
// after Esc, a name taken as if typed.
TEST(NamePromptPress, DownOpensTheListAndEscGoesBackToTheFieldAsItWas) {
  int finds = 0;
  // The count shows how often the save would be searched for names; opening the list a second time
  // must not raise it.
  const NameFinder finder = [&] {
    ++finds;
    return std::vector<ListedName>{Named("Aldric"), Named("Bobby")};
  };
  name_prompt::State prompt;
  Grid grid;
  // The prompt and the grid live on between calls, so each script goes on from where the one
  // before it stopped.
  const auto press = [&](std::string_view script) {
    EditOutcome last = EditOutcome::Stay;
    for (const Key k : ParseKeys(script)) last = name_prompt::Press(prompt, k, finder);
    name_prompt::Draw(prompt, grid);
    return last;
  };
  EXPECT_EQ(press("Bo"), EditOutcome::Stay);
  EXPECT_EQ(grid.RowText(24).substr(0, 51), "Press <Down> to choose from the names in this save.");
  EXPECT_EQ(press("{Down}"), EditOutcome::Stay);
  EXPECT_EQ(grid.RowText(2, 5, 4), "Name");
  EXPECT_EQ(testing::HighlightedInFrame(grid), "Aldric");
  // This Down moves the highlight to Bobby inside the list. Esc must drop that choice and bring
  // back the two letters typed, set against the right end of the 20 cells.
  EXPECT_EQ(press("{Down}{Esc}"), EditOutcome::Stay);
  EXPECT_EQ(Cells(grid, 22, 25, 20), "                  Bo");
  EXPECT_EQ(grid.RowText(22).substr(0, 20), "Enter character name");
  // The field now holds "Bob", the first Down opens the list again and the second moves in it.
  // Bobby is reached only because the list starts anew at Aldric: had it stayed on Bobby, Down
  // would have wrapped to Aldric.
  EXPECT_EQ(press("b{Down}{Down}"), EditOutcome::Stay);
  EXPECT_EQ(finds, 1);
  EXPECT_EQ(testing::HighlightedInFrame(grid), "Bobby");
  EXPECT_EQ(press("{Enter}"), EditOutcome::Accept);
  EXPECT_EQ(Cells(grid, 22, 25, 20), "               Bobby");
  EXPECT_TRUE(grid.RowIsBlank(24)) << "the progress row is free for the search";
  EXPECT_FALSE(prompt.list);
}

TEST(NamePromptPress, EnterAndXEndThePromptWithItsRowFreed) {
  for (const char* script : {"Ann{Enter}", "Ann{Down}{Esc}x"}) {
    SCOPED_TRACE(script);
    name_prompt::State prompt;
    EditOutcome last = EditOutcome::Stay;
    // The finder gives no names, so the second script opens an empty list, and Esc must still lead
    // back to a prompt that x can end.
    for (const Key k : ParseKeys(script)) last = name_prompt::Press(prompt, k, [] { return std::vector<ListedName>{}; });
    EXPECT_NE(last, EditOutcome::Stay);
    Grid grid;
    name_prompt::Draw(prompt, grid);
    EXPECT_TRUE(grid.RowIsBlank(24));
  }
}

// The whole lookup on a generated save: a name taken from the list is found
// where the search finds it typed; Balkoth, taken, is refused.
TEST(NameListLookup, ANameTakenFromTheListIsSearchedAsTyped) {
  struct Case {
    const char* keys;
    std::optional<std::size_t> found;  // the stored character
    const char* notice;               // on row 22 after the prompt, or ""
  };
  // The first Down opens the list and later ones move in it, so three of them reach the third name
  // listed, which is stored character 1: the list is sorted, the save is not.
  const Case cases[] = {
      {"{Down}{Down}{Down}{Enter}", 1, ""},
      {"{Down}mi{Enter}", 2, ""},
      {"Kor{Down}{Esc}ven{Enter}", 3, ""},
      {"{Down}bal{Enter}", std::nullopt, "Editing Balkoth is not allowed."},
      {"{Down}{Esc}x", std::nullopt, ""},
  };
  savegen::SaveSpec spec = savegen::DefaultSpec(2);
  // Copying the last character and changing only its name gives Balkoth a complete record that the
  // search can find like the others.
  spec.characters.push_back(spec.characters.back());
  spec.characters.back().name = "Balkoth";
  savegen::Layout layout;
  testing::TempDir dir;
  SaveFile file;
  const RecordIndex index = testing::OpenChecked(file, dir.File("names.sav"), savegen::Build(spec, &layout));
  const Tables tables = BuildTables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScriptedTerminal term;
    Screen screen(term);
    // The extra Enter is there for a lookup that waits for one more key after the script's own.
    testing::PushKeys(term, std::string(c.keys) + "{Enter}");
    const std::optional<Character> found = FindCharacter(screen, file, index, tables);
    // Stops the test on a mismatch, because the lines below read *c.found, which must hold a value
    // whenever a character was found.
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (found) {
      EXPECT_EQ(found->name, spec.characters[*c.found].name);
      // The offset shows that the very record the builder wrote was found, not just one with an
      // equal name.
      EXPECT_EQ(found->offset, layout.character_names[*c.found]);
    }
    EXPECT_EQ(screen.grid().RowText(22).substr(0, std::string_view(c.notice).size()), c.notice);
  }
}

}  // namespace
}  // namespace faithedit

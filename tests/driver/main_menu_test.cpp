#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/app.h"
#include "driver/main_menu.h"
#include "ui/key_help.h"
#include "support/roads.h"
#include "support/swept_roads.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using testing::GridRecordingTerminal;
using testing::PushKeys;
using testing::TempDir;

const std::string kSaved = "Changes saved.";

// The editors that end without a word of their own are followed by "Changes
// saved." below the menu once their change is written, until the next key.
// Show Map and Edit Unit tell of their change on their own screens. After
// every road the menu is back with its entry highlighted, and a road that
// saved nothing wrote nothing.
//
// An Esc that a crossed bound kept in a field is followed by one more key
// that leaves the field: Edit Unit and Edit Cities then leave without a
// question; Edit Resources asks on Enter.
// Driven key by key without a terminal: the selection wraps around the
// entries, and any key takes "Changes saved." away.
TEST(MainMenuPress, TheSelectionWrapsAndEveryKeyEndsTheSavedMessage) {
  main_menu::State state{"GAME1.SAV", MenuEntries()};
  const int last = static_cast<int>(MenuEntries().size()) - 1;
  state.saved_told = true;
  EXPECT_EQ(main_menu::Press(state, Key::Extended(scan::Up)), main_menu::Outcome::Stay);
  EXPECT_EQ(state.selection, last);
  EXPECT_FALSE(state.saved_told);
  EXPECT_EQ(main_menu::Press(state, Key::Extended(scan::Down)), main_menu::Outcome::Stay);
  EXPECT_EQ(state.selection, 0);
  EXPECT_EQ(main_menu::Press(state, Key::Char(ch::Enter)), main_menu::Outcome::Run);
  EXPECT_EQ(main_menu::Press(state, Key::Char(ch::Esc)), main_menu::Outcome::Chooser);
  EXPECT_EQ(main_menu::Press(state, Key::Char('q')), main_menu::Outcome::Exit);
}

TEST(MainMenu, ChangesSavedFollowsAWrittenChangeUntilTheNextKey) {
  struct Case {
    const char* name;
    Road road;
    const char* keys;  // after Enter on the entry, until the menu is back
    bool asked;        // a question ending in (Y/N)
    bool saved;        // "Changes saved."
  };
  const Case cases[] = {
      {"cities saved", RoadOf<kCitiesRoad>, "SY", true, true},
      {"cities answered N", RoadOf<kCitiesRoad>, "SN", true, false},
      {"cities left with Esc", RoadOf<kCitiesRoad>, "{Esc}", false, false},
      {"resources saved", RoadOf<kResourcesRoad>, "{Enter}Y", true, true},
      {"resources answered N", RoadOf<kResourcesRoad>, "{Enter}N", true, false},
      {"Show Map tells of its own change", RoadOf<kShowMapRoad>, "Y ", true, false},
      {"Edit Unit tells of its own change", RoadOf<kUnitRoad>, "Aldric{Enter}{Enter}Y ", true, false},
      // Aldric carries Thunderblade*, the 93rd name of the list.
      {"artifacts saved", RoadOf<kArtifactRoad>, "Aldric{Enter}{Up}{Up}{Up}{Enter}{Enter}Y", true, true},
      {"artifacts answered N", RoadOf<kArtifactRoad>, "Aldric{Enter}{Up}{Up}{Up}{Enter}{Enter}N", true, false},
      {"artifacts left with Esc", RoadOf<kArtifactRoad>, "Aldric{Enter}{Up}{Up}{Up}{Enter}{Esc}", false, false},
      {"Edit Unit, experience past its bound, Esc, Enter", RoadOf<kUnitRoad>,
       "Aldric{Enter}{Right}{Right}99999{Esc}{Enter}", false, false},
      {"Edit Unit, hit points past their bound, Esc, S", RoadOf<kUnitRoad>, "Aldric{Enter}{Left}999{Esc}s", false, false},
      {"Edit Unit, experience past its bound, Esc, Up", RoadOf<kUnitRoad>, "Aldric{Enter}{Right}{Right}99999{Esc}{Up}",
       false, false},
      {"cities, a level past its bound, Esc, S", RoadOf<kCitiesRoad>, "9{Esc}S", false, false},
      {"cities, a level past its bound, Esc, Enter", RoadOf<kCitiesRoad>, "9{Esc}{Enter}", false, false},
      {"cities, a level past its bound, Esc, Down", RoadOf<kCitiesRoad>, "9{Esc}{Down}", false, false},
      {"resources, a counter past its bound, Esc, Enter, Y", RoadOf<kResourcesRoad>, "99999{Esc}{Enter}Y", true, true},
      {"resources, a counter past its bound, Esc, Down", RoadOf<kResourcesRoad>, "99999{Esc}{Down}", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    GridRecordingTerminal term;
    App app(term);
    const std::vector<std::uint8_t> bytes = savegen::Build(savegen::DefaultSpec(2));
    app.index = testing::OpenChecked(app.file, dir.File("save"), bytes);
    for (int i = 1; i < testing::EntryNumber(c.road); ++i) term.Push(Key::Extended(scan::Down));
    term.Push(Key::Char(ch::Enter));
    PushKeys(term, c.keys);
    term.Push(Key::Extended(scan::Up));
    term.Push(Key::Char(ch::Esc));
    EXPECT_EQ(MainMenu(app), MenuExit::Chooser);
    EXPECT_EQ(term.KeysLeft(), 0u);
    ASSERT_GE(term.grids.size(), 2u);
    const Grid& back = term.grids[term.grids.size() - 2];
    EXPECT_EQ(back.RowText(22).substr(0, 57), "Use up or down arrow to make selection and press <enter>.");
    EXPECT_EQ(back.RowText(24), c.saved ? kSaved + std::string(80 - kSaved.size(), ' ') : std::string(80, ' '));
    EXPECT_EQ(testing::HighlightedInFrame(back), testing::RoadName(c.road));
    EXPECT_EQ(term.grids.back().RowText(24), std::string(80, ' ')) << "cleared at the next key";
    const bool asked = std::any_of(term.grids.begin(), term.grids.end(), [](const Grid& grid) {
      return grid.RowText(22).find("(Y/N)") != std::string::npos;
    });
    EXPECT_EQ(asked, c.asked);
    app.file.Close();
    if (!c.asked) {
      EXPECT_EQ(testing::ReadAll(dir.File("save")), bytes) << "written without a question";
    }
  }
}

// Each road changes the save, and then Edit Resources, in one visit: below
// the menu after the first change, until the next key, the copy made before
// it is named (after "Changes saved." where the road says nothing itself);
// after the second no copy is made and none is named.
TEST(MainMenu, TheFirstChangeOfAVisitNamesItsCopy) {
  const Tables tables = BuildTables();
  const std::vector<testing::RoadCase>& roads = testing::RoadCases();
  const testing::RoadCase& resources = *std::find_if(
      roads.begin(), roads.end(), [](const testing::RoadCase& r) { return r.road == RoadOf<kResourcesRoad>; });
  for (const testing::RoadCase& road : roads) {
    SCOPED_TRACE(testing::RoadName(road.road));
    const testing::PreparedSave save(savegen::DefaultSpec(2));
    GridRecordingTerminal term;
    App app(term);
    SaveFile probe;
    ASSERT_TRUE(testing::OpenForRoad(app, save, testing::OpenChecked(probe, save.path), FileCalls::System()));
    std::vector<Key> keys = testing::ChangeKeys(road, tables, save, testing::kRoadCharacter);
    keys.pop_back();  // the Esc that leaves the menu
    // Back to the first entry, where the second change's keys start.
    keys.insert(keys.end(), static_cast<std::size_t>(testing::EntryNumber(road.road) - 1), Key::Extended(scan::Up));
    const std::vector<Key> again = testing::ChangeKeys(resources, tables, save, testing::kRoadCharacter);
    keys.insert(keys.end(), again.begin(), again.end());
    for (const Key k : keys) term.Push(k);
    EXPECT_EQ(MainMenu(app), MenuExit::Chooser);
    EXPECT_EQ(term.KeysLeft(), 0u);
    app.file.Close();

    const std::vector<BackupCopy> copies = ListBackups(save.backups, testing::kSaveName);
    ASSERT_EQ(copies.size(), 1u);
    const std::string told = road.success == kSaved ? kSaved + " A copy of the save as it was is in"
                                                    : "A copy of the save as it was is in";
    const std::string named = std::string(kBackupFolderName) + kPathSeparator + copies[0].file_name + ".";
    std::vector<std::size_t> naming;
    for (std::size_t g = 0; g < term.grids.size(); ++g)
      if (testing::IsMainMenu(term.grids[g]) && term.grids[g].RowText(23).find("A copy") != std::string::npos)
        naming.push_back(g);
    ASSERT_EQ(naming.size(), 1u) << "named after the first change only";
    const Grid& menu = term.grids[naming[0]];
    // "F1: help." keeps the end of the row.
    const auto with_hint = [](std::string row) {
      row.resize(80, ' ');
      return row.replace(kKeyHelpHintColumn - 1, kKeyHelpHint.size(), kKeyHelpHint);  // the grid counts columns from 1
    };
    EXPECT_EQ(menu.RowText(23), with_hint(told));
    EXPECT_EQ(menu.RowText(24), named + std::string(80 - named.size(), ' '));
    EXPECT_EQ(term.grids[naming[0] + 1].RowText(23), with_hint("")) << "gone at the next key";
  }
}

}  // namespace
}  // namespace faithedit

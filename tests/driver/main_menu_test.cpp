#include <gtest/gtest.h>

#include <string>

#include "driver/app.h"
#include "driver/main_menu.h"
#include "support/roads.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using testing::GridRecordingTerminal;
using testing::PushKeys;
using testing::TempDir;

const std::string kSaved = "Changes saved.";

// The editors that end without a word of their own are followed by "Changes
// saved." below the menu once their change is written, until the next key.
// Show Map and Edit Unit tell of their change on their own screens.
TEST(MainMenu, ChangesSavedFollowsAWrittenChangeUntilTheNextKey) {
  using testing::Road;
  struct Case {
    const char* name;
    Road road;
    const char* keys;  // after Enter on the entry, until the menu is back
    bool saved;
  };
  const Case cases[] = {
      {"cities saved", Road::EditCities, "SY", true},
      {"cities answered N", Road::EditCities, "SN", false},
      {"cities left with Esc", Road::EditCities, "{Esc}", false},
      {"resources saved", Road::EditResources, "{Enter}Y", true},
      {"resources answered N", Road::EditResources, "{Enter}N", false},
      {"Show Map tells of its own change", Road::ShowMap, "Y ", false},
      {"Edit Unit tells of its own change", Road::EditUnit, "Aldric{Enter}{Enter}Y ", false},
      // Aldric carries Thunderblade*, the 93rd name of the list.
      {"artifacts saved", Road::EditArtifacts, "Aldric{Enter}{Up}{Up}{Up}{Enter}{Enter}Y", true},
      {"artifacts answered N", Road::EditArtifacts, "Aldric{Enter}{Up}{Up}{Up}{Enter}{Enter}N", false},
      {"artifacts left with Esc", Road::EditArtifacts, "Aldric{Enter}{Up}{Up}{Up}{Enter}{Esc}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    GridRecordingTerminal term;
    App app(term);
    app.index = testing::OpenChecked(app.file, dir.File("save"), savegen::Build(savegen::DefaultSpec(2)));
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
    EXPECT_EQ(term.grids.back().RowText(24), std::string(80, ' ')) << "cleared at the next key";
  }
}

}  // namespace
}  // namespace faithedit

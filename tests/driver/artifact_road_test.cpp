/*
 * Drives the main menu with keys queued beforehand, once for each outcome of looking for an
 * artifact in a character's bytes: not found, found twice, found once. The save is read before and
 * after, so that the first two must leave it untouched and the last must change a single byte. The
 * queue has to match the order of the prompts exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/app.h"
#include "driver/main_menu.h"
#include "support/artifacts.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

using faithedit::testing::ChangedOffsets;
using faithedit::testing::GridRecordingTerminal;
using faithedit::testing::ReadAll;
using faithedit::testing::TempDir;
using faithedit::testing::EntryOf;
using faithedit::testing::PlacedBytes;
using faithedit::testing::PlainPlace;
using faithedit::testing::operator+;

// The whole menu road, from the name prompt to the driver's messages.
TEST(ArtifactRoadTest, ReportsMissingAndAmbiguousArtifactsWithoutWriting) {
  const Key down = Key::Extended(scan::Down), enter = Key::Char(ch::Enter);
  struct Case {
    const char* name;
    PlacedBytes bytes;
    const char* artifact;  // picked in the chooser
    const char* message;   // on row 21, or empty when the changer follows
  };
  // 168 is 160 + 8, Pixie Dust. Amulet of Chance is number 88, byte 248, which the first case does
  // not place.
  const Case cases[] = {
      {"no place", PlainPlace(100, 168), "Amulet of Chance", "Cannot find artifact."},
      {"two places", PlainPlace(100, 168) + PlainPlace(400, 168), "Pixie Dust", "Cannot resolve location."},
      {"one place", PlainPlace(100, 168), "Pixie Dust", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder, save and App for each case, so that no change carries over to the next.
    TempDir dir;
    savegen::SaveSpec spec = savegen::DefaultSpec(2);
    savegen::CharacterSpec bobby;
    bobby.name = "Bobby";
    bobby.bytes = c.bytes;
    spec.characters = {bobby};
    savegen::Layout layout;
    const std::string path = dir.File("game1.sav");
    GridRecordingTerminal term;
    App app(term);
    app.index = faithedit::testing::OpenChecked(app.file, path, savegen::Build(spec, &layout));
    app.save_path = path;
    // Build fills in layout, so this offset can only be taken after the save is built.
    const Offset name = layout.character_names.at(0);
    const std::vector<std::uint8_t> before = ReadAll(path);
    const int picked = EntryOf(app.tables, c.artifact);

    for (int i = 0; i < 4; ++i) term.Push(down);
    term.Push(enter);
    term.PushText("Bobby");
    term.Push(enter);
    for (int i = 0; i < picked; ++i) term.Push(down);
    term.Push(enter);
    if (*c.message != '\0') {
      term.Push(Key::Char(' '));  // the key prompt
    } else {
      // Entry 92 of the sorted 95: only "Tidalblade*" and "Waterstaff" come after it.
      for (int i = picked; i < 92; ++i) term.Push(down);  // to Thunderblade*, code 161
      term.Push(enter);
      term.Push(Key::Char('Y'));
    }
    term.Push(Key::Char(ch::Esc));  // out of the menu
    EXPECT_EQ(MainMenu(app), MenuExit::Chooser);
    // A key left over would mean that an expected prompt never came.
    EXPECT_EQ(term.KeysLeft(), 0u);
    app.file.Close();

    const std::vector<std::uint8_t> after = ReadAll(path);
    if (*c.message != '\0') {
      EXPECT_EQ(after, before) << "nothing written";
      // The last grid is the menu waiting for Esc; the message stands on the one before it.
      const Grid& prompt = term.grids.at(term.grids.size() - 2);
      EXPECT_EQ(prompt.RowText(21).substr(0, std::string(c.message).size()), c.message);
      EXPECT_EQ(prompt.RowText(22).substr(0, 25), "Press any key to continue");
    } else {
      // The byte placed 100 after the name goes from 168 to 161, and no other offset may differ.
      EXPECT_EQ(ChangedOffsets(before, after), std::vector<Offset>{name + 100});
      EXPECT_EQ(after.at(static_cast<std::size_t>(name + 100)), 161);
    }
  }
}

}  // namespace
}  // namespace faithedit

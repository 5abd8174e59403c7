// The demo characters as the README and faithedit-savegen --demo list them:
// each found by its name as typed, showing the faith and class listed, and
// carrying the artifact listed in exactly one place, in all three layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "editors/artifact_editor.h"
#include "editors/character_lookup.h"
#include "savefile/records/artifact.h"
#include "support/test_support.h"
#include "tools/savegen.h"

namespace faithedit {
namespace {

// Each name goes through the editors' own lookup, and the result is held against the generator's
// layout and character list, so a wrong offset, table name or artifact code fails at its own step.
TEST(DemoCharacters, EveryEditorCanBeTriedFromTheListAlone) {
  const Tables tables = BuildTables();
  for (const int variant : {2, 3, 4}) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    testing::TempDir dir;
    savegen::Layout layout;
    SaveFile file;
    // Build fills layout while making the bytes for OpenChecked, so the offsets in it can be used
    // only after this statement.
    const RecordIndex index =
        testing::OpenChecked(file, dir.File("demo.sav"), savegen::Build(savegen::DefaultSpec(variant), &layout));
    for (std::size_t i = 0; i < savegen::kDemoCharacters.size(); ++i) {
      const savegen::DemoCharacter& c = savegen::kDemoCharacters[i];
      SCOPED_TRACE(std::string(c.name));
      EXPECT_EQ(c.name.find_first_of("Xx"), std::string::npos) << "X cancels the prompt";
      // A new terminal and screen for each character keep keys that one lookup left unread out of
      // the next.
      ScriptedTerminal term;
      Screen screen(term);
      testing::PushKeys(term, std::string(c.name) + "{Enter}");
      const std::optional<Character> found = FindCharacter(screen, file, index, tables);
      ASSERT_TRUE(found);
      EXPECT_EQ(found->offset, layout.character_names[i]);

      const std::optional<Unit> unit = CheckCharacter(screen, file, tables, found->offset);
      ASSERT_TRUE(unit);
      EXPECT_EQ(tables.faith_names[unit->faith], c.faith);
      EXPECT_EQ(tables.class_names[unit->faith][unit->klass],
                c.class_name);
      EXPECT_EQ(unit->experience, c.experience);
      EXPECT_EQ(unit->hit_points, c.hit_points);

      // The position in the list is the entry number that ArtifactCodeOfEntry takes, so the
      // assertion has to end the test before an end iterator becomes an index.
      const auto listed = std::find(tables.artifact_names.begin(), tables.artifact_names.end(), c.artifact);
      ASSERT_NE(listed, tables.artifact_names.end()) << c.artifact << " is no artifact of the list";
      const int entry = static_cast<int>(listed - tables.artifact_names.begin());
      EXPECT_EQ(ArtifactCodeOfEntry(tables, entry), c.artifact_code);
      const ArtifactPlaces places = FindArtifact(file, found->offset, c.artifact_code);
      // Exactly one match is required before offsets[0] is read: with none there is no place to
      // compare, with two it would be ambiguous.
      ASSERT_EQ(places.count, 1);
      EXPECT_EQ(places.offsets[0], found->offset + savegen::kDefaultArtifactDistance);
    }
  }
}

}  // namespace
}  // namespace faithedit

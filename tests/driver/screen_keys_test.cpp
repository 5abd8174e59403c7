// The pages F1 shows, made from the table that --help, the README and the
// manual page show too: every screen has its own keys, F1 among them, every
// part of the table is shown somewhere, and every key of a page fits the
// frame.
#include "driver/screen_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/menu_table.h"

namespace faithedit {
namespace {

// The fixed screens, then the editors of the main menu.
const std::vector<KeysScreen> kAllScreens = [] {
  std::vector<KeysScreen> screens = {
      KeysOf::Chooser,  KeysOf::ChooserWithoutFiles, KeysOf::Backups,    KeysOf::Differences,
      KeysOf::Menu,     KeysOf::Question,            KeysOf::NamePrompt, KeysOf::NameList,
  };
  for (const MenuEntry& entry : MenuEntries())
    if (entry.keys) screens.emplace_back(*entry.keys);
  return screens;
}();

// A screen's pages as one text, the lines of a wrapped key joined again.
std::string Unwrapped(const std::vector<std::vector<std::string>>& pages) {
  std::string text;
  for (const std::vector<std::string>& page : pages)
    for (const std::string& line : page) text += line.starts_with("      ") ? line.substr(5) : "\n" + line;
  return text + "\n";
}

TEST(ScreenKeyPages, EveryScreenShowsItsOwnKeysWithF1AndAllItSharesWithinTheFrame) {
  for (std::size_t s = 0; s < kAllScreens.size(); ++s) {
    const KeysScreen screen = kAllScreens[s];
    SCOPED_TRACE(s);
    const std::vector<std::vector<std::string>> pages = KeyHelpPages(KeysOfScreens(), screen);
    for (const std::vector<std::string>& page : pages) {
      EXPECT_LE(page.size(), 19u);
      EXPECT_FALSE(page.empty() || page.front().empty());
      for (const std::string& line : page) EXPECT_LE(line.size(), 76u) << line;
    }
    int own_parts = 0;
    const std::string text = Unwrapped(pages);
    for (const ScreenKeys& part : KeysOfScreens()) {
      if (!IsShownOn(part, screen)) {
        EXPECT_EQ(text.find("\n" + PlainKeyText(part.screen) + ":\n"), std::string::npos) << part.screen;
        continue;
      }
      EXPECT_NE(text.find("\n" + PlainKeyText(part.screen) + ":\n"), std::string::npos) << part.screen;
      for (const KeyUse& use : part.uses)
        EXPECT_NE(text.find("\n  " + PlainKeyText(use.keys) + ": " + PlainKeyText(use.does) + "\n"), std::string::npos)
            << use.keys;
      if (!IsOwnPartOf(part, screen)) continue;
      ++own_parts;
      EXPECT_TRUE(text.starts_with("\n" + PlainKeyText(part.screen) + ":\n")) << "its own keys first";
      EXPECT_TRUE(
          std::any_of(part.uses.begin(), part.uses.end(), [](const KeyUse& use) { return use.keys == "{F1}"; }));
    }
    EXPECT_EQ(own_parts, 1);
  }
}

TEST(ScreenKeyPages, EveryPartOfTheTableIsShownOnSomeScreen) {
  for (const ScreenKeys& part : KeysOfScreens()) {
    if (part.shown_on.empty() && !part.on_every_screen) continue;
    EXPECT_TRUE(std::any_of(kAllScreens.begin(), kAllScreens.end(),
                            [&](KeysScreen screen) { return IsShownOn(part, screen); }))
        << part.screen;
  }
}

}  // namespace
}  // namespace faithedit

// The pages F1 shows, made from the table that --help, the README and the
// manual page show too: every screen has its own keys, F1 among them, every
// part of the table is shown somewhere, and every key of a page fits the
// frame.
#include "driver/screen_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace faithedit {
namespace {

constexpr KeysOf kAllScreens[] = {
    KeysOf::Chooser,   KeysOf::ChooserWithoutFiles, KeysOf::Backups,    KeysOf::Differences, KeysOf::Menu,
    KeysOf::Question,          KeysOf::NamePrompt, KeysOf::NameList, KeysOf::Unit,        KeysOf::Cities,
    KeysOf::Resources, KeysOf::Artifacts,
};

// A screen's pages as one text, the lines of a wrapped key joined again.
std::string Unwrapped(const std::vector<std::vector<std::string>>& pages) {
  std::string text;
  for (const std::vector<std::string>& page : pages)
    for (const std::string& line : page) text += line.starts_with("      ") ? line.substr(5) : "\n" + line;
  return text + "\n";
}

TEST(ScreenKeyPages, EveryScreenShowsItsOwnKeysWithF1AndAllItSharesWithinTheFrame) {
  for (const KeysOf screen : kAllScreens) {
    SCOPED_TRACE(static_cast<int>(screen));
    const std::vector<std::vector<std::string>> pages = KeyHelpPages(KeysOfScreens(), screen);
    for (const std::vector<std::string>& page : pages) {
      EXPECT_LE(page.size(), 19u);
      EXPECT_FALSE(page.empty() || page.front().empty());
      for (const std::string& line : page) EXPECT_LE(line.size(), 76u) << line;
    }
    int own_parts = 0;
    const std::string text = Unwrapped(pages);
    for (const ScreenKeys& part : KeysOfScreens()) {
      if ((part.shown_on & On(screen)) == 0) {
        EXPECT_EQ(text.find("\n" + PlainKeyText(part.screen) + ":\n"), std::string::npos) << part.screen;
        continue;
      }
      EXPECT_NE(text.find("\n" + PlainKeyText(part.screen) + ":\n"), std::string::npos) << part.screen;
      for (const KeyUse& use : part.uses)
        EXPECT_NE(text.find("\n  " + PlainKeyText(use.keys) + ": " + PlainKeyText(use.does) + "\n"), std::string::npos)
            << use.keys;
      if (part.shown_on != On(screen)) continue;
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
    if (part.shown_on == kNoScreen) continue;
    EXPECT_TRUE(std::any_of(std::begin(kAllScreens), std::end(kAllScreens), [&](KeysOf screen) {
      return (part.shown_on & On(screen)) != 0;
    })) << part.screen;
  }
}

}  // namespace
}  // namespace faithedit

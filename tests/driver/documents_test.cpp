// The documents against the program: the keys of every screen as the README
// and the manual page show them against the list that --help prints, the
// README's demo characters against the generator's, and the names the manual
// page gives the files faithedit makes against the names it really makes,
// which the README's and HACKING.md's examples must fit too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/app.h"
#include "driver/program.h"
#include "driver/screen_keys.h"
#include "savefile/backups.h"
#include "support/roads.h"
#include "support/test_support.h"

namespace faithedit {
namespace {

namespace fs = std::filesystem;

std::string Document(const std::string& name) {
  std::ifstream in(fs::path(FAITHEDIT_SOURCE_DIR) / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// From the line that starts with heading to the next line that starts with
// next (or the end), both left out.
std::string Section(const std::string& text, const std::string& heading, const std::string& next) {
  const std::size_t start = text.find("\n" + heading + "\n");
  if (start == std::string::npos) {
    ADD_FAILURE() << "no " << heading;
    return "";
  }
  const std::size_t body = start + heading.size() + 2;
  const std::size_t end = text.find("\n" + next, body - 1);
  return text.substr(body, end == std::string::npos ? std::string::npos : end + 1 - body);
}

// Each key name between braces as render gives it, and the text around them
// as plain gives it.
template <typename Render, typename Plain>
std::string WithKeys(std::string_view text, Render render, Plain plain) {
  std::string out;
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    out += plain(text.substr(0, open));
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('}', open);
    out += render(text.substr(open + 1, close - open - 1));
    text.remove_prefix(close + 1);
  }
  return out;
}

std::string Same(std::string_view text) { return std::string(text); }

std::string ManText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '-') {
      out += "\\-";
    } else if (c == '"') {
      out += "\\(dq";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ManKeys(std::string_view text) {
  return WithKeys(text, [](std::string_view key) { return "\\fB" + ManText(key) + "\\fR"; }, ManText);
}

// A sentence as the manual page writes it.
std::string ManSentence(std::string_view text) {
  std::string sentence = ManKeys(text);
  if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  return sentence + ".";
}

std::string MarkdownKeys(std::string_view text) {
  return WithKeys(text, [](std::string_view key) { return "**" + std::string(key) + "**"; }, Same);
}

// The KEYS section of the manual page: a subsection a screen, a tagged
// paragraph a key.
std::string KeysAsManPage() {
  std::string out;
  for (const ScreenKeys& screen : KeysOfScreens()) {
    out += ".SS " + ManText(screen.screen) + "\n";
    for (const KeyUse& use : screen.uses) out += ".TP\n" + ManKeys(use.keys) + "\n" + ManSentence(use.does) + "\n";
  }
  return out;
}

// The README's list: a screen an item, a key an item of its own.
std::string KeysAsMarkdown() {
  std::string out;
  for (const ScreenKeys& screen : KeysOfScreens()) {
    out += "- " + std::string(screen.screen) + "\n";
    for (const KeyUse& use : screen.uses)
      out += WrapWords(MarkdownKeys(use.keys) + ": " + MarkdownKeys(use.does), 79, "  - ", "    ");
  }
  return out;
}

// The manual page's KEYS without the plain paragraphs that follow a screen's
// keys, which say more than the keys.
std::string WithoutPlainParagraphs(const std::string& section) {
  std::string out;
  std::istringstream lines(section);
  bool plain = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == ".PP") plain = true;
    if (line.starts_with(".SS ")) plain = false;
    if (!plain) out += line + "\n";
  }
  return out;
}

TEST(Documents, TheReadmeAndTheManualPageShowTheKeysThatHelpPrints) {
  const std::string readme = Section(Document("README.md"), "## The keys", "## ");
  EXPECT_EQ(readme, "\n" + KeysAsMarkdown() + "\n") << "the README's keys should read:\n" << KeysAsMarkdown();
  const std::string man = WithoutPlainParagraphs(Section(Document("faithedit.1"), ".SH KEYS", ".SH "));
  EXPECT_EQ(man, KeysAsManPage()) << "the manual page's KEYS should read:\n" << KeysAsManPage();
}

TEST(Documents, HelpPrintsEveryKeyWithinItsWidth) {
  const std::string help = "\n" + KeysHelpText(79);
  std::istringstream lines(help);
  std::string unwrapped;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 79u) << line;
    unwrapped += line.starts_with("      ") ? line.substr(5) : "\n" + line;
  }
  unwrapped += "\n";
  for (const ScreenKeys& screen : KeysOfScreens()) {
    EXPECT_NE(unwrapped.find("\n" + PlainKeyText(screen.screen) + ":\n"), std::string::npos) << screen.screen;
    for (const KeyUse& use : screen.uses)
      EXPECT_NE(unwrapped.find("\n  " + PlainKeyText(use.keys) + ": " + PlainKeyText(use.does) + "\n"),
                std::string::npos)
          << use.keys;
  }
}

TEST(Documents, TheReadmeListsTheDemoCharactersOfTheGenerator) {
  std::string expected = "| Name | Faith | Class | Artifact it carries |\n|---|---|---|---|\n";
  for (const savegen::DemoCharacter& c : savegen::kDemoCharacters)
    expected += "| " + std::string(c.name) + " | " + std::string(c.faith) + " | " + std::string(c.class_name) +
                " | " + std::string(c.artifact) + " |\n";
  EXPECT_NE(Document("README.md").find("\n\n" + expected + "\n"), std::string::npos)
      << "the README's table of the demo characters should read:\n" << expected;
}

// A name of the manual page's FILES: NAME stands for the save's name, the
// other words of this table for the parts of a name they describe, and
// brackets for a part that may be missing.
const std::vector<std::pair<std::string, std::string>>& Placeholders() {
  // Longest first, so that NAME and NUMBER are never taken for N.
  static const std::vector<std::pair<std::string, std::string>> parts = {
      {"YYYYMMDD", "[0-9]{8,}"}, {"NUMBER", "[0-9]{6,}"}, {"HHMMSS", "[0-9]{6}"},
      {"HEX", "[0-9a-fA-F]{16}"}, {"PID", "[0-9]+"},      {"N", "[0-9]+"},
  };
  return parts;
}

std::string Escaped(char c) {
  return std::string(std::string_view(".[]{}()*+?^$|\\").find(c) == std::string_view::npos ? "" : "\\") + c;
}

// A pattern of the manual page as a regular expression for the files of the
// save called save_name.
std::regex FileNameRegex(std::string_view pattern, const std::string& save_name) {
  std::string out;
  while (!pattern.empty()) {
    if (pattern.starts_with("NAME")) {
      for (const char c : save_name) out += Escaped(c);
      pattern.remove_prefix(4);
      continue;
    }
    const auto part = std::find_if(Placeholders().begin(), Placeholders().end(),
                                   [&](const auto& p) { return pattern.starts_with(p.first); });
    if (part != Placeholders().end()) {
      out += part->second;
      pattern.remove_prefix(part->first.size());
      continue;
    }
    const char c = pattern.front();
    out += c == '[' ? "(" : c == ']' ? ")?" : Escaped(c);
    pattern.remove_prefix(1);
  }
  return std::regex(out);
}

constexpr std::string_view kPlace = "BACKUPS/";

// The names the manual page gives the files faithedit keeps in the folder of
// a save folder's net, without BACKUPS/.
std::vector<std::string> ManualFileNames() {
  std::vector<std::string> names;
  std::istringstream lines(Section(Document("faithedit.1"), ".SH FILES", ".SH "));
  std::string previous;
  for (std::string line; std::getline(lines, line); previous = line) {
    if (previous != ".TP" || !line.starts_with(".I ")) continue;
    std::string name = line.substr(3);
    for (std::size_t at; (at = name.find("\\-")) != std::string::npos;) name.erase(at, 1);
    if (name.starts_with(kPlace)) names.push_back(name.substr(kPlace.size()));
  }
  return names;
}

// The entry of the manual page's FILES that name fits, or none.
std::optional<std::string> FittingName(const std::string& name, const std::string& save_name) {
  for (const std::string& pattern : ManualFileNames())
    if (std::regex_match(name, FileNameRegex(pattern, save_name))) return pattern;
  return std::nullopt;
}

// Every file in the folder of a save folder's net and below it, by its path
// from there.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> found;
  if (!fs::exists(folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory()) found.push_back(fs::relative(entry.path(), folder).generic_string());
  std::sort(found.begin(), found.end());
  return found;
}

const std::string kCopy = "NAME.NUMBER.YYYYMMDD-HHMMSSZ.bak";
const std::string kEarlierCopy = "NAME.YYYYMMDD-HHMMSS[-N].bak";
const std::string kLock = "NAME.lock";
const std::string kJournal = "NAME.journal";
const std::string kTemporaryCopy = ".NAME.PID.HEX.copying";
const std::string kRefusedJournal = "NAME.journal.refused.N";

// What a run left beside its saves: each file fits one name of the manual
// page, and together they fit the names expected, each at least once.
void ExpectNamesOfTheManualPage(const std::string& backups, const std::string& save_name,
                                const std::set<std::string>& expected) {
  std::set<std::string> fitted;
  for (const std::string& file : FilesUnder(backups)) {
    const std::optional<std::string> fits = FittingName(file, save_name);
    EXPECT_TRUE(fits) << file << " has no name of the manual page's FILES";
    if (fits) fitted.insert(*fits);
  }
  EXPECT_EQ(fitted, expected);
}

// Fails every write to the save itself, the rollback's too, from when it is
// armed; the copy and the journal, opened through these calls, are written.
// Notes the names of the files it makes, the temporary copy's among them,
// which is gone by the end.
struct SaveWritesFail : FileCalls {
  bool armed = false;
  std::set<FileHandle> own;
  std::vector<std::string> made;
  FileHandle Open(const std::string& path, OpenMode mode) override {
    const FileHandle handle = FileCalls::Open(path, mode);
    own.insert(handle);
    if (mode == OpenMode::CreateNew) made.push_back(fs::path(path).filename().string());
    return handle;
  }
  std::int64_t Pwrite(FileHandle fd, const void* buf, std::size_t n, std::int64_t at) override {
    if (armed && !own.contains(fd)) {
      SetLastFileError(kErrorIo);
      return -1;
    }
    return FileCalls::Pwrite(fd, buf, n, at);
  }
};

TEST(Documents, TheManualPageNamesTheFilesThatFaitheditMakes) {
  const Tables tables = BuildTables();
  for (const testing::RoadCase& road : testing::RoadCases()) {
    SCOPED_TRACE(testing::RoadName(road.road));
    const testing::PreparedSave save(savegen::DefaultSpec(2));
    ScriptedTerminal term;
    term.Push(Key::Char(ch::Enter));
    for (const Key key : testing::ChangeKeys(road, tables, save, 0)) term.Push(key);
    term.Push(Key::Char(ch::Esc));
    App app(term);
    RunProgram(app, {StartPlace::Kind::GameFolder, save.dir.path().string()});
    EXPECT_EQ(term.KeysLeft(), 0u);
    ExpectNamesOfTheManualPage(save.backups, testing::kSaveName, {kCopy, kLock});
  }

  // A change that could not be undone either keeps its journal.
  {
    const testing::PreparedSave save(savegen::DefaultSpec(2));
    SaveWritesFail calls;
    ScriptedTerminal term;
    App app(term);
    SaveFile checked;
    ASSERT_TRUE(testing::OpenForRoad(app, save, testing::OpenChecked(checked, save.path), calls));
    calls.armed = true;
    testing::PushKeys(term, "5{Enter}Y");
    EXPECT_THROW(RoadOf<kResourcesRoad>(app), FileError);
    app.file.Close();
    ExpectNamesOfTheManualPage(save.backups, testing::kSaveName, {kCopy, kLock, kJournal});
    const auto temporary = std::find_if(calls.made.begin(), calls.made.end(),
                                        [](const std::string& name) { return name.ends_with(".copying"); });
    ASSERT_NE(temporary, calls.made.end());
    EXPECT_EQ(FittingName(*temporary, testing::kSaveName), kTemporaryCopy);
  }

  // A journal of an older faithedit is moved aside at the opening.
  {
    const testing::PreparedSave save(savegen::DefaultSpec(2));
    fs::create_directories(save.backups);
    const std::string older = "FEJOURN1 and what an older faithedit wrote";
    testing::WriteAll(save.backups + "/" + testing::kSaveName + ".journal",
                      std::vector<std::uint8_t>(older.begin(), older.end()));
    ScriptedTerminal term;
    testing::PushKeys(term, "{Enter} {Esc}{Esc}");
    App app(term);
    RunProgram(app, {StartPlace::Kind::GameFolder, save.dir.path().string()});
    EXPECT_EQ(term.KeysLeft(), 0u);
    ExpectNamesOfTheManualPage(save.backups, testing::kSaveName, {kLock, kRefusedJournal});
  }
}

// The saves of the game's SAVEGAME, in whatever case, keep them in
// faithedit-backups beside it; those of any other folder in a folder of its
// name in there.
TEST(Documents, EachFolderOfSavesHasTheFolderTheManualPageNames) {
  struct Case {
    const char* folder;
    const char* backups;  // from the folder that holds it
  };
  const Case cases[] = {{"SAVEGAME", "faithedit-backups"},
                        {"savegame", "faithedit-backups"},
                        {"OLDSAVES", "faithedit-backups/OLDSAVES"}};
  const std::string manual = Section(Document("faithedit.1"), ".SH FILES", ".SH ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    testing::TempDir dir;
    fs::create_directory(dir.path() / c.folder);
    const std::string path = dir.File(std::string(c.folder) + "/GAME1.SAV");
    testing::WriteAll(path, savegen::Build(savegen::DefaultSpec(2)));
    ScriptedTerminal term;
    testing::PushKeys(term, "{Down}{Down}{Enter}5{Enter}Y{Esc}{Esc}");
    App app(term);
    RunProgram(app, {StartPlace::Kind::SaveFile, path});
    EXPECT_EQ(term.KeysLeft(), 0u);
    ExpectNamesOfTheManualPage(dir.File(c.backups), "GAME1.SAV", {kCopy, kLock});
  }
  EXPECT_NE(manual.find(".I GAME_FOLDER/faithedit\\-backups\n"), std::string::npos);
  EXPECT_NE(manual.find("faithedit\\-backups/OLDSAVES"), std::string::npos);
}

// The copies of an earlier faithedit, named as the manual page says, are
// listed, older than every numbered one.
TEST(Documents, CopiesNamedAsAnEarlierFaitheditNamedThemAreListed) {
  const std::vector<std::string> names = ManualFileNames();
  ASSERT_NE(std::find(names.begin(), names.end(), kEarlierCopy), names.end());
  testing::TempDir dir;
  const std::vector<std::string> earlier = {"GAME1.SAV.20261224-153000.bak", "GAME1.SAV.20261224-153000-2.bak"};
  const std::string numbered = "GAME1.SAV.000001.20261224-160000Z.bak";
  for (const std::string& name : earlier) {
    EXPECT_EQ(FittingName(name, "GAME1.SAV"), kEarlierCopy) << name;
    testing::WriteAll(dir.File(name), {1, 2, 3});
  }
  EXPECT_EQ(FittingName(numbered, "GAME1.SAV"), kCopy);
  testing::WriteAll(dir.File(numbered), {1, 2, 3});
  const std::vector<BackupCopy> copies = ListBackups(dir.path().string(), "GAME1.SAV");
  std::vector<std::string> listed;
  for (const BackupCopy& copy : copies) listed.push_back(copy.file_name);
  EXPECT_EQ(listed, (std::vector<std::string>{numbered, earlier[1], earlier[0]}));
}

// Every name of a file of the net that the README or HACKING.md gives as an
// example, between backquotes, fits a name of the manual page.
TEST(Documents, TheExamplesOfTheOtherDocumentsFitTheManualPage) {
  const std::regex example("`([^`\\s]*GAME1\\.SAV\\.[^`\\s]*)`");
  int seen = 0;
  for (const char* document : {"README.md", "HACKING.md"}) {
    const std::string text = Document(document);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), example); it != std::sregex_iterator(); ++it) {
      const std::string path = (*it)[1];
      const std::string name = path.substr(path.rfind('/') + 1);
      EXPECT_TRUE(FittingName(name, "GAME1.SAV")) << document << ": " << path;
      ++seen;
    }
  }
  EXPECT_GE(seen, 4) << "the copies old and new, the lock and the journal";
}

}  // namespace
}  // namespace faithedit

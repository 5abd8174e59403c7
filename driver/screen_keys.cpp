#include "driver/screen_keys.h"

#include <algorithm>

namespace faithedit {
namespace {

constexpr KeyUse kChooser[] = {
    {"{Up}, {Down}", "move the highlight, wrapping at either end of the page"},
    {"{Left}, {Right}", "jump to the other column, or to the last or the first file of the page"},
    {"{PgDn}, {PgUp}", "turn to the next or the previous page, when there are more than 36 files"},
    {"{Enter}", "open the highlighted file"},
    {"{B}, {b}", "show the backups of the highlighted file, to restore one of them"},
    {"{Esc}", "end the program"},
};

constexpr KeyUse kChooserWithoutFiles[] = {
    {"{Enter}", "look for the files again"},
    {"{Esc}", "end the program"},
};

constexpr KeyUse kBackups[] = {
    {"{Up}, {Down}", "move the highlight, wrapping at either end of the page"},
    {"{Left}, {Right}", "jump to the other column, or to the last or the first copy of the page"},
    {"{PgDn}, {PgUp}", "turn to the next or the previous page, when there are more than 36 copies"},
    {"{Enter}",
     "ask whether to restore the highlighted copy: {Y} checks the copy's structure, backs up the save as it "
     "stands and writes the copy's bytes into it, {N} goes back to the list"},
    {"{D}, {d}", "list everything restoring the highlighted copy would change"},
    {"{Esc}", "go back to the chooser"},
};

constexpr KeyUse kDifferences[] = {
    {"{Up}, {Down}", "move through the differences, wrapping at either end"},
    {"{PgDn}, {PgUp}", "move a page further, stopping at the last or the first"},
    {"{Esc}", "go back to the backups screen"},
};

constexpr KeyUse kMenu[] = {
    {"{Up}, {Down}", "choose an entry, wrapping at either end"},
    {"{Enter}", "run the chosen entry"},
    {"{Esc}", "go back to the chooser"},
    {"any other key that types a character, {Space}, {Tab} and {Backspace} among them",
     "end the program at once; the other arrows and the function keys do nothing"},
};

constexpr KeyUse kQuestions[] = {
    {"{Y}, {N}", "answer, in either case; other keys are ignored"},
};

constexpr KeyUse kPressAnyKey[] = {
    {"any key", "continue"},
};

constexpr KeyUse kNamePrompt[] = {
    {"other keys", "type the whole name of the character, case sensitive; typed characters enter at the right"},
    {"{Backspace}", "delete the last character"},
    {"{Enter}", "search for the name"},
    {"{Down}", "choose from the names of the characters in this save, in a list"},
    {"{X}, {x}", "cancel; so a name that holds an x cannot be searched for"},
};

constexpr KeyUse kNameList[] = {
    {"{Up}, {Down}", "move the highlight, wrapping at either end of the list"},
    {"{PgDn}, {PgUp}", "turn to the next or the previous page, when there are more than 16 names"},
    {"other keys", "type the first letters of a name, in either case, to list only the names that begin with them"},
    {"{Backspace}", "delete the last letter typed"},
    {"{Enter}", "take the highlighted name, as if it had been typed at the prompt and {Enter} pressed"},
    {"{Esc}", "go back to the prompt as it was"},
};

constexpr KeyUse kNumberFields[] = {
    {"digits", "type a number; the first digit replaces the number shown, and no more digits go in than the field is wide"},
    {"{Backspace}", "delete the last digit; the field keeps at least a 0"},
    {"keys that leave a field",
     "a number outside the field's bounds is replaced by the bound it crossed, and the field stays"},
    {"{Esc}",
     "leave without saving; when the number was outside the bounds, the field stays with the bound, and the next "
     "key that leaves it leaves the editor without saving too, but for {Left} and {Right} in Edit Unit, which go on "
     "to the next field, and {Enter} and {S} in Edit Resources, which ask whether to save with the field's old value"},
};

constexpr KeyUse kUnit[] = {
    {"{Left}, {Right}", "move between Faiths, Class, Experience and Current HPs"},
    {"{Up}, {Down}", "choose a faith or a class"},
    {"{Enter}", "save; in Experience and Current HPs {S} and {s} save too"},
    {"{Esc}", "leave without saving"},
};

constexpr KeyUse kCities[] = {
    {"{PgUp}, {PgDn}", "change the faith"},
    {"arrows", "move between the Level, Training and Followers fields"},
    {"{S}, {s}, {Enter}", "ask whether to save the values of all eight faiths"},
    {"{Esc}", "leave without saving"},
};

constexpr KeyUse kResources[] = {
    {"{Up}, {Down}", "move between Ale, Fame, Gold and Crystals"},
    {"{Enter}, {S}, {s}", "ask whether to save"},
    {"{Esc}", "leave without saving"},
};

constexpr KeyUse kArtifacts[] = {
    {"{Up}, {Down}", "move in the list of artifacts, wrapping at either end"},
    {"{Left}, {Right}", "move by a column"},
    {"{Enter}", "pick the artifact the character carries now, then the one to put in its place"},
    {"{Esc}", "leave without changing the artifact"},
};

constexpr KeyUse kAnyScreen[] = {
    {"{Ctrl-C}",
     "end the program in order and restore the terminal, as SIGTERM, SIGHUP and SIGQUIT do, also in the middle "
     "of a long search; a series of writes already confirmed is finished first"},
};

constexpr ScreenKeys kScreens[] = {
    {"File chooser", kChooser},
    {"File chooser with no file to offer", kChooserWithoutFiles},
    {"Backups screen", kBackups},
    {"What a copy changes (D)", kDifferences},
    {"Main menu", kMenu},
    {"Questions ending in (Y/N)", kQuestions},
    {"\"Press any key to continue\"", kPressAnyKey},
    {"Character name prompt (Edit Unit, Edit Artifacts)", kNamePrompt},
    {"Names in the save (Down at the character name prompt)", kNameList},
    {"Number fields (Edit Unit, Edit Cities, Edit Resources)", kNumberFields},
    {"Edit Unit", kUnit},
    {"Edit Cities", kCities},
    {"Edit Resources", kResources},
    {"Edit Artifacts", kArtifacts},
    {"Any screen", kAnyScreen},
};

}  // namespace

std::span<const ScreenKeys> KeysOfScreens() { return kScreens; }

std::string PlainKeyText(std::string_view text) {
  std::string plain(text);
  std::erase_if(plain, [](char c) { return c == '{' || c == '}'; });
  return plain;
}

std::string WrapWords(std::string_view text, std::size_t width, const std::string& first, const std::string& rest) {
  std::string out;
  std::string line = first;
  bool line_has_word = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line_has_word && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = rest;
      line_has_word = false;
    }
    line += (line_has_word ? " " : "") + std::string(word);
    line_has_word = true;
  }
  return out + line + "\n";
}

std::string KeysHelpText(std::size_t width) {
  std::string out;
  for (const ScreenKeys& screen : KeysOfScreens()) {
    out += PlainKeyText(screen.screen) + ":\n";
    for (const KeyUse& use : screen.uses)
      out += WrapWords(PlainKeyText(use.keys) + ": " + PlainKeyText(use.does), width, "  ", "      ");
  }
  return out;
}

}  // namespace faithedit

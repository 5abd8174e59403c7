/*
 * Gathers what each key does on each screen into one table, built on the first request and then
 * handed out unchanged. The fixed screens describe their keys in the constant arrays here, while
 * the editors' parts come from the main menu's entries that carry keys, so an editor that joins
 * the menu joins the table too. KeysHelpText reads the same table, so the help text follows the
 * table's order. The texts stay in their marked form, key names in braces, until PlainKeyText has
 * been over them.
 */
#include "driver/screen_keys.h"

#include <vector>

#include "driver/menu_table.h"

namespace faithedit {
namespace {

constexpr KeyUse kChooser[] = {
    {"{Up}, {Down}", "move the highlight, wrapping at either end of the page"},
    {"{Left}, {Right}", "jump to the other column, or to the last or the first file of the page"},
    {"{PgDn}, {PgUp}", "turn to the next or the previous page, when there are more than 36 files"},
    {"{Enter}", "open the highlighted file"},
    {"{B}, {b}", "show the backups of the highlighted file, to restore one of them"},
    {"{Esc}", "end the program"},
    kShowKeys,
};

constexpr KeyUse kChooserWithoutFiles[] = {
    {"{Enter}", "look for the files again"},
    {"{Esc}", "end the program"},
    kShowKeys,
};

// {N} keeps the highlight where it was, because RestoreRoad hands the chosen copy's index back to
// the list. After a restore that failed, the list is read again and starts at its first copy.
constexpr KeyUse kBackups[] = {
    {"{Up}, {Down}", "move the highlight, wrapping at either end of the page"},
    {"{Left}, {Right}", "jump to the other column, or to the last or the first copy of the page"},
    {"{PgDn}, {PgUp}", "turn to the next or the previous page, when there are more than 36 copies"},
    {"{Enter}",
     "ask whether to restore the highlighted copy: {Y} checks the copy's structure, backs up the save as it "
     "stands and writes the copy's bytes into it, {N} goes back to the list"},
    {"{D}, {d}", "list everything restoring the highlighted copy would change"},
    {"{Esc}", "go back to the chooser"},
    kShowKeys,
};

constexpr KeyUse kDifferences[] = {
    {"{Up}, {Down}", "move through the differences, wrapping at either end"},
    {"{PgDn}, {PgUp}", "move a page further, stopping at the last or the first"},
    {"{Esc}", "go back to the backups screen"},
    kShowKeys,
};

constexpr KeyUse kMenu[] = {
    {"{Up}, {Down}", "choose an entry, wrapping at either end"},
    {"{Enter}", "run the chosen entry"},
    {"{Esc}", "go back to the chooser"},
    kShowKeys,
    {"any other key that types a character, {Space}, {Tab} and {Backspace} among them",
     "end the program at once; the other arrows and the other function keys do nothing"},
};

constexpr KeyUse kQuestions[] = {
    {"{Y}, {N}", "answer, in either case; other keys are ignored"},
    kShowKeys,
};

// There is no kShowKeys here: F1 counts as any key and continues, so this prompt cannot open help,
// and its row in the table names no screen.
constexpr KeyUse kPressAnyKey[] = {
    {"any key", "continue, {F1} too"},
};

constexpr KeyUse kNamePrompt[] = {
    {"other keys", "type the whole name of the character, case sensitive; typed characters enter at the right"},
    {"{Backspace}", "delete the last character"},
    {"{Enter}", "search for the name"},
    {"{Down}", "choose from the names of the characters in this save, in a list"},
    {"{X}, {x}", "cancel; so a name that holds an x cannot be searched for"},
    kShowKeys,
};

constexpr KeyUse kNameList[] = {
    {"{Up}, {Down}", "move the highlight, wrapping at either end of the list"},
    {"{PgDn}, {PgUp}", "turn to the next or the previous page, when there are more than 16 names"},
    {"other keys", "type the first letters of a name, in either case, to list only the names that begin with them"},
    {"{Backspace}", "delete the last letter typed"},
    {"{Enter}", "take the highlighted name, as if it had been typed at the prompt and {Enter} pressed"},
    {"{Esc}", "go back to the prompt as it was"},
    kShowKeys,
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

constexpr KeyUse kAnyScreen[] = {
    {"{Ctrl-C}",
     "end the program in order and restore the terminal, as SIGTERM, SIGHUP and SIGQUIT do, also in the middle "
     "of a long search; a series of writes already confirmed is finished first"},
};

// The editors' entries of the main menu, which name their keys.
std::vector<const MenuEntry*> Editors() {
  std::vector<const MenuEntry*> editors;
  // The entry is bound by reference, so that &entry is the address of the menu's own entry and not
  // of a loop copy gone after each round. Entries with null keys are left out, which lets
  // NumberFieldsPart and BuildTable dereference keys without a test.
  for (const MenuEntry& entry : MenuEntries())
    if (entry.keys) editors.push_back(&entry);
  return editors;
}

// The number fields' part, shown on the editors that have them and titled
// with their names.
ScreenKeys NumberFieldsPart(const std::vector<const MenuEntry*>& editors) {
  // The title grows with the editors. A comma goes in front of each label but the first, and an
  // empty shown_on is what tells the first, so the editor must be added to it after that test. If
  // A and C have number fields and B has none, the title becomes "Number fields (A, C)".
  ScreenKeys part{"Number fields (", kNumberFields, {}};
  for (const MenuEntry* editor : editors) {
    if (!editor->keys->number_fields) continue;
    if (!part.shown_on.empty()) part.screen += ", ";
    part.screen += editor->label;
    part.shown_on.emplace_back(*editor->keys);
  }
  part.screen += ")";
  return part;
}

std::vector<ScreenKeys> BuildTable() {
  std::vector<ScreenKeys> table = {
      {"File chooser", kChooser, {KeysOf::Chooser}},
      {"File chooser with no file to offer", kChooserWithoutFiles, {KeysOf::ChooserWithoutFiles}},
      {"Backups screen", kBackups, {KeysOf::Backups}},
      {"What a copy changes (D)", kDifferences, {KeysOf::Differences}},
      {"Main menu", kMenu, {KeysOf::Menu}},
      {"Questions ending in (Y/N)", kQuestions, {KeysOf::Question}},
      {"\"Press any key to continue\"", kPressAnyKey, {}},
      {"Character name prompt (Edit Unit, Edit Artifacts)", kNamePrompt, {KeysOf::NamePrompt}},
      {"Names in the save (Down at the character name prompt)", kNameList, {KeysOf::NameList}},
  };
  // Collected once for two uses: the shared part on number fields, which stands ahead of the
  // editors, then one part for each editor in menu order.
  const std::vector<const MenuEntry*> editors = Editors();
  table.push_back(NumberFieldsPart(editors));
  for (const MenuEntry* editor : editors)
    table.push_back({std::string(editor->label), editor->keys->uses, {*editor->keys}});
  table.push_back({"Any screen", kAnyScreen, {}, true});
  return table;
}

}  // namespace

std::span<const ScreenKeys> KeysOfScreens() {
  // Filled on the first call and kept until the program ends. The span owns nothing, so a plain
  // local vector would leave every caller with a view of freed memory.
  static const std::vector<ScreenKeys> table = BuildTable();
  return table;
}

std::string KeysHelpText(std::size_t width) {
  std::string out;
  for (const ScreenKeys& screen : KeysOfScreens()) {
    // The heading is not wrapped; width bounds the key lines alone.
    out += PlainKeyText(screen.screen) + ":\n";
    // Keys and text are converted before the wrapping, so that width is measured on the words as
    // printed and not on their marked form.
    for (const KeyUse& use : screen.uses)
      out += WrapWords(PlainKeyText(use.keys) + ": " + PlainKeyText(use.does), width, "  ", "      ");
  }
  return out;
}

}  // namespace faithedit

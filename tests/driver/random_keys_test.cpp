// Seeded random key sequences through every writing road of the main menu,
// over generated saves of all three variants. Whatever the keys, a road may
// change only its own bytes, and only after the last yes/no question on the
// screen was answered with Y.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "driver/app.h"
#include "driver/main_menu.h"
#include "support/roads.h"

namespace faithedit {
namespace {

using testing::ChangedOffsets;
using testing::PreparedSave;
using testing::RoadCase;

std::string Trimmed(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool IsMenu(const Grid& grid) {
  return StartsWith(grid.RowText(22), "Use up or down arrow to make selection and press <enter>.");
}

// A yes/no question waits on this screen (and not a key prompt below an
// answered one).
bool IsQuestion(const Grid& grid) {
  bool question = false;
  for (int row = 22; row <= 25; ++row) {
    const std::string text = Trimmed(grid.RowText(row));
    if (StartsWith(text, "Press any key to continue")) return false;
    if (text.size() >= 5 && text.compare(text.size() - 5, 5, "(Y/N)") == 0) question = true;
  }
  return question;
}

// Moves down the menu to the road's entry, then gives the scripted keys until
// the road is back at the menu, which it then leaves with Esc, and notes how
// the last yes/no question was answered.
class WatchingTerminal : public Terminal {
 public:
  WatchingTerminal(int menu_moves, std::vector<Key> keys) : menu_moves_(menu_moves), keys_(std::move(keys)) {}

  void Show(const Grid&) override {}
  Key ReadKey(const Grid& grid) override {
    if (menu_moves_ > 0) {
      --menu_moves_;
      return Key::Extended(scan::Down);
    }
    if (given_ > 0 && IsMenu(grid)) return Key::Char(ch::Esc);
    if (given_ == keys_.size()) throw KeysExhausted();
    const Key k = keys_[given_++];
    if (IsQuestion(grid) && !k.IsExtended() &&
        (k.Code() == 'Y' || k.Code() == 'y' || k.Code() == 'N' || k.Code() == 'n'))
      answered_yes_ = k.Code() == 'Y' || k.Code() == 'y';
    return k;
  }
  std::size_t Given() const { return given_; }
  std::optional<bool> AnsweredYes() const { return answered_yes_; }

 private:
  int menu_moves_;
  std::vector<Key> keys_;
  std::size_t given_ = 0;
  std::optional<bool> answered_yes_;
};

// The keys of a sequence as a failure message shows them.
std::string KeyText(const std::vector<Key>& keys) {
  std::string out;
  for (Key k : keys) {
    if (k.IsExtended()) {
      const std::uint8_t c = k.Code();
      out += c == scan::Up      ? "{Up}"
             : c == scan::Down  ? "{Down}"
             : c == scan::Left  ? "{Left}"
             : c == scan::Right ? "{Right}"
             : c == scan::PgUp  ? "{PgUp}"
             : c == scan::PgDn  ? "{PgDn}"
                                : "{scan " + std::to_string(c) + "}";
    } else if (k.IsChar(ch::Enter)) {
      out += "{Enter}";
    } else if (k.IsChar(ch::Esc)) {
      out += "{Esc}";
    } else if (k.Code() >= 32 && k.Code() < 127 && k.Code() != '{') {
      out += static_cast<char>(k.Code());
    } else {
      out += "{" + std::to_string(k.Code()) + "}";
    }
  }
  return out;
}

// The kinds of keys drawn, with the weights a user leans on: moves and digits
// most, answers and names often, the rest now and then.
enum class KeyKind {
  Arrow,
  Page,
  Enter,
  Esc,
  Digit,
  Backspace,
  Answer,
  SaveLetter,
  NameLetter,
  Cancel,
  Letter,
  Function,
  AnyByte
};
struct WeightedKind {
  KeyKind kind;
  std::uint32_t weight;
};
constexpr WeightedKind kAlphabet[] = {
    {KeyKind::Arrow, 24},     {KeyKind::Page, 6},      {KeyKind::Enter, 10},  {KeyKind::Esc, 2},
    {KeyKind::Digit, 20},     {KeyKind::Backspace, 4}, {KeyKind::Answer, 10}, {KeyKind::SaveLetter, 4},
    {KeyKind::NameLetter, 8}, {KeyKind::Cancel, 2},    {KeyKind::Letter, 4},  {KeyKind::Function, 4},
    {KeyKind::AnyByte, 2},
};

class KeySource {
 public:
  KeySource(std::uint32_t seed, std::string name_letters) : random_(seed), name_letters_(std::move(name_letters)) {}

  // mt19937 and the modulo, unlike the standard distributions, give the same
  // keys for a seed with every standard library.
  std::uint32_t Below(std::size_t n) { return static_cast<std::uint32_t>(random_() % n); }

  Key Next() {
    static constexpr std::uint8_t kArrows[] = {scan::Up, scan::Down, scan::Left, scan::Right};
    static constexpr std::uint8_t kOtherScans[] = {scan::Home, scan::End, scan::Ins, scan::Del, scan::F11, scan::F12};
    static constexpr char kAnswers[] = {'Y', 'y', 'Y', 'y', 'N', 'n'};
    std::uint32_t total = 0;
    for (const WeightedKind& w : kAlphabet) total += w.weight;
    std::uint32_t pick = Below(total);
    KeyKind kind = KeyKind::AnyByte;
    for (const WeightedKind& w : kAlphabet) {
      if (pick < w.weight) {
        kind = w.kind;
        break;
      }
      pick -= w.weight;
    }
    const auto c = [](int code) { return Key::Char(static_cast<std::uint8_t>(code)); };
    switch (kind) {
      case KeyKind::Arrow: return Key::Extended(kArrows[Below(4)]);
      case KeyKind::Page: return Key::Extended(Below(2) == 0 ? scan::PgUp : scan::PgDn);
      case KeyKind::Enter: return c(ch::Enter);
      case KeyKind::Esc: return c(ch::Esc);
      case KeyKind::Digit: return c('0' + static_cast<int>(Below(10)));
      case KeyKind::Backspace: return c(ch::Backspace);
      // Y twice as often as N, so that many questions end in a write.
      case KeyKind::Answer: return c(kAnswers[Below(6)]);
      case KeyKind::SaveLetter: return c(Below(2) == 0 ? 'S' : 's');
      case KeyKind::NameLetter: return c(name_letters_[Below(name_letters_.size())]);
      case KeyKind::Cancel: return c(Below(2) == 0 ? 'X' : 'x');
      case KeyKind::Letter: return c((Below(2) == 0 ? 'a' : 'A') + static_cast<int>(Below(26)));
      case KeyKind::Function: {
        const std::uint32_t f = Below(16);
        return Key::Extended(f < 10 ? static_cast<std::uint8_t>(scan::F1 + f) : kOtherScans[f - 10]);
      }
      case KeyKind::AnyByte: return c(static_cast<int>(Below(256)));
    }
    return c(ch::Esc);
  }

 private:
  std::mt19937 random_;
  std::string name_letters_;
};

constexpr std::size_t kMaxKeys = 120;

// From the menu on the road's entry: Enter, for the name roads mostly one of
// the save's names (and on the artifact road mostly the artifact it carries),
// then random keys.
std::vector<Key> RandomKeys(const RoadCase& road, std::uint32_t seed, const Tables& tables, const PreparedSave& save) {
  std::string letters;
  for (const auto& c : save.spec.characters) letters += c.name;
  KeySource source(seed, letters);
  std::vector<Key> keys = {Key::Char(ch::Enter)};
  if (road.names_character && source.Below(10) < 8) {
    const std::size_t character = source.Below(save.spec.characters.size());
    for (char c : save.spec.characters[character].name) keys.push_back(Key::Char(static_cast<std::uint8_t>(c)));
    keys.push_back(Key::Char(ch::Enter));
    if (road.road == RoadOf<kArtifactRoad> && source.Below(10) < 7) {
      keys.insert(keys.end(), static_cast<std::size_t>(testing::CarriedArtifactEntry(tables, save, character)),
                  Key::Extended(scan::Down));
      keys.push_back(Key::Char(ch::Enter));
    }
  }
  const std::size_t length = keys.size() + 1 + source.Below(kMaxKeys - keys.size());
  while (keys.size() < length) keys.push_back(source.Next());
  return keys;
}

// Show Map writes 16384 bytes whenever it is answered Y, and asks nothing
// else: fewer sequences cover it.
int SequencesPerVariant(const RoadCase& road) { return road.road == RoadOf<kShowMapRoad> ? 12 : 200; }

// The bytes the road may write: for the name roads those of any one
// character.
std::vector<std::set<Offset>> AllowedGroups(const RoadCase& road, const RecordIndex& index, const PreparedSave& save) {
  std::vector<std::set<Offset>> allowed;
  const std::size_t groups = road.names_character ? save.spec.characters.size() : 1;
  for (std::size_t c = 0; c < groups; ++c) allowed.push_back(road.writes(index, save, c));
  return allowed;
}

bool WithinOneGroup(const std::vector<std::int64_t>& changed, const std::vector<std::set<Offset>>& allowed) {
  return std::any_of(allowed.begin(), allowed.end(), [&](const std::set<Offset>& group) {
    return std::all_of(changed.begin(), changed.end(), [&](std::int64_t at) { return group.count(at) > 0; });
  });
}

// Runs the menu on the keys until they run out or the menu is left; anything
// else thrown is a failure.
void RunMenu(App& app, const std::string& where) {
  try {
    MainMenu(app);
  } catch (const KeysExhausted&) {
  } catch (const std::exception& e) {
    FAIL() << where << ": " << e.what();
  }
}

TEST(RandomKeys, EveryRoadChangesOnlyItsBytesAndOnlyAfterYes) {
  long sequences = 0, keys_given = 0, writing_sequences = 0;
  for (int variant : {2, 3, 4}) {
    const PreparedSave save(savegen::DefaultSpec(variant));
    ScriptedTerminal no_keys;
    App checked(no_keys);
    testing::OpenForMenu(checked, save);
    for (std::size_t r = 0; r < testing::RoadCases().size(); ++r) {
      const RoadCase& road = testing::RoadCases()[r];
      const std::vector<std::set<Offset>> allowed = AllowedGroups(road, checked.index, save);
      for (int run = 0; run < SequencesPerVariant(road); ++run) {
        const auto seed = static_cast<std::uint32_t>(variant * 100000 + static_cast<int>(r) * 10000 + run);
        const std::vector<Key> keys = RandomKeys(road, seed, checked.tables, save);
        const std::string where = testing::RoadName(road.road) + ", variant " + std::to_string(variant) +
                                  ", seed " + std::to_string(seed) + ", keys " + KeyText(keys);
        WatchingTerminal term(testing::EntryNumber(road.road) - 1, keys);
        App app(term);
        // The index of the same bytes, checked once: a check per sequence
        // would cost more than the sequence.
        ASSERT_TRUE(app.file.Open(save.path));
        app.index = checked.index;
        app.save_path = checked.save_path;
        ASSERT_NO_FATAL_FAILURE(RunMenu(app, where));
        app.file.Close();
        ++sequences;
        keys_given += static_cast<long>(term.Given());

        const std::vector<std::uint8_t> after = testing::FileBytes(save.path);
        if (after == save.bytes) continue;
        ++writing_sequences;
        const std::vector<std::int64_t> changed = ChangedOffsets(save.bytes, after);
        ASSERT_EQ(after.size(), save.bytes.size()) << where;
        ASSERT_EQ(term.AnsweredYes(), std::optional<bool>(true)) << where << ": changed without a yes";
        ASSERT_TRUE(WithinOneGroup(changed, allowed))
            << where << ": changed " << changed.size() << " bytes, from " << changed.front() << ", not all the road's";
        save.Restore();
      }
    }
  }
  std::cout << "random keys: " << sequences << " sequences, " << keys_given << " keys, " << writing_sequences
            << " of them wrote\n";
  RecordProperty("sequences", static_cast<int>(sequences));
  RecordProperty("keys", static_cast<int>(keys_given));
}

}  // namespace
}  // namespace faithedit

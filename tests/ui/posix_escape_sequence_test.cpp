#include <gtest/gtest.h>

#include "ui/ncurses/escape_sequence.h"

#include <string>
#include <string_view>
#include <vector>

namespace faithedit {
namespace {

constexpr Key kUnmapped = Key::Extended(scan::Unmapped);
constexpr Key Scan(std::uint8_t code) { return Key::Extended(code); }
constexpr Key F(int n) { return Key::Extended(static_cast<std::uint8_t>(n <= 10 ? scan::F1 + n - 1 : scan::F11 + n - 11)); }

// The keys the terminal's bytes give when nothing more follows them, read as
// the backend reads them: one byte at a time while they can still grow into
// a longer sequence, and what a key does not take read again. A byte that
// begins no sequence is its own character here, as curses gives it.
std::vector<Key> KeysOf(std::string_view sent) {
  std::vector<Key> keys;
  std::string unread(sent);
  while (!unread.empty()) {
    if (unread[0] != '\x1b') {
      keys.push_back(Key::Char(static_cast<std::uint8_t>(unread[0])));
      unread.erase(0, 1);
      continue;
    }
    std::size_t taken = 1;
    std::optional<EscapeKey> key;
    while (!(key = DecodeEscapeSequence(std::string_view(unread).substr(0, taken), taken == unread.size()))) {
      EXPECT_LT(taken, unread.size()) << "no key once the bytes had ended";
      if (taken == unread.size()) return keys;
      ++taken;
    }
    EXPECT_GE(key->length, 1u);
    EXPECT_LE(key->length, taken);
    keys.push_back(key->key);
    unread.erase(0, key->length);
  }
  return keys;
}

TEST(EscapeSequence, TerminalsKeysWithAndWithoutModifiers) {
  struct Case {
    std::string_view sent;
    std::vector<Key> keys;
  } cases[] = {
      // xterm, screen and tmux, in normal and in application cursor mode
      {"\x1b[A", {Scan(scan::Up)}},
      {"\x1b[B", {Scan(scan::Down)}},
      {"\x1b[C", {Scan(scan::Right)}},
      {"\x1b[D", {Scan(scan::Left)}},
      {"\x1bOA", {Scan(scan::Up)}},
      {"\x1bOB", {Scan(scan::Down)}},
      {"\x1bOC", {Scan(scan::Right)}},
      {"\x1bOD", {Scan(scan::Left)}},
      {"\x1b[H", {Scan(scan::Home)}},
      {"\x1b[F", {Scan(scan::End)}},
      {"\x1bOH", {Scan(scan::Home)}},
      {"\x1bOF", {Scan(scan::End)}},
      {"\x1b[1~", {Scan(scan::Home)}},
      {"\x1b[2~", {Scan(scan::Ins)}},
      {"\x1b[3~", {Scan(scan::Del)}},
      {"\x1b[4~", {Scan(scan::End)}},
      {"\x1b[5~", {Scan(scan::PgUp)}},
      {"\x1b[6~", {Scan(scan::PgDn)}},
      {"\x1bOP", {F(1)}},
      {"\x1bOQ", {F(2)}},
      {"\x1bOR", {F(3)}},
      {"\x1bOS", {F(4)}},
      {"\x1b[15~", {F(5)}},
      {"\x1b[17~", {F(6)}},
      {"\x1b[18~", {F(7)}},
      {"\x1b[19~", {F(8)}},
      {"\x1b[20~", {F(9)}},
      {"\x1b[21~", {F(10)}},
      {"\x1b[23~", {F(11)}},
      {"\x1b[24~", {F(12)}},
      {"\x1b[1;1A", {Scan(scan::Up)}},  // modifier 1: none held
      // the Linux console
      {"\x1b[[A", {F(1)}},
      {"\x1b[[B", {F(2)}},
      {"\x1b[[E", {F(5)}},
      // rxvt
      {"\x1b[7~", {Scan(scan::Home)}},
      {"\x1b[8~", {Scan(scan::End)}},
      {"\x1b[11~", {F(1)}},
      {"\x1b[14~", {F(4)}},
      // the numeric keypad in application mode
      {"\x1bOM", {Key::Char(ch::Enter)}},
      {"\x1bOp", {Key::Char('0')}},
      {"\x1bOy", {Key::Char('9')}},
      {"\x1bOm", {Key::Char('-')}},
      {"\x1bOk", {Key::Char('+')}},
      // with Shift, Alt or Ctrl: xterm's parameters, rxvt's own finals and
      // its Esc in front; the console had other scan codes for them
      {"\x1b[1;5A", {kUnmapped}},
      {"\x1b[1;2B", {kUnmapped}},
      {"\x1b[1;3D", {kUnmapped}},
      {"\x1b[1;5H", {kUnmapped}},
      {"\x1b[5;5~", {kUnmapped}},
      {"\x1b[6;2~", {kUnmapped}},
      {"\x1b[1;2P", {kUnmapped}},
      {"\x1b[15;5~", {kUnmapped}},
      {"\x1bO5A", {kUnmapped}},
      {"\x1b[a", {kUnmapped}},
      {"\x1bOa", {kUnmapped}},
      {"\x1b[2$", {kUnmapped}},
      {"\x1b[5^", {kUnmapped}},
      {"\x1b[7@", {kUnmapped}},
      {"\x1b\x1b[A", {kUnmapped}},
      {"\x1b\x1bOB", {kUnmapped}},
      {"\x1b[Z", {kUnmapped}},  // Shift-Tab
      {"\x1bx", {kUnmapped}},    // Alt-x
      {"\x1b\r", {kUnmapped}},
      {"\x1b\x1b", {kUnmapped}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.sent), c.keys) << testing::PrintToString(std::string(c.sent));
}

TEST(EscapeSequence, EscAloneCutOffAndUnknownSequencesAreOneKeyEach) {
  struct Case {
    std::string_view sent;
    std::vector<Key> keys;
  } cases[] = {
      {"\x1b", {Key::Char(ch::Esc)}},
      // cut off: nothing more came in time
      {"\x1b[", {kUnmapped}},
      {"\x1bO", {kUnmapped}},
      {"\x1b[1;", {kUnmapped}},
      {"\x1b[1;5", {kUnmapped}},
      {"\x1b[15", {kUnmapped}},
      {"\x1b[[", {kUnmapped}},
      // unknown
      {"\x1b[99~", {kUnmapped}},
      {"\x1b[~", {kUnmapped}},
      {"\x1b[200~", {kUnmapped}},
      {"\x1b[1;2;3A", {kUnmapped}},
      {"\x1b[;5A", {kUnmapped}},
      {"\x1b[2A", {kUnmapped}},
      {"\x1b[?1;2c", {kUnmapped}},
      {"\x1b[<0;1;1M", {kUnmapped}},
      {"\x1b[[F", {kUnmapped}},
      {"\x1bOz", {kUnmapped}},
      {"\x1b[99999999999999999999~", {kUnmapped}},
      {"\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1A", {kUnmapped}},
      // what follows a key is read as keys of its own
      {"\x1b[6~\x1b[A", {Scan(scan::PgDn), Scan(scan::Up)}},
      {"\x1b[A\x1b", {Scan(scan::Up), Key::Char(ch::Esc)}},
      {"\x1b[1;5Ax", {kUnmapped, Key::Char('x')}},
      {"\x1b[1\r", {kUnmapped, Key::Char(ch::Enter)}},
      {"\x1b[[\x1b[B", {kUnmapped, Scan(scan::Down)}},
      {"\x1bO\x1bOB", {kUnmapped, Scan(scan::Down)}},
      {"\x1b[\xc3\xa9", {kUnmapped, Key::Char(0xC3), Key::Char(0xA9)}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.sent), c.keys) << testing::PrintToString(std::string(c.sent));
}

TEST(EscapeSequence, NoKeyIsDecidedWhileASequenceCanStillGrow) {
  for (std::string_view begun : {"\x1b", "\x1b[", "\x1bO", "\x1b[1", "\x1b[1;", "\x1b[15", "\x1b[[", "\x1b\x1b", "\x1b\x1b["})
    EXPECT_FALSE(DecodeEscapeSequence(begun, false)) << testing::PrintToString(std::string(begun));
  const std::string endless = "\x1b[" + std::string(100, '1');
  const std::optional<EscapeKey> capped = DecodeEscapeSequence(endless, false);
  ASSERT_TRUE(capped) << "a run of parameters that never ends still ends as a key";
  EXPECT_EQ(capped->key, kUnmapped);
}

}  // namespace
}  // namespace faithedit

#include "ui/ncurses/escape_sequence.h"

#include <cstdint>
#include <vector>

namespace faithedit {
namespace {

constexpr char kEsc = '\x1b';
constexpr Key kUnmapped = Key::Extended(scan::Unmapped);
// Longer than any key a terminal sends: bytes that still read as the start of
// a sequence at this length are no key of ours, however they go on.
constexpr std::size_t kLongestSequence = 32;

bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
// Intermediate bytes end a key's sequence too: rxvt ends a shifted key in $.
bool IsFinalByte(char c) { return c >= 0x20 && c <= 0x7E && !IsParameterByte(c); }

// Larger than any number in a key's sequence.
constexpr int kLargestNumber = 1000;

// The numbers of "1;5": the key's number and, as xterm sends it, one more
// than the modifiers held. Nothing for a form no key is sent in.
std::optional<std::vector<int>> Numbers(std::string_view parameters) {
  std::vector<int> numbers;
  if (parameters.empty()) return numbers;
  numbers.push_back(0);
  bool digits = false;
  for (char c : parameters) {
    if (c == ';' && digits) {
      numbers.push_back(0);
      digits = false;
    } else if (c >= '0' && c <= '9' && numbers.back() < kLargestNumber) {
      numbers.back() = numbers.back() * 10 + (c - '0');
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return numbers;
}

// The keys named by their final letter: the arrows, Home, End and F1 to F4.
std::optional<std::uint8_t> LetterKey(char final) {
  switch (final) {
    case 'A': return scan::Up;
    case 'B': return scan::Down;
    case 'C': return scan::Right;
    case 'D': return scan::Left;
    case 'H': return scan::Home;
    case 'F': return scan::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return static_cast<std::uint8_t>(scan::F1 + (final - 'P'));
    default: return std::nullopt;
  }
}

// The keys named by their number before a ~: the vt220 numbers that xterm,
// screen, tmux and the Linux console send, and rxvt's 7 and 8 for Home and
// End and its 11 to 14 for F1 to F4.
std::optional<std::uint8_t> NumberedKey(int number) {
  switch (number) {
    case 1:
    case 7: return scan::Home;
    case 2: return scan::Ins;
    case 3: return scan::Del;
    case 4:
    case 8: return scan::End;
    case 5: return scan::PgUp;
    case 6: return scan::PgDn;
    case 23: return scan::F11;
    case 24: return scan::F12;
    default: break;
  }
  if (number >= 11 && number <= 15) return static_cast<std::uint8_t>(scan::F1 + (number - 11));
  if (number >= 17 && number <= 21) return static_cast<std::uint8_t>(scan::F1 + 5 + (number - 17));
  return std::nullopt;
}

// The numeric keypad in application mode, which terminal types such as
// screen and tmux do not list: its digits, operators and Enter.
std::optional<Key> KeypadKey(char final) {
  if (final >= 'p' && final <= 'y') return Key::Char(static_cast<std::uint8_t>('0' + (final - 'p')));
  constexpr std::string_view kFinals = "jklmnoX";
  constexpr std::string_view kCharacters = "*+,-./=";
  if (const std::size_t at = kFinals.find(final); at != std::string_view::npos)
    return Key::Char(static_cast<std::uint8_t>(kCharacters[at]));
  if (final == 'M') return Key::Char(ch::Enter);
  return std::nullopt;
}

// The key of a whole CSI or SS3 sequence. One with a modifier held had a
// scan code of its own on the console, which no screen reacts to.
Key SequenceKey(bool csi, std::string_view parameters, char final) {
  const std::optional<std::vector<int>> numbers = Numbers(parameters);
  if (!numbers || numbers->size() > 2) return kUnmapped;
  if (numbers->size() == 2 && (*numbers)[1] != 1) return kUnmapped;
  if (csi && final == '~') {
    const std::optional<std::uint8_t> scan = numbers->empty() ? std::nullopt : NumberedKey(numbers->front());
    return scan ? Key::Extended(*scan) : kUnmapped;
  }
  if (!numbers->empty() && numbers->front() != 1) return kUnmapped;
  if (const std::optional<std::uint8_t> scan = LetterKey(final)) return Key::Extended(*scan);
  if (!csi && numbers->empty()) return KeypadKey(final).value_or(kUnmapped);
  return kUnmapped;
}

// Esc [ or Esc O, its parameters, then the final byte, read from bytes[2].
std::optional<EscapeKey> Sequence(std::string_view bytes, bool ended) {
  const bool csi = bytes[1] == '[';
  // The Linux console's F1 to F5: Esc [ [ and a letter from A to E.
  if (csi && bytes.size() > 2 && bytes[2] == '[') {
    if (bytes.size() == 3) return ended ? std::optional(EscapeKey{kUnmapped, 3}) : std::nullopt;
    const char letter = bytes[3];
    if (letter < 0x20 || letter > 0x7E) return EscapeKey{kUnmapped, 3};
    if (letter < 'A' || letter > 'E') return EscapeKey{kUnmapped, 4};
    return EscapeKey{Key::Extended(static_cast<std::uint8_t>(scan::F1 + (letter - 'A'))), 4};
  }
  std::size_t end = 2;
  while (end < bytes.size() && IsParameterByte(bytes[end])) ++end;
  if (end == bytes.size()) return ended ? std::optional(EscapeKey{kUnmapped, end}) : std::nullopt;
  // A control byte or one above ASCII is no part of a sequence: the key
  // ends before it, and it is read as a key of its own.
  if (!IsFinalByte(bytes[end])) return EscapeKey{kUnmapped, end};
  return EscapeKey{SequenceKey(csi, bytes.substr(2, end - 2), bytes[end]), end + 1};
}

std::optional<EscapeKey> Decode(std::string_view bytes, bool ended) {
  if (bytes.size() == 1) return ended ? std::optional(EscapeKey{Key::Char(ch::Esc), 1}) : std::nullopt;
  // Esc before a key is that key with Alt, as rxvt sends it and as a
  // terminal's meta key does: a key no screen has.
  if (bytes[1] == kEsc) {
    const std::optional<EscapeKey> inner = Decode(bytes.substr(1), ended);
    if (!inner) return std::nullopt;
    return EscapeKey{kUnmapped, inner->length + 1};
  }
  if (bytes[1] == '[' || bytes[1] == 'O') return Sequence(bytes, ended);
  return EscapeKey{kUnmapped, 2};
}

}  // namespace

std::optional<EscapeKey> DecodeEscapeSequence(std::string_view bytes, bool ended) {
  return Decode(bytes, ended || bytes.size() >= kLongestSequence);
}

}  // namespace faithedit

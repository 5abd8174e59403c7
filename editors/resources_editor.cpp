#include "editors/resources_editor.h"

#include <array>
#include <string>

#include "ui/number_field.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

// The counters lie at fixed distances before the name of one of the player's
// characters: Ale, Fame, Gold, Crystals, each 16 bits, low byte first.
constexpr int kCounterCount = 4;
constexpr Offset kFirstCounter = -103;
constexpr Offset kCounterSpacing = 12;
constexpr Offset kNameScanSkip = 7;  // the "LS_PLR" tag and the byte after it
constexpr int kCounterColumn = 50;
constexpr int kFieldColumn = 45;
constexpr int kFieldWidth = 5;
constexpr std::int32_t kCounterMaximum = 32000;

bool IsNameCharacter(std::uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == ' ' || b == '_' || b == '-' ||
         b == '\'';
}

// What a name scan stopped with. start stays where the last run began (or
// where the scan began) even after a run too short to be a name is dropped.
struct NameRun {
  std::string text;
  Offset start = 0;
  bool ended_by_byte = false;  // a non-name byte closed a run of 2 or more

  Offset End() const { return start + static_cast<Offset>(text.size()); }
};

// Scans from start up to and including last, the first byte of "LS_REG".
// Stops at the first run of two or more name characters that a non-name byte
// ends; at the tag it stops with whatever run it holds, complete or not.
NameRun ScanName(Session& s, Offset start, Offset last) {
  NameRun run;
  run.start = start;
  for (Offset o = start; o <= last; ++o) {
    const std::uint8_t b = s.File.ReadByte(o);
    if (IsNameCharacter(b)) {
      if (run.text.empty()) run.start = o;
      run.text += static_cast<char>(b);
    } else if (run.text.size() >= 2) {
      run.ended_by_byte = true;
      return run;
    } else {
      run.text.clear();
    }
  }
  return run;
}

bool PassesRecordTest(Session& s, Offset n) {
  return s.File.ReadByte(n - 280) == 0 && s.File.ReadByte(n - 276) == 0 && s.File.ReadByte(n + 35) == 1 &&
         s.File.ReadByte(n + 39) == 1;
}

bool UserConfirmsName(Session& s, const std::string& name) {
  PrintAt(s, 23, 1, "Is " + name + " one of your characters? (Y/N)");
  return AskYesNo(s);
}

void GiveUp(Session& s, const char* message) {
  ClearStatusArea(s);
  PrintAt(s, 22, 1, message);
  PressAnyKey(s, 23, 1);
}

// The offset of the name the counters hang on, or none after the user has been
// told that it cannot be found.
MaybeOffset LocateResourceName(Session& s) {
  if (!s.Index.PlrTagOffset || !s.Index.RegTagOffset) {
    GiveUp(s, "Unable to find resources.");
    return std::nullopt;
  }
  const Offset last = *s.Index.RegTagOffset;

  const NameRun first = ScanName(s, *s.Index.PlrTagOffset + kNameScanSkip, last);
  if (first.text.size() < 2) {
    GiveUp(s, "Unable to find resources.");
    return std::nullopt;
  }
  if (PassesRecordTest(s, first.start)) return first.start;

  const NameRun second = ScanName(s, first.End(), last);
  if (PassesRecordTest(s, second.start)) return second.start;

  ClearStatusArea(s);
  PrintAt(s, 22, 1, "Cannot find resources by first method.");
  if (UserConfirmsName(s, second.text)) return second.start;

  // A run cut off by the tag is no whole name, so it is not offered.
  const NameRun third = ScanName(s, second.End(), last);
  if (third.ended_by_byte) {
    ClearStatusArea(s);
    if (UserConfirmsName(s, third.text)) return third.start;
  }
  GiveUp(s, "Cannot find resources.");
  return std::nullopt;
}

Offset CounterOffset(Offset n, int i) { return n + kFirstCounter + kCounterSpacing * (i - 1); }

void WriteCounters(Session& s, Offset n, const std::array<std::int16_t, kCounterCount + 1>& values) {
  s.File.BeginChange();
  for (int i = 1; i <= kCounterCount; ++i) {
    const auto bits = static_cast<std::uint16_t>(values[static_cast<std::size_t>(i)]);
    s.File.WriteByte(CounterOffset(n, i), static_cast<std::uint8_t>(bits & 0xFF));
    s.File.WriteByte(CounterOffset(n, i) + 1, static_cast<std::uint8_t>(bits >> 8));
  }
  s.File.Sync();
}

void EditCounters(Session& s, Offset n) {
  DrawFrame(s);
  std::array<std::int16_t, kCounterCount + 1> values{};  // entries 1..4
  for (int i = 1; i <= kCounterCount; ++i) {
    const auto bits = static_cast<std::uint16_t>(s.File.ReadByte(CounterOffset(n, i)) |
                                                 (s.File.ReadByte(CounterOffset(n, i) + 1) << 8));
    values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(bits);
  }
  PrintAt(s, 2, 2, "Editing " + s.SaveFilePath);
  PrintAt(s, 5, 30, "Ale:");
  PrintAt(s, 6, 30, "Fame:");
  PrintAt(s, 7, 30, "Gold:");
  PrintAt(s, 8, 30, "Crystals:");
  PrintAt(s, 22, 1, "Use up or down arrows to select field.");
  PrintAt(s, 23, 1, "Press <Enter> to save or <ESC> to exit.");
  PrintAt(s, 24, 1, "Numbers over 9999 do not always display properly.");

  int field = 1;
  for (;;) {
    // A negative counter takes a sixth column; blanking the whole cell keeps
    // its minus from standing beside a later value or the field being typed.
    for (int i = 1; i <= kCounterCount; ++i) {
      BlankNumberCell(s, i + 4, kCounterColumn);
      PrintIntegerRight(s, i + 4, kCounterColumn, values[static_cast<std::size_t>(i)], 0);
    }
    BlankNumberCell(s, field + 4, kCounterColumn);
    const char code = EditIntegerField(s, field + 4, kFieldColumn, values[static_cast<std::size_t>(field)], 0,
                                       kCounterMaximum, kFieldWidth);
    // Enter is tested before Esc: after an Esc that was answered with a crossed
    // bound, Enter still leads to the question, with the field's old value.
    if (code == 'S') {
      ClearStatusArea(s);
      PrintAt(s, 22, 1, "Do you want to save changes? (Y/N)");
      if (AskYesNo(s)) WriteCounters(s, n, values);
      return;
    }
    if (s.StatusFlag == 1) return;
    if (code == 'U') field = field == 1 ? kCounterCount : field - 1;
    if (code == 'D') field = field == kCounterCount ? 1 : field + 1;
  }
}

}  // namespace

void EditResources(Session& s) {
  if (const MaybeOffset n = LocateResourceName(s)) EditCounters(s, *n);
}

}  // namespace faithedit

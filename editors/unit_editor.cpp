#include "editors/unit_editor.h"

#include <cstdint>
#include <string>

#include "ui/key.h"
#include "ui/number_field.h"
#include "ui/screen.h"

namespace faithedit {
namespace {

// The four fields form a ring in this order.
enum class Field { Faiths, Class, Experience, HitPoints };
constexpr int kFieldCount = 4;

constexpr int kListTopRow = 10;  // item i stands on row 10 + i
constexpr int kFaithColumn = 10;
constexpr int kClassColumn = 25;
constexpr int kValueRow = 11;
constexpr int kExperienceColumn = 47;
constexpr int kHitPointsColumn = 65;
constexpr int kExperienceWidth = 5;
constexpr int kHitPointsWidth = 3;
// The class list shares row 11 with the Experience marker at column 46.
constexpr std::size_t kClassRoomOnValueRow = kExperienceColumn - 1 - kClassColumn;

Field Next(Field f) { return static_cast<Field>((static_cast<int>(f) + 1) % kFieldCount); }
Field Before(Field f) { return static_cast<Field>((static_cast<int>(f) + kFieldCount - 1) % kFieldCount); }

std::int16_t Wrap(int value, int count) {
  return static_cast<std::int16_t>(value < 1 ? count : value > count ? 1 : value);
}

struct UnitEditor {
  Session& s;
  std::int16_t faith;
  std::int16_t klass;
  std::int16_t previous_faith;
  std::int16_t previous_class;
  Field active = Field::Faiths;

  const std::string& FaithName(int f) const { return s.tables.FaithNames[static_cast<std::size_t>(f)]; }
  const std::string& ClassName(int k) const {
    return s.tables.ClassNames[static_cast<std::size_t>(faith)][static_cast<std::size_t>(k)];
  }
  // A class name with the blanks that wipe out a longer name of the faith
  // shown before; on the value row they stop short of the Experience marker.
  std::string PaddedClassName(int k) const {
    std::string text = ClassName(k) + std::string(10, ' ');
    if (kListTopRow + k == kValueRow && text.size() > kClassRoomOnValueRow) text.resize(kClassRoomOnValueRow);
    return text;
  }

  void DrawStatic() {
    DrawFrame(s);
    PrintAt(s, 2, 5, "File Name:");
    PrintAt(s, 2, 25, s.SaveFilePath);
    PrintAt(s, 3, 5, "Character Name:");
    PrintAt(s, 3, 25, s.CharacterName);
    PrintAt(s, 4, 5, "Faith:");
    PrintAt(s, 4, 25, FaithName(s.UnitFaith));
    PrintAt(s, 5, 5, "Character Class:");
    const auto& read_classes = s.tables.ClassNames[static_cast<std::size_t>(s.UnitFaith)];
    PrintAt(s, 5, 25, read_classes[static_cast<std::size_t>(s.UnitClass)]);
    PrintAt(s, 9, 10, "Faiths");
    PrintAt(s, 9, 25, "Class");
    PrintAt(s, 9, 47, "Experience");
    PrintAt(s, 9, 65, "Current HPs");
    for (int f = 1; f <= kFaithCount; ++f) PrintAt(s, kListTopRow + f, kFaithColumn, FaithName(f));
  }

  void Redraw() {
    for (int k = 1; k <= kClassCount; ++k) {
      PrintAt(s, kListTopRow + k, kClassColumn - 1, " ");
      PrintAt(s, kListTopRow + k, kClassColumn, PaddedClassName(k));
    }
    PrintAt(s, kValueRow, kExperienceColumn, RightJustify(std::to_string(s.UnitExperience), kExperienceWidth));
    PrintAt(s, kValueRow, kHitPointsColumn, RightJustify(std::to_string(s.UnitHitPoints), kHitPointsWidth));
    PrintAt(s, kListTopRow + previous_faith, kFaithColumn - 1, " ");
    PrintAt(s, kListTopRow + previous_class, kClassColumn - 1, " ");
    PrintAt(s, kValueRow, kExperienceColumn - 1, " ");
    PrintAt(s, kValueRow, kHitPointsColumn - 1, " ");
    ClearStatusArea(s);
    PrintAt(s, 22, 1, "Use up, down, right, and left arrorws to select fields.");
    PrintAt(s, 23, 1, "Press <Enter> to save or <ESC> to exit.");
  }

  // Asking to save clears a cancel left by an Esc that a field editor
  // answered with a crossed bound: the user went on editing after it.
  void AcceptSelection() {
    s.UnitFaith = faith;
    s.UnitClass = klass;
    s.StatusFlag = 0;
  }

  // The Faiths and Class fields. Returns true when the editor is done.
  bool ListKeys() {
    if (active == Field::Faiths) {
      PrintHighlighted(s, kListTopRow + faith, kFaithColumn - 1, ">");
      PrintAt(s, kListTopRow + previous_faith, kFaithColumn, FaithName(previous_faith));
    } else {
      PrintHighlighted(s, kListTopRow + klass, kClassColumn - 1, ">");
    }
    for (;;) {
      PrintHighlighted(s, kListTopRow + faith, kFaithColumn, FaithName(faith));
      PrintHighlighted(s, kListTopRow + klass, kClassColumn, PaddedClassName(klass));
      const Key k = PollKey(s);
      if (k.IsExtended()) {
        previous_faith = faith;
        previous_class = klass;
        if (k.IsScan(scan::Up) || k.IsScan(scan::Down)) {
          const int step = k.IsScan(scan::Up) ? -1 : 1;
          if (active == Field::Faiths) {
            faith = Wrap(faith + step, kFaithCount);
          } else {
            klass = Wrap(klass + step, kClassCount);
          }
        } else if (k.IsScan(scan::Left)) {
          active = Before(active);
        } else if (k.IsScan(scan::Right)) {
          active = Next(active);
        } else {
          continue;
        }
        return false;
      }
      if (k.IsChar(ch::Enter)) {
        AcceptSelection();
        return true;
      }
      if (k.IsChar(ch::Esc)) {
        s.StatusFlag = 1;
        return true;
      }
    }
  }

  // The Experience and Current HPs fields. Returns true when the editor is done.
  bool NumberField() {
    const bool experience = active == Field::Experience;
    const int column = experience ? kExperienceColumn : kHitPointsColumn;
    for (;;) {
      PrintHighlighted(s, kValueRow, column - 1, ">");
      PrintHighlighted(s, kListTopRow + klass, kClassColumn, ClassName(klass));
      const char code = experience
                            ? EditLongField(s, kValueRow, column, s.UnitExperience, 0, 32000, kExperienceWidth)
                            : EditIntegerField(s, kValueRow, column, s.UnitHitPoints, 0, 255, kHitPointsWidth);
      if (code == 'R') {
        active = Next(active);
        return false;
      }
      if (code == 'L') {
        active = Before(active);
        return false;
      }
      if (code == 'S') {
        AcceptSelection();
        return true;
      }
      if (s.StatusFlag == 1) return true;
    }
  }

  void Run() {
    s.StatusFlag = 0;
    DrawStatic();
    for (;;) {
      Redraw();
      const bool done = active == Field::Faiths || active == Field::Class ? ListKeys() : NumberField();
      if (done) return;
    }
  }
};

}  // namespace

void EditUnit(Session& s) {
  UnitEditor editor{s, s.UnitFaith, s.UnitClass, s.UnitFaith, s.UnitClass};
  editor.Run();
}

void SaveUnit(Session& s) {
  ClearStatusArea(s);
  PrintAt(s, 22, 1, "Are you sure you want to save? (Y/N)");
  if (!AskYesNo(s)) return;
  s.File.BeginChange();
  const Offset n = *s.CharacterOffset;
  // The experience goes back in its 16-bit two's-complement form, so a
  // negative value read from the file keeps its two bytes.
  s.File.WriteByte(n - 35, static_cast<std::uint8_t>(s.UnitExperience & 0xFF));
  s.File.WriteByte(n - 34, static_cast<std::uint8_t>((s.UnitExperience >> 8) & 0xFF));
  const std::int16_t code =
      s.tables.ClassCodes[static_cast<std::size_t>(s.UnitFaith)][static_cast<std::size_t>(s.UnitClass)];
  s.File.WriteByte(n - 52, static_cast<std::uint8_t>(code));
  s.File.WriteByte(n - 48, static_cast<std::uint8_t>(s.UnitHitPoints & 0xFF));
  s.File.Sync();
  PrintAt(s, 23, 1, "Not all changes will take place until after first battle.");
  PressAnyKey(s, 24, 1);
}

}  // namespace faithedit

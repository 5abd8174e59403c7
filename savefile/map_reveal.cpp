#include "savefile/map_reveal.h"

#include "ui/screen.h"

namespace faithedit {

void RevealMap(Session& s) {
  ClearStatusArea(s);
  PrintAt(s, 22, 1, "Do you want to make the map visible? (Y/N)");
  if (!AskYesNo(s)) {
    ClearStatusArea(s);
    return;
  }
  s.File.BeginChange();
  ClearStatusArea(s);
  PrintAt(s, 22, 1, "Making changes.");
  Refresh(s);
  const Offset base = s.Index.FormatVariant == 2 ? 0 : s.Index.FormatVariant == 3 ? 184 : 176;
  for (Offset i = 1; i <= 16384; ++i) s.File.WriteByte(0x20020 + base + 4 * i, 255);
  s.File.Sync();
  ClearStatusArea(s);
  PrintAt(s, 22, 1, "Map is now visible.");
  PressAnyKey(s, 23, 1);
}

}  // namespace faithedit

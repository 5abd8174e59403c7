#pragma once
// Finding the save files in a game's SAVEGAME folder and letting the user
// pick one.
#include <optional>
#include <string>
#include <vector>

#include "ui/grid.h"
#include "ui/key.h"
#include "ui/paged_list.h"
#include "ui/screen.h"

namespace faithedit {

// What the user chose to do with the highlighted file.
struct SaveChoice {
  enum class Action { Open, RestoreBackup };
  Action action;
  std::string name;
  friend bool operator==(const SaveChoice&, const SaveChoice&) = default;
};

// The ordinary files of a save folder, sorted; when it holds none, the
// message that says why.
struct SaveFileList {
  std::vector<std::string> names;
  std::string why_none;
  friend bool operator==(const SaveFileList&, const SaveFileList&) = default;
};

// The SAVEGAME folder of game_folder, ending in a separator: SAVEGAME when
// that name is there, else the entry named so in another case that comes
// first by the names' bytes. With no such entry, game_folder itself when its
// own name is SAVEGAME in some case, as when the user names the save folder
// for the game's; else SAVEGAME all the same, so that its absence is told
// under the usual name.
std::string SaveGameFolderOf(const std::string& game_folder);
// The files of folder (ending in a separator), or why there are none: no
// such folder, a file by its name, or a folder with no files (or one that
// cannot be read).
SaveFileList FindSaveFiles(const std::string& folder);
// FindSaveFiles as the start sequence shows it: "Searching for files.", and
// when there are none the reason, waiting for a key.
SaveFileList ListSaveFiles(Screen& screen, const std::string& folder);
// Sorts by the names' bytes as unsigned values.
void SortFileNames(std::vector<std::string>& names);
namespace chooser {

// What a key in the chooser asks for.
enum class Outcome { Stay, Open, RestoreBackup, Exit };

// The names as the screen shows them, in the columns of the list.
struct State {
  std::vector<std::string> shown;
  PagedList list;
};

void Draw(const State& state, Grid& grid);
// The arrows move the highlight; Enter opens the highlighted file, B or b
// lists its backups, Esc leaves. An empty list takes only Esc.
Outcome Press(State& state, Key key);

}  // namespace chooser

// The file chosen with Enter to open it, or with B to restore one of its
// backups; none after Esc. The highlight starts on the name highlighted, or
// where it would stand among names when it has gone; on the first name when
// highlighted is empty. An empty list takes only Esc.
std::optional<SaveChoice> ChooseSaveFile(Screen& screen, const std::vector<std::string>& names,
                                         const std::string& highlighted = {});
namespace no_files {

enum class Outcome { Stay, LookAgain, Exit };

// Why the folder shows no files.
struct State {
  std::string why_none;
};

void Draw(const State& state, Grid& grid);
// Enter looks again, Esc leaves; no other key does anything.
Outcome Press(State& state, Key key);

}  // namespace no_files

// The chooser of a folder with no files: why, and what the user can do.
// True when the user asks to look again, false to leave.
bool OfferToLookAgain(Screen& screen, const std::string& why_none);

}  // namespace faithedit

"""The safety net through the real program: the copy made before the first
change of a visit, the backups screen opened with B from the chooser, the
restore of a copy, and the question when no copy can be made."""

import os
import shutil
import subprocess

from harness import (Skipped, Term, back_in_menu, backup_copies, backup_folder, choose_menu_entry, file_bytes,
                     make_savegame, open_from_chooser, preload_shim, run_faithedit_through, save_folder, shown_path, system_reason)

CHOOSER_HELP = "Press <B> to restore a backup of the highlighted file."
BACKUPS_PROMPT = "Use the arrows to hilite a backup of GAME1.SAV, newest first."
BACKUPS_KEYS = "Press <Enter> to restore it, <D> to list what it changes, <ESC> to go back."


def change_resources(t, ctx, ale):
    """From the main menu: Ale set to ale in Edit Resources, then Y."""
    choose_menu_entry(t, "Edit Resources")
    t.wait_for("Use up or down arrows to select field.", row=22)
    t.type(str(ale))
    t.keys("Enter")
    t.wait_for("Do you want to save changes? (Y/N)", row=22)
    t.keys("y")


def test_a_change_is_backed_up_and_the_copy_restored(ctx):
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    inode = os.stat(path).st_ino
    with Term(ctx) as t:
        open_from_chooser(t, ctx)
        change_resources(t, ctx, 1234)
        back_in_menu(t, "Edit Resources")
        changed = file_bytes(path)
        assert changed != before, "the change was not written"
        copies = backup_copies(ctx)
        assert len(copies) == 1, "copies: %r" % os.listdir(backup_folder(ctx))
        copy_path, taken_at = copies[0]
        assert file_bytes(copy_path) == before, "the copy is not the file before the change"
        assert not os.path.exists(os.path.join(ctx.workdir, "SAVEGAME", os.path.basename(copy_path)))

        t.keys("Escape")
        t.wait_highlighted("GAME1.SAV")
        assert t.row(24).rstrip() == CHOOSER_HELP
        t.keys("B")
        t.wait_for(BACKUPS_PROMPT, row=22)
        t.wait_for("Restoring undoes: Ale.", row=23)
        assert t.row(24).rstrip() == BACKUPS_KEYS
        t.wait_highlighted("%s  %d bytes" % (taken_at, len(before)))
        # The whole list, the value now beside the copy's.
        t.keys("d")
        t.wait_for("What restoring the copy of %s changes" % taken_at, row=2)
        assert t.row(3)[32:78].rstrip() == "Current save            This copy"
        assert t.row(4)[2:78].rstrip() == "Ale" + " " * 27 + "1234" + " " * 20 + "1000"
        assert t.row(5)[1:79].strip() == ""
        assert t.row(22).rstrip() == "Use up and down arrows, <PgUp> and <PgDn> to move through the list."
        assert t.row(23).rstrip() == "Press <ESC> to go back."
        t.keys("Down", "PageDown", "Escape")
        t.wait_for(BACKUPS_PROMPT, row=22)
        t.wait_for("Restoring undoes: Ale.", row=23)
        assert file_bytes(path) == changed
        t.keys("Enter")
        t.wait_for("Restore GAME1.SAV from the copy of %s? (Y/N)" % taken_at, row=22)
        assert file_bytes(path) == changed, "written before the answer"
        t.keys("y")
        t.wait_for("GAME1.SAV was restored.", row=22)
        t.wait_for("Press any key to continue", row=23)
        assert file_bytes(path) == file_bytes(copy_path) == before
        assert os.stat(path).st_ino == inode, "the save was replaced, not written in place"
        # The state before the restore was kept as well.
        copies = backup_copies(ctx)
        assert len(copies) == 2 and file_bytes(copies[0][0]) == changed, "copies: %r" % copies
        t.keys("Space")
        t.wait_for(CHOOSER_HELP, row=24)
        t.wait_highlighted("GAME1.SAV")
        t.keys("Escape")
        assert t.wait_exit() == 0
    assert file_bytes(path) == before


def test_without_copies_the_list_says_so_and_escape_goes_back(ctx):
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    with Term(ctx) as t:
        t.wait_highlighted("GAME1.SAV")
        t.keys("b")
        t.wait_for("There are no backups of GAME1.SAV.", row=2)
        assert t.row(22).rstrip() == "Press <ESC> to go back."
        t.keys("Enter")
        t.keys("Escape")
        t.wait_for(CHOOSER_HELP, row=24)
        t.wait_highlighted("GAME1.SAV")
        t.keys("Escape")
        assert t.wait_exit() == 0
    assert file_bytes(path) == before
    assert not os.path.exists(backup_folder(ctx))


def test_a_backup_that_cannot_be_made_is_asked_about(ctx):
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    # A plain file where the folder should be: even root cannot make a copy.
    with open(backup_folder(ctx), "wb") as f:
        f.write(b"not a folder")
    with Term(ctx) as t:
        open_from_chooser(t, ctx)
        change_resources(t, ctx, 1234)
        t.wait_for("Cannot make a backup: %s." % system_reason(ctx, "Not a directory", "Path not found"), row=22)
        t.wait_for("Save without a backup? (Y/N)", row=23)
        t.keys("n")
        back_in_menu(t, "Edit Resources")
        assert file_bytes(path) == before, "written after N"

        change_resources(t, ctx, 1234)
        t.wait_for("Save without a backup? (Y/N)", row=23)
        t.keys("y")
        back_in_menu(t, "Edit Resources")
        assert file_bytes(path) != before, "not written after Y"
        t.keys("Escape")
        t.wait_highlighted("GAME1.SAV")
        t.keys("Escape")
        assert t.wait_exit() == 0
    assert file_bytes(backup_folder(ctx)) == b"not a folder"


def test_a_copy_that_may_not_be_written_is_restored_from(ctx):
    # Root may write to any file, so the program runs as nobody; the copy is
    # read-only to it, the save and the backups folder are not.
    if shutil.which("setpriv") is None:
        raise Skipped("setpriv (util-linux) is missing, and root opens a read-only file")
    run_faithedit_through(ctx, ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"])
    path, _ = make_savegame(ctx)
    older, _ = make_savegame(ctx, variant=3, name="OLDER.SAV")
    copy_bytes = file_bytes(older)
    os.remove(older)
    os.makedirs(backup_folder(ctx))
    copy = os.path.join(backup_folder(ctx), "GAME1.SAV.000001.20010203-040506Z.bak")
    with open(copy, "wb") as f:
        f.write(copy_bytes)
    os.chmod(copy, 0o444)
    os.chmod(path, 0o666)
    for folder in (ctx.tmpdir, ctx.workdir, os.path.dirname(path), backup_folder(ctx)):
        os.chmod(folder, 0o777 if folder == backup_folder(ctx) else 0o755)
    if ctx.under_wine:
        # The other user's first program makes its wine prefix, which takes
        # seconds: not in a wait for the screen.
        subprocess.run([ctx.faithedit, "--version"], cwd=ctx.workdir, check=True, timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    [(_, taken_at)] = backup_copies(ctx)
    with Term(ctx) as t:
        t.wait_highlighted("GAME1.SAV")
        t.keys("B")
        t.wait_for(BACKUPS_PROMPT, row=22)
        t.keys("Enter")
        t.wait_for("Restore GAME1.SAV from the copy of %s? (Y/N)" % taken_at, row=22)
        t.keys("y")
        t.wait_for("GAME1.SAV was restored.", row=22)
        t.keys("Space")
        t.wait_highlighted("GAME1.SAV")
        t.keys("Escape")
        assert t.wait_exit() == 0
    assert file_bytes(path) == file_bytes(copy) == copy_bytes


def test_a_save_outside_savegame_gets_its_copy_in_a_folder_of_its_own(ctx):
    path, _ = make_savegame(ctx)
    folder = os.path.join(ctx.workdir, "OLDSAVES")
    os.makedirs(folder)
    old_save = os.path.join(folder, "GAME1.SAV")
    os.rename(path, old_save)
    before = file_bytes(old_save)
    place = os.path.join(backup_folder(ctx), "OLDSAVES")
    with Term(ctx, args=[old_save]) as t:
        t.wait_for("Editing " + shown_path(ctx, old_save), row=2)
        change_resources(t, ctx, 1234)
        back_in_menu(t, "Edit Resources")
        assert file_bytes(old_save) != before, "the change was not written"
        copies = [name for name in os.listdir(place) if name.endswith(".bak")]
        assert len(copies) == 1 and file_bytes(os.path.join(place, copies[0])) == before, os.listdir(place)
        t.keys("Escape")
        t.wait_highlighted("GAME1.SAV")
        t.keys("Escape")
        assert t.wait_exit() == 0

    # A folder of the place that cannot be made is named, with the reason.
    shutil.rmtree(backup_folder(ctx))
    with open(backup_folder(ctx), "wb") as f:
        f.write(b"not a folder")
    changed = file_bytes(old_save)
    with Term(ctx, args=[old_save]) as t:
        t.wait_for("Editing " + shown_path(ctx, old_save), row=2)
        change_resources(t, ctx, 4321)
        t.wait_for("Save without a backup? (Y/N)")
        told = " ".join(t.row(r).rstrip() for r in (22, 23, 24) if "(Y/N)" not in t.row(r))
        reason = system_reason(ctx, "Not a directory", "Path not found")
        expected = "Cannot make the backups folder %s: %s." % (shown_path(ctx, backup_folder(ctx)) + (
            "\\" if ctx.under_wine else "/") + "OLDSAVES", reason)
        assert told == expected, "told %r, not %r" % (told, expected)
        t.keys("n")
        back_in_menu(t, "Edit Resources")
        assert file_bytes(old_save) == changed, "written after N"
        t.keys("Escape")
        t.wait_highlighted("GAME1.SAV")
        t.keys("Escape")
        assert t.wait_exit() == 0


def journal_path(ctx, name="GAME1.SAV"):
    return os.path.join(backup_folder(ctx), name + ".journal")


def test_a_journal_faithedit_cannot_have_written_is_never_applied_and_kept_aside(ctx):
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    not_ours = ("A journal faithedit could not have written was found beside GAME1.SAV; the save was left as it "
                "is.")
    older = ("An interrupted change by an older faithedit was found; it cannot be checked, so GAME1.SAV was left "
             "as it is.")

    def larger_than_any_change(journal):
        with open(journal, "wb") as f:
            f.write(bytes(4 * len(before) + 8 * 1024 * 1024))

    def older_faitheds(journal):
        with open(journal, "wb") as f:
            f.write(b"FEJOURN1" + bytes(100))

    cases = [("larger than any change of the save", larger_than_any_change, not_ours),
             ("an older faithedit's", older_faitheds, older)]
    if not ctx.under_wine:
        cases += [("a fifo", os.mkfifo, not_ours),
                  ("a link to /dev/zero", lambda journal: os.symlink("/dev/zero", journal), not_ours)]
    for what, make, message in cases:
        shutil.rmtree(backup_folder(ctx), ignore_errors=True)
        os.makedirs(backup_folder(ctx))
        make(journal_path(ctx))
        with Term(ctx) as t:
            t.wait_highlighted("GAME1.SAV")
            t.keys("Enter")
            t.wait_for("Press any key to continue", row=24)
            told = (t.row(22).rstrip() + " " + t.row(23).rstrip()).strip()
            assert told == message, "%s: told %r" % (what, told)
            t.keys("Space")
            t.wait_for("Editing " + save_folder(ctx) + "GAME1.SAV", row=2)
            t.keys("Escape")
            t.wait_highlighted("GAME1.SAV")
            t.keys("Escape")
            assert t.wait_exit() == 0, what
        assert file_bytes(path) == before, what
        assert not os.path.lexists(journal_path(ctx)), what
        assert os.path.lexists(journal_path(ctx) + ".refused.1"), "%s: not kept aside" % what


GAME_SAVES_SHIM = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The game saves by a rename over the save, once, while faithedit syncs it:
   the moment its writes are done and before it can say so. */
int fsync(int fd) {
  static int (*real)(int);
  static int saved;
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  const char* save = getenv("GAME_SAVE");
  const char* saved_by_the_game = getenv("GAME_SAVED");
  if (!saved && n > 0 && save && saved_by_the_game) {
    target[n] = 0;
    if (strcmp(target, save) == 0) {
      saved = 1;
      rename(saved_by_the_game, save);
    }
  }
  return real(fd);
}
"""


def test_the_game_saving_while_faithedit_writes_is_told_and_never_overwritten(ctx):
    if ctx.under_wine:
        raise Skipped("an LD_PRELOAD shim does not reach a Windows program's file calls under wine")
    shim = preload_shim(ctx, "game_saves", GAME_SAVES_SHIM, "shim")
    path, _ = make_savegame(ctx)
    games = os.path.join(ctx.workdir, "games.sav")
    make_savegame(ctx, name="GAMES.SAV", extra_args=("--seed", "99"))
    os.rename(os.path.join(ctx.workdir, "SAVEGAME", "GAMES.SAV"), games)
    game_bytes = file_bytes(games)
    assert game_bytes != file_bytes(path), "the game's save is the same as faithedit's: no proof"
    run_faithedit_through(ctx, ["env", "LD_PRELOAD=" + shim, "GAME_SAVE=" + os.path.realpath(path),
                                "GAME_SAVED=" + games])
    with Term(ctx) as t:
        open_from_chooser(t, ctx)
        change_resources(t, ctx, 1234)
        t.wait_for("The save file was changed by another program while faithedit wrote it.", row=22)
        copy_path, _ = backup_copies(ctx)[0]
        assert t.row(23).rstrip() == "Its copy from before: faithedit-backups/" + os.path.basename(copy_path)
        assert t.row(24).rstrip() == "Press any key to continue"
        assert "Changes saved." not in t.screen_text()
        t.keys("Space")
        t.wait_for(CHOOSER_HELP, row=24)
        t.wait_highlighted("GAME1.SAV")
        t.keys("Escape")
        assert t.wait_exit() == 0
    assert file_bytes(path) == game_bytes, "the game's save was written over"
    assert not os.path.exists(journal_path(ctx))

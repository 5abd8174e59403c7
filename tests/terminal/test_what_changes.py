"""What a change will do and what it kept, through the real program: the line
below each question that tells what Y writes, the copy named after the first
change of a visit only, and the marks of the backups screen."""

import os

from harness import (Term, back_in_menu, backup_copies, choose_menu_entry, file_bytes, leave_program, make_savegame,
                     menu_labels, open_from_chooser)
from test_artifacts import CARRIED, CHARACTER, entry_of

LINE_ROW = 24
ORIGINAL = "(original) The save as it was before faithedit first changed it."
BEFORE_RESTORE = "(before restore) The save as it was before a copy was restored."
BACKUPS_KEYS = "Press <Enter> to restore it, <D> to list what it changes, <ESC> to go back."

# (menu entry, what is typed from its Enter up to the question, the question,
# the line below it) for each road of the generator's default save, on its
# second character where a road names one.
ROADS = [
    ("Show Map", [], "Do you want to make the map visible? (Y/N)", "16,384 cells made visible."),
    ("Edit Cities", [("type", "3"), "Enter"], "Are you sure you want to save changes? (Y/N)",
     "Life city: Barracks level 0 \u2192 3."),
    ("Edit Resources", [("type", "5"), "Enter"], "Do you want to save changes? (Y/N)", "Ale 1000 \u2192 5."),
    ("Edit Unit", [("type", CHARACTER), "Enter", "Down", "Enter"], "Are you sure you want to save? (Y/N)",
     CHARACTER + ": faith Death \u2192 Order."),
    ("Edit Artifacts", [("type", CHARACTER), "Enter"] + ["Down"] * (entry_of(CARRIED) - 1) + ["Enter", "Down", "Enter"],
     "Do you want to save the change? (Y/N)", CHARACTER + ": artifact Pixie Dust \u2192 Polymorph Self*."),
]


def give(t, steps):
    for step in steps:
        if isinstance(step, tuple):
            t.type(step[1])
        else:
            t.keys(step)


def ask(t, entry, steps, question):
    """From the main menu, its highlight on "Show Map" or on entry, to the
    question of entry's road."""
    choose_menu_entry(t, entry)
    give(t, steps)
    t.wait_for(question, row=22)


def test_each_question_tells_what_y_writes_and_n_writes_nothing(ctx):
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    for height in (24, 25):
        with Term(ctx, height=height) as t:
            open_from_chooser(t, ctx)
            for entry, steps, question, line in ROADS:
                ask(t, entry, steps, question)
                t.wait_for(line, row=LINE_ROW)
                assert t.row(LINE_ROW).rstrip() == line, "%s: %r" % (entry, t.row(LINE_ROW))
                assert t.row(23).strip() == "", "%s: the question's follow-up row is left free" % entry
                t.keys("n")
                back_in_menu(t, entry)
                assert t.row(LINE_ROW).strip() == "", "%s: the line stays after N" % entry
                assert file_bytes(path) == before, "%s: written after N" % entry
                t.keys(*["Up"] * menu_labels(ctx).index(entry))
                back_in_menu(t, "Show Map")
            assert leave_program(t) == 0
    assert not backup_copies(ctx)


def test_a_change_that_changes_nothing_says_so(ctx):
    make_savegame(ctx)
    with Term(ctx) as t:
        open_from_chooser(t, ctx)
        ask(t, "Show Map", [], "Do you want to make the map visible? (Y/N)")
        t.keys("y")
        t.wait_for("Map is now visible.", row=22)
        assert t.row(LINE_ROW).strip() == "", "the line is gone with the answer"
        t.keys("Space")
        back_in_menu(t, "Show Map")
        ask(t, "Show Map", [], "Do you want to make the map visible? (Y/N)")
        t.wait_for("Nothing changes.", row=LINE_ROW)
        t.keys("n")
        assert leave_program(t) == 0


def test_the_first_change_names_its_copy_and_the_list_marks_the_copies(ctx):
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    with Term(ctx) as t:
        open_from_chooser(t, ctx)
        ask(t, "Edit Resources", [("type", "5"), "Enter"], "Do you want to save changes? (Y/N)")
        t.keys("y")
        back_in_menu(t, "Edit Resources")
        [(copy_path, taken_at)] = backup_copies(ctx)
        t.wait_for("Changes saved. A copy of the save as it was is in", row=23)
        separator = "\\" if ctx.under_wine else "/"
        assert t.row(24).rstrip() == "faithedit-backups%s%s." % (separator, os.path.basename(copy_path))
        # Gone at the next key, and not said again for the visit's next change.
        t.keys("Up")
        t.wait_gone("A copy of the save")
        assert t.row(24).strip() == ""
        t.keys("Down")
        ask(t, "Edit Resources", [("type", "7"), "Enter"], "Do you want to save changes? (Y/N)")
        assert t.row(LINE_ROW).rstrip() == "Ale 5 \u2192 7."
        t.keys("y")
        back_in_menu(t, "Edit Resources")
        t.wait_for("Changes saved.", row=24)
        assert "A copy of the save" not in t.screen_text()
        assert len(backup_copies(ctx)) == 1

        # The only copy is the original; restoring it tells what it writes.
        t.keys("Escape")
        t.wait_highlighted("GAME1.SAV")
        t.keys("b")
        t.wait_for(BACKUPS_KEYS, row=24)
        assert t.row(20)[4:79].rstrip() == ORIGINAL
        t.keys("Enter")
        t.wait_for("Restore GAME1.SAV from the copy of %s? (Y/N)" % taken_at, row=22)
        t.wait_for("Ale 7 \u2192 1000.", row=LINE_ROW)
        t.keys("y")
        t.wait_for("GAME1.SAV was restored.", row=22)
        t.wait_for("Press any key to continue", row=23)
        assert t.row(24).rstrip() == "The save as it was is kept as the copy marked (before restore)."
        assert file_bytes(path) == before
        copies = backup_copies(ctx)
        assert len(copies) == 2 and copies[0][0].endswith("Z.before-restore.bak"), copies

        # The newest copy is the one from before the restore.
        t.keys("Space")
        t.wait_highlighted("GAME1.SAV")
        t.keys("b")
        t.wait_for(BEFORE_RESTORE, row=20)
        t.keys("Down")
        t.wait_for(ORIGINAL, row=20)
        t.keys("Escape")
        t.wait_highlighted("GAME1.SAV")
        t.keys("Escape")
        assert t.wait_exit() == 0

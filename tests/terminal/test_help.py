"""F1 on every screen that waits for a key, on 24 rows and on 25: the keys of
that screen on a framed screen of their own, every page of them, and then the
screen back exactly as it was, its highlight, typed text and field included.
The key that goes back is each time one the screen below would have taken,
so had it reached that screen, the screen would not be the same."""

import re

from harness import (Term, back_in_menu, choose_menu_entry, file_bytes, make_savegame, open_from_chooser,
                     wait_for_menu)
from test_artifacts import CHARACTER, DISPLAY
from test_backups import BACKUPS_PROMPT, change_resources
from test_resources import field_highlighted

SIZES = (24, 25)
QUESTIONS = "Questions ending in (Y/N)"
_FURTHER_PAGES = re.compile(r"Page 1 of (\d+)\. Press <PgDn> or <PgUp> to turn the page\.")


def keys_then_back(t, title, back):
    """F1 on the screen as it stands: title's keys first, each page of them
    turned to; then back, and the screen as before, its colours too."""
    before, lit = t.screen_text(), t.highlighted()
    pages = []

    def keys_shown():
        if not t.row(2)[2:].startswith(title + ":"):
            return False
        status, below = t.row(22).rstrip(), t.row(23).rstrip()
        turning = _FURTHER_PAGES.fullmatch(status)
        pages[:] = [int(turning.group(1))] if turning else [1]
        return below == "Press any other key to go back." if turning else (
            status == "Press any key to go back." and below == "")

    t.keys("F1")
    t.wait_until(keys_shown, "the keys of %s, and how to leave them below the frame" % title)
    assert t.row(1).startswith("╔") and t.row(21).startswith("╚"), "not framed:\n" + t.screen_text()
    for page in range(2, pages[0] + 1):
        t.keys("PageDown")
        t.wait_for("Page %d of %d." % (page, pages[0]), row=22)
    if t.height > 24:
        assert t.row(25).strip() == "", "%s: row 25 %r" % (title, t.row(25))
    t.keys(back)
    t.wait_until(lambda: t.screen_text() == before and t.highlighted() == lit,
                 "%s as it was before F1, after %s" % (title, back))


def to_name_prompt(t, *keys):
    """From the main menu: keys to an entry that asks for a name, and Enter."""
    t.keys(*keys, "Enter")
    t.wait_for("Enter character name", row=22)


def test_f1_on_the_chooser_the_menu_the_editors_and_their_questions(ctx):
    path, _ = make_savegame(ctx)
    make_savegame(ctx, name="GAME2.SAV")
    before = file_bytes(path)
    for rows in SIZES:
        with Term(ctx, height=rows) as t:
            t.wait_highlighted("GAME1.SAV")
            assert t.row(23).rstrip().endswith(" F1: help.")
            t.keys("Down")
            t.wait_highlighted("GAME2.SAV")
            keys_then_back(t, "File chooser", "Escape")
            t.keys("Up")
            open_from_chooser(t, ctx)
            t.keys("Down", "Down")
            back_in_menu(t, "Edit Resources")
            assert t.row(23).rstrip() == " " * 70 + "F1: help."
            keys_then_back(t, "Main menu", "x")

            # A number half typed goes on where it was.
            t.keys("Enter")
            t.wait_for("Use up or down arrows to select field.", row=22)
            t.type("12")
            field_highlighted(t, 5, "12")
            keys_then_back(t, "Edit Resources", "Escape")
            t.type("3")
            field_highlighted(t, 5, "123")
            t.keys("Enter")
            t.wait_for("Do you want to save changes? (Y/N)", row=22)
            keys_then_back(t, QUESTIONS, "y")
            t.keys("n")
            back_in_menu(t, "Edit Resources")

            # The name typed so far, then the editor with a field begun.
            to_name_prompt(t, "Down")
            t.type(CHARACTER[:3])
            t.wait_for(CHARACTER[:3], row=22)
            keys_then_back(t, "Character name prompt (Edit Unit, Edit Artifacts)", "x")
            t.type(CHARACTER[3:])
            t.keys("Enter")
            t.wait_for("Press <Enter> to save or <ESC> to exit.", row=23)
            t.keys("Right", "Right")
            t.type("7")
            t.wait_for(">    7", row=11)
            keys_then_back(t, "Edit Unit", "Escape")
            t.type("5")
            t.wait_for(">   75", row=11)
            t.keys("Escape")
            back_in_menu(t, "Edit Unit")

            to_name_prompt(t)
            t.type("Nobody")
            t.keys("Enter")
            t.wait_for("Could not find character.", row=22)
            t.wait_for("Press any key to continue", row=23)
            t.keys("F1")  # continues, as any key does
            back_in_menu(t, "Edit Unit")

            to_name_prompt(t, "Down")
            t.type(CHARACTER)
            t.keys("Enter")
            t.wait_highlighted(DISPLAY[0])
            t.keys("Down")
            t.wait_highlighted(DISPLAY[1])
            keys_then_back(t, "Edit Artifacts", "Escape")
            t.keys("Escape")
            back_in_menu(t, "Edit Artifacts")

            t.keys("Up", "Up", "Up")
            t.wait_highlighted("Edit Cities")
            t.keys("Enter")
            t.wait_for("Editing - Life", row=4)
            t.keys("PageDown")
            t.wait_for("Editing - Death", row=4)
            keys_then_back(t, "Edit Cities", "Escape")
            t.keys("Escape")
            back_in_menu(t, "Edit Cities")

            t.keys("Up")
            choose_menu_entry(t, "Show Map")
            t.wait_for("Do you want to make the map visible? (Y/N)", row=22)
            keys_then_back(t, QUESTIONS, "y")
            t.keys("n")
            back_in_menu(t, "Show Map")
            t.keys("Escape")
            t.wait_highlighted("GAME1.SAV")
            t.keys("Escape")
            assert t.wait_exit() == 0
        assert file_bytes(path) == before, "written on %d rows" % rows


def test_f1_on_the_backups_screen_its_list_of_differences_and_the_restore_question(ctx):
    path, _ = make_savegame(ctx)
    for rows in SIZES:
        with Term(ctx, height=rows) as t:
            open_from_chooser(t, ctx)
            change_resources(t, ctx, 1000 + rows)
            back_in_menu(t, "Edit Resources")
            changed = file_bytes(path)
            t.keys("Escape")
            t.wait_highlighted("GAME1.SAV")
            t.keys("b")
            t.wait_for(BACKUPS_PROMPT, row=22)
            t.wait_until(lambda: len(t.highlighted()) == 1, "one copy highlighted")
            keys_then_back(t, "Backups screen", "Escape")
            t.keys("d")
            t.wait_for("Press <ESC> to go back.", row=23)
            t.keys("Down")
            keys_then_back(t, "What a copy changes (D)", "Escape")
            t.keys("Escape")
            t.wait_for(BACKUPS_PROMPT, row=22)
            t.keys("Enter")
            t.wait_for("Restore GAME1.SAV from the copy of", row=22)
            keys_then_back(t, QUESTIONS, "y")
            t.keys("n")
            t.wait_for(BACKUPS_PROMPT, row=22)
            assert file_bytes(path) == changed, "restored on %d rows" % rows
            t.keys("Escape")
            t.wait_highlighted("GAME1.SAV")
            t.keys("Escape")
            assert t.wait_exit() == 0


def test_f1_without_save_files(ctx):
    for rows in SIZES:
        with Term(ctx, height=rows) as t:
            t.wait_for("Press any key to continue", row=23)
            t.keys("F1")  # continues, as any key does
            wait_for_menu(t)
            t.wait_highlighted("Show Map")
            keys_then_back(t, "Main menu", "x")
            t.keys("Escape")
            t.wait_for("Press <Enter> to look again or <ESC> to exit.", row=23)
            keys_then_back(t, "File chooser with no file to offer", "Escape")
            t.keys("Escape")
            assert t.wait_exit() == 0

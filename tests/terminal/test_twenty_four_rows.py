"""Every screen at 80x24, the size most terminal windows open at: the same
road through two programs side by side, one on 24 rows and one on 25, shows
the same 24 rows at every stop, and row 25 stays blank; and what an arrow key
costs in bytes at either size."""

import os
import re
import shutil

from harness import MENU_PROMPT, Skipped, Term, make_broken_savegame, make_savegame, menu_labels, wait_for_menu
from test_artifacts import CARRIED, entry_of

SIZES = (24, 25)
# The backups screen lists when each copy was taken, which two programs may
# see a second apart.
_TAKEN_AT = re.compile(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d")

# (what is typed, text, its row, the one highlighted item or None): each stop
# of the road, after the text of the one before is gone from its row. An
# ("entry", label) typed in the main menu is the Down keys from the entry
# highlighted there to that one, so that the road holds whatever entries the
# menu gains.
ROAD = [
    ([], "Press <Enter> to select or <ESC> to exit.", 23, "BROKEN.SAV"),
    (["Enter"], "File does not have correct structure.", 22, None),
    (["Space"], "Use up, down, right, or left arrows to hilite file.", 22, "BROKEN.SAV"),
    (["Down", "Enter"], MENU_PROMPT, 22, "Show Map"),
    (["Enter"], "Do you want to make the map visible? (Y/N)", 22, None),
    (["y"], "Map is now visible.", 22, None),
    (["Space", ("entry", "Edit Cities"), "Enter"], "Use <PgUp> and <PgDn> to select faith.", 22, None),
    (["PageDown"], "Editing - Death", 4, None),
    (["Escape"], MENU_PROMPT, 22, "Edit Cities"),
    ([("entry", "Edit Resources"), "Enter"], "Use up or down arrows to select field.", 22, None),
    (["Escape"], MENU_PROMPT, 22, "Edit Resources"),
    ([("entry", "Edit Unit"), "Enter"], "Enter character name", 22, None),
    ([("type", "Nobody"), "Enter"], "Could not find character.", 22, None),
    (["Space"], MENU_PROMPT, 22, "Edit Unit"),
    (["Enter", ("type", "Bobby"), "Enter"], "Press <Enter> to save or <ESC> to exit.", 23, None),
    (["Enter"], "Are you sure you want to save? (Y/N)", 22, None),
    (["y"], "Not all changes will take place until after first battle.", 23, None),
    (["Space"], MENU_PROMPT, 22, "Edit Unit"),
    ([("entry", "Edit Artifacts"), "Enter", ("type", "Bobby"), "Enter"],
     "Press <Enter> to select or <ESC> to exit.", 23, None),
    (["Down"] * (entry_of(CARRIED) - 1) + ["Enter"], CARRIED + " found!", 22, CARRIED),
    (["Escape"], MENU_PROMPT, 22, "Edit Artifacts"),
    ([("entry", "Edit New File"), "Enter"], "Use up, down, right, or left arrows to hilite file.", 22, "BROKEN.SAV"),
    (["Down", "b"], "Press <Enter> to restore it, <D> to list what it changes, <ESC> to go back.", 24, None),
    (["d"], "Press <ESC> to go back.", 23, None),
    (["Escape"], "Restoring undoes: the map.", 23, None),
    (["Escape"], "Use up, down, right, or left arrows to hilite file.", 22, None),
]


def game_folders(ctx):
    """Two game folders of the same saves, one for each program, their names
    as long as each other so that the paths shown line up."""
    make_savegame(ctx)
    make_broken_savegame(ctx)
    folders = []
    for rows in SIZES:
        folder = os.path.join(ctx.workdir, "rows%d" % rows)
        shutil.copytree(os.path.join(ctx.workdir, "SAVEGAME"), os.path.join(folder, "SAVEGAME"))
        folders.append(folder)
    return folders


def press(term, typed, labels, on_entry):
    for what in typed:
        if not isinstance(what, tuple):
            term.keys(what)
        elif what[0] == "type":
            term.type(what[1])
        else:
            term.keys(*["Down"] * ((labels.index(what[1]) - labels.index(on_entry)) % len(labels)))


def test_every_screen_shows_whole_on_24_rows_and_leaves_row_25_blank(ctx):
    short_folder, tall_folder = game_folders(ctx)
    labels = menu_labels(ctx)
    on_entry = labels[0]
    with Term(ctx, height=24, cwd=short_folder) as short, Term(ctx, height=25, cwd=tall_folder) as tall:
        for typed, text, row, highlighted in ROAD:
            for term in (short, tall):
                press(term, typed, labels, on_entry)
            if text == MENU_PROMPT:
                on_entry = highlighted
            for term in (short, tall):
                term.wait_for(text, row=row)
                if highlighted:
                    term.wait_highlighted(highlighted)

            def shown(term):
                return [_TAKEN_AT.sub("<taken at>", line).replace("rows%d" % term.height, "rows")
                        for line in term.screen()[:24]]

            where = "after %r" % (typed,)
            short.wait_until(lambda: shown(short) == shown(tall), "the same 24 rows as on 25 rows %s" % where)
            assert tall.row(25).strip() == "", "row 25 %s: %r" % (where, tall.row(25))
        for term in (short, tall):
            term.keys("Escape")
            assert term.wait_exit() == 0


def bytes_per_key(term, keys_and_highlights):
    """The bytes the program sends for each key, on average, from the key to
    its highlight on the screen."""
    sent = term.record_output()
    for key, highlighted in keys_and_highlights:
        term.keys(key)
        term.wait_highlighted(highlighted)
    return len(sent()) / len(keys_and_highlights)


def test_an_arrow_key_sends_fewer_than_100_bytes_on_24_and_25_rows(ctx):
    if ctx.under_wine:
        raise Skipped("under wine the console host, not the program, writes the terminal's bytes: the Windows "
                      "program writes the console's cells, which the host turns into bytes of its own")
    for name in ("GAME1.SAV", "GAME2.SAV", "GAME3.SAV"):
        make_savegame(ctx, name=name)
    chooser_keys = [("Down", "GAME2.SAV"), ("Down", "GAME3.SAV"), ("Up", "GAME2.SAV"), ("Up", "GAME1.SAV")]
    labels = menu_labels(ctx)
    menu_keys = [("Down", labels[1]), ("Down", labels[2]), ("Up", labels[1]), ("Up", labels[0])]
    for rows in SIZES:
        with Term(ctx, height=rows) as t:
            t.wait_highlighted("GAME1.SAV")
            in_chooser = bytes_per_key(t, chooser_keys)
            t.keys("Enter")
            wait_for_menu(t)
            t.wait_highlighted(labels[0])
            in_menu = bytes_per_key(t, menu_keys)
            for where, count in (("chooser", in_chooser), ("main menu", in_menu)):
                assert count < 100, "%.0f bytes an arrow key in the %s on 80x%d" % (count, where, rows)

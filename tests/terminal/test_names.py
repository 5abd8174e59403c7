"""The list of names that Down opens at the name prompt of "Edit Unit" and
"Edit Artifacts", in the real program at 80x24 and 80x25: its pages, the
letters that narrow it, Esc back to the prompt as it was, Enter on a name
and the road that follows, Balkoth refused, and the file's bytes after a
change made through it."""

from harness import (Term, assert_only_changed, back_in_menu, choose_menu_entry, file_bytes, leave_program,
                     make_savegame, menu_place, open_from_chooser)
from test_artifacts import DISPLAY, entry_of, move

HINT = "Press <Down> to choose from the names in this save."
LIST_KEYS = "Use up and down arrows to select, <Enter> to take the name, <ESC> to go back."

# Placed in the padding before "LS_USE": twenty guards of Life's "Elf
# Warrior" (code 15), a "bobby" that differs from the demo's "Bobby" in case
# only, Balkoth, and a decoy whose class code is no class's.
GUARDS = ["Guard %02d" % i for i in range(1, 21)]
PLACED = [(name, 15) for name in GUARDS] + [("bobby", 15), ("Balkoth", 15), ("Decoy", 3)]
DEMO = ["Aldric", "Bobby", "Mira Stone", "Korven", "Ysolde"]
# The list's order: by name, a letter in either case the same letter, then
# by bytes.
LISTED = sorted(DEMO + [name for name, code in PLACED if code != 3], key=lambda n: (n.upper(), n))


def save_with_names(ctx):
    """The generated save with PLACED in its padding; (path, layout, the
    offset of each placed name)."""
    path, layout = make_savegame(ctx, extra_args=("--size", "400000"))
    data = bytearray(file_bytes(path))
    at = {}
    n = layout["character4"] + 2200
    for name, code in PLACED:
        data[n - 52] = code
        data[n - 48] = 7  # hit points
        data[n - 35:n - 33] = (1000).to_bytes(2, "little")
        data[n:n + len(name) + 1] = name.encode("ascii") + b"\0"
        at[name] = n
        n += 200
    assert n < layout["use"]
    with open(path, "wb") as f:
        f.write(data)
    return path, layout, at


def open_list(t, entry, typed=""):
    """From the main menu to the list of names of entry's prompt, typed in
    its field first."""
    choose_menu_entry(t, entry)
    t.wait_for("Enter character name", row=22)
    t.wait_for(HINT, row=24)
    if typed:
        t.type(typed)
    t.keys("Down")
    t.wait_for(LIST_KEYS, row=23)


def names_shown(t):
    """The names of the list's page, top to bottom."""
    return [line[4:24].rstrip() for line in t.screen()[3:19] if line[4:24].strip()]


def settled(t, read, expected):
    """Waits until read() gives expected: a console under wine paints a
    screen's rows one after another, so a row may lag the one waited for."""
    t.wait_until(lambda: read() == expected, "%r" % (expected,))


# What each road shows once the name is taken: the row and its text.
ROAD_AFTER_NAME = {
    "Edit Unit": ((23, "Press <Enter> to save or <ESC> to exit."), (3, "   Character Name:     Bobby")),
    "Edit Artifacts": ((23, "Press <Enter> to select or <ESC> to exit."), (3, " Active Character Bobby")),
}


def test_the_list_pages_narrows_and_goes_back_to_the_prompt_as_it_was(ctx):
    save_with_names(ctx)
    assert len(LISTED) == 27
    for entry, height in [(entry, height) for entry in ROAD_AFTER_NAME for height in (24, 25)]:
        with Term(ctx, height=height) as t:
            open_from_chooser(t, ctx)
            open_list(t, entry, typed="Bo")
            settled(t, lambda: t.row(2)[4:79].rstrip(), ("Name                  Faith  Class                Experience"
                                               "  Current HPs"))
            assert t.wait_highlighted("Aldric") == (4, 5)
            settled(t, lambda: names_shown(t), LISTED[:16])
            settled(t, lambda: t.row(4)[4:78].rstrip(), ("Aldric                Life   Elf Mage                   1500"
                                               "           25"))
            settled(t, lambda: t.row(20)[4:79].rstrip(), "Names 1-16 of 27. Press <PgDn> or <PgUp> to turn the page.")
            assert "Decoy" not in t.screen_text()

            t.keys("Down", "Down")
            t.wait_highlighted("Bobby")
            t.keys("PgDn")
            t.wait_highlighted(LISTED[18])
            settled(t, lambda: names_shown(t), LISTED[16:])
            settled(t, lambda: t.row(20)[4:79].rstrip(), "Names 17-27 of 27. Press <PgDn> or <PgUp> to turn the page.")
            assert "Decoy" not in t.screen_text()
            t.keys("Up", "Up", "Up")
            t.wait_highlighted(LISTED[15])
            settled(t, lambda: names_shown(t), LISTED[:16])
            t.keys("PgDn")
            t.wait_highlighted(LISTED[-1])  # the last of a shorter page
            t.keys("PgUp")
            t.wait_highlighted(LISTED[10])
            t.keys("PgUp")  # no page before the first
            t.keys("Down", "Down")
            t.wait_highlighted(LISTED[12])

            t.type("mi")
            t.wait_highlighted("Mira Stone")
            settled(t, lambda: names_shown(t), ["Mira Stone"])
            settled(t, lambda: t.row(22).rstrip(), "Type the first letters of a name to narrow the list: mi")
            t.keys("BSpace", "BSpace")
            t.wait_highlighted("Mira Stone")
            settled(t, lambda: names_shown(t), LISTED[16:])
            t.type("q")
            t.wait_for("No character's name in this save begins with these letters.", row=4)
            t.keys("Enter")  # nothing to take
            t.keys("BSpace")
            t.wait_highlighted(LISTED[0])

            t.keys("Escape")
            t.wait_for(HINT, row=24)
            assert t.row(22).startswith("Enter character name    " + " " * 18 + "Bo")
            settled(t, lambda: t.row(23).rstrip(), "Search is case sensitive and requires the entire name.")
            t.type("bby")
            t.keys("Enter")
            (prompt_row, prompt), (name_row, name) = ROAD_AFTER_NAME[entry]
            t.wait_for(prompt, row=prompt_row)
            settled(t, lambda: t.row(name_row)[1:79].rstrip(), name)
            t.keys("Escape")
            assert back_in_menu(t, entry) == menu_place(ctx, entry)

            # Balkoth, listed, is refused when taken.
            open_list(t, entry)
            t.type("bal")
            t.wait_highlighted("Balkoth")
            t.keys("Enter")
            t.wait_for("Editing Balkoth is not allowed.", row=22)
            t.keys("Space")
            t.wait_for("Could not find character.", row=22)
            t.keys("Space")
            assert back_in_menu(t, entry) == menu_place(ctx, entry)
            assert leave_program(t) == 0


def test_a_unit_changed_through_the_list_writes_only_its_bytes(ctx):
    path, _, at = save_with_names(ctx)
    n = at["bobby"]
    for height in (24, 25):
        before = file_bytes(path)
        with Term(ctx, height=height) as t:
            open_from_chooser(t, ctx)
            open_list(t, "Edit Unit")
            t.type("BO")
            t.wait_highlighted("Bobby")
            settled(t, lambda: names_shown(t), ["Bobby", "bobby"])
            t.keys("Down")
            t.wait_highlighted("bobby")
            t.keys("Enter")
            t.wait_for("Press <Enter> to save or <ESC> to exit.", row=23)
            settled(t, lambda: t.row(3)[1:79].rstrip(), "   Character Name:     bobby")
            settled(t, lambda: t.row(4)[1:79].rstrip(), "   Faith:              Life")
            settled(t, lambda: t.row(5)[1:79].rstrip(), "   Character Class:    Elf Warrior")
            t.keys("Right", "Right")
            t.type("777")
            t.keys("Enter")
            t.wait_for("Are you sure you want to save? (Y/N)", row=22)
            t.keys("Y")
            t.wait_for("Press any key to continue", row=24)
            t.keys("Space")
            assert back_in_menu(t, "Edit Unit") == menu_place(ctx, "Edit Unit")
            assert leave_program(t) == 0
        after = file_bytes(path)
        assert_only_changed(before, after, [n - 35, n - 34])
        assert after[n - 35:n - 33] == (777).to_bytes(2, "little")
        with open(path, "wb") as f:
            f.write(before)


def test_an_artifact_changed_through_the_list_writes_only_its_byte(ctx):
    path, layout, _ = save_with_names(ctx)
    artifact_at = layout["character1_artifact"]
    for height in (24, 25):
        before = file_bytes(path)
        assert before[artifact_at] == 168  # Pixie Dust
        with Term(ctx, height=height) as t:
            open_from_chooser(t, ctx)
            open_list(t, "Edit Artifacts")
            t.type("bob")
            t.wait_highlighted("Bobby")
            t.keys("Enter")
            t.wait_for("Press <Enter> to select or <ESC> to exit.", row=23)
            settled(t, lambda: t.row(3)[2:79].rstrip(), "Active Character Bobby")
            assert t.wait_highlighted(DISPLAY[0]) == (6, 5)
            move(t, 1, entry_of("Pixie Dust"))
            t.keys("Enter")
            t.wait_for("Pixie Dust found!", row=22)
            move(t, entry_of("Pixie Dust"), entry_of("Thunderblade*"))
            t.keys("Enter")
            t.wait_for("Do you want to save the change? (Y/N)", row=22)
            t.keys("y")
            assert back_in_menu(t, "Edit Artifacts") == menu_place(ctx, "Edit Artifacts")
            assert leave_program(t) == 0
        after = file_bytes(path)
        assert_only_changed(before, after, [artifact_at])
        assert after[artifact_at] == 161  # Thunderblade*
        with open(path, "wb") as f:
            f.write(before)

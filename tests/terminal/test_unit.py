"""The "Edit Unit" road in the real program: name a character, change its
faith, class, experience and hit points, save, and compare the file byte for
byte; answering N and leaving with Esc write nothing."""

from harness import (Term, assert_only_changed, back_in_menu, choose_menu_entry, file_bytes, leave_program,
                     make_savegame, menu_place, open_from_chooser, save_folder)

# The generated save's second character: Death's "Dark Elf Mage" (code 0),
# 40 hit points, 30000 experience.
CHARACTER = "Bobby"
EDITOR_PROMPT = "Press <Enter> to save or <ESC> to exit."


def active_file(ctx):
    return save_folder(ctx) + "GAME1.SAV"


def wait_runs(t, expected):
    """Waits until the highlighted runs are exactly expected, in screen order.

    Blanks in the highlight colour look like any other blanks, so a run's
    leading blanks, and runs of blanks alone, do not count."""
    seen = []

    def visible(runs):
        for row, col, text in runs:
            shown = text.lstrip(" ")
            if shown:
                yield row, col + len(text) - len(shown), shown

    def holds():
        seen[:] = visible(t.highlighted())
        return seen == expected

    try:
        t.wait_until(holds, "highlighted runs %r" % (expected,))
    except AssertionError as e:
        raise AssertionError("%s\nhighlighted: %r" % (e, seen)) from None


def open_unit_editor(t):
    """From the main menu to the unit editor on CHARACTER."""
    choose_menu_entry(t, "Edit Unit")
    t.wait_for("Enter character name", row=22)
    t.type(CHARACTER)
    t.keys("Enter")
    t.wait_for(EDITOR_PROMPT, row=23)
    wait_runs(t, [(11, 25, "Dark Elf Mage"), (12, 9, ">Death")])


def test_unit_road_writes_the_four_bytes(ctx):
    path, layout = make_savegame(ctx)
    assert layout["character1_name"] == CHARACTER
    code, hit_points = layout["character1_class_code"], layout["character1_hit_points"]
    experience = layout["character1_experience"]
    before = file_bytes(path)
    assert (before[code], before[hit_points], before[experience], before[experience + 1]) == (0, 40, 0x30, 0x75)

    with Term(ctx) as t:
        open_from_chooser(t, ctx)
        open_unit_editor(t)
        rows = t.screen()
        assert rows[1][1:].startswith("   File Name:          " + active_file(ctx)[:55])
        assert rows[2][1:79].rstrip() == "   Character Name:     " + CHARACTER
        assert rows[3][1:79].rstrip() == "   Faith:              Death"
        assert rows[4][1:79].rstrip() == "   Character Class:    Dark Elf Mage"
        assert rows[10][46:51] == "30000" and rows[10][64:67] == " 40", rows[10]

        t.keys("Up")  # Life, class 1 kept: "Elf Mage"
        wait_runs(t, [(11, 9, ">Life"), (11, 25, "Elf Mage")])
        t.keys("Right", "Down")  # Life's "Elf Warrior", code 15
        wait_runs(t, [(11, 10, "Life"), (12, 24, ">Elf Warrior")])
        t.keys("Right")
        t.type("1234")
        wait_runs(t, [(11, 10, "Life"), (11, 46, "> 1234"), (12, 25, "Elf Warrior")])
        t.keys("Right")
        t.type("99")
        wait_runs(t, [(11, 10, "Life"), (11, 64, "> 99"), (12, 25, "Elf Warrior")])
        t.keys("Enter")
        t.wait_for("Are you sure you want to save? (Y/N)", row=22)
        assert file_bytes(path) == before, "written before the answer"
        t.keys("Y")
        t.wait_for("Not all changes will take place until after first battle.", row=23)
        t.wait_for("Press any key to continue", row=24)
        # The top rows keep what was read from the file.
        assert t.row(4)[1:79].rstrip() == "   Faith:              Death"
        assert t.row(5)[1:79].rstrip() == "   Character Class:    Dark Elf Mage"
        t.keys("Space")
        assert back_in_menu(t, "Edit Unit") == menu_place(ctx, "Edit Unit")

        after = file_bytes(path)
        assert_only_changed(before, after, [experience, experience + 1, code, hit_points])
        assert (after[experience], after[experience + 1], after[code], after[hit_points]) == (1234 & 0xFF, 1234 >> 8,
                                                                                             15, 99)

        assert leave_program(t) == 0


def test_no_and_esc_write_nothing(ctx):
    path, _ = make_savegame(ctx)
    before = file_bytes(path)

    with Term(ctx) as t:
        open_from_chooser(t, ctx)

        open_unit_editor(t)
        t.keys("Up", "Right", "Right")
        t.type("5")
        t.keys("Enter")
        t.wait_for("Are you sure you want to save? (Y/N)", row=22)
        t.keys("n")
        assert back_in_menu(t, "Edit Unit") == menu_place(ctx, "Edit Unit")
        assert file_bytes(path) == before, "N wrote to the file"

        open_unit_editor(t)
        t.keys("Up", "Left")
        t.type("7")
        wait_runs(t, [(11, 10, "Life"), (11, 25, "Elf Mage"), (11, 64, ">  7")])
        t.keys("Escape")
        assert back_in_menu(t, "Edit Unit") == menu_place(ctx, "Edit Unit")
        assert file_bytes(path) == before, "Esc wrote to the file"

        assert leave_program(t) == 0


def test_an_esc_that_a_crossed_bound_kept_in_the_field_leaves_without_a_question(ctx):
    # Another faith and class chosen first, which a save would write. Each
    # row: the field (the keys from Experience to it, what is typed, the bound
    # then shown) and the key that leaves it after Esc.
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    experience, hit_points = ((), "99999", (11, 46, ">32000")), (("Right",), "999", (11, 64, ">255"))
    rows = [(experience, "Enter"), (experience, "s"), (experience, "Up"), (hit_points, "Enter"), (hit_points, "S")]
    with Term(ctx) as t:
        open_from_chooser(t, ctx)
        for (moves, typed, bound), key in rows:
            open_unit_editor(t)
            t.keys("Up", "Right", "Down", "Right", *moves)
            t.type(typed)
            t.keys("Escape")
            wait_runs(t, [(11, 10, "Life"), bound, (12, 25, "Elf Warrior")])
            t.keys(key)
            # A question would keep the menu away.
            assert back_in_menu(t, "Edit Unit") == menu_place(ctx, "Edit Unit"), (typed, key)
            assert file_bytes(path) == before, "%s, Esc and %s wrote to the file" % (typed, key)
        assert leave_program(t) == 0

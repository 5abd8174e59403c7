"""Edit Resources through the real program: the counters found after the
"LS_PLR" tag, edited in place and written only after Y."""

from harness import (Term, assert_only_changed, back_in_menu, choose_menu_entry, file_bytes, make_savegame,
                     open_from_chooser)

# The generated save carries its counters on the first resource name.
ALE, FAME, GOLD, CRYSTALS = 1000, 200, 3000, 400


def counter_offsets(layout, i):
    """Low and high byte of counter i (0 Ale .. 3 Crystals)."""
    low = layout["counter%d" % i]
    return low, low + 1


def open_resources(t, ctx):
    open_from_chooser(t, ctx)
    choose_menu_entry(t, "Edit Resources")
    t.wait_for("Use up or down arrows to select field.", row=22)


def field_highlighted(t, row, text):
    t.wait_until(lambda: any(r == row and c >= 45 and s.strip() == text for r, c, s in t.highlighted()),
                 "%r highlighted on row %d" % (text, row))


def test_edits_and_writes_the_four_counters(ctx):
    path, layout = make_savegame(ctx)
    before = file_bytes(path)
    with Term(ctx) as t:
        open_resources(t, ctx)
        for row, (label, value) in enumerate([("Ale:", ALE), ("Fame:", FAME), ("Gold:", GOLD),
                                              ("Crystals:", CRYSTALS)], start=5):
            line = t.row(row)
            assert line[29:29 + len(label)] == label and line[44:49].strip() == str(value), "row %d: %r" % (row, line)
        assert t.row(23).startswith("Press <Enter> to save or <ESC> to exit.")
        assert t.row(24).startswith("Numbers over 9999 do not always display properly.")
        field_highlighted(t, 5, str(ALE))

        t.type("1234")
        field_highlighted(t, 5, "1234")
        t.keys("Down")
        field_highlighted(t, 6, str(FAME))
        t.keys("Up", "Up")
        field_highlighted(t, 8, str(CRYSTALS))
        t.type("56")
        t.keys("Enter")
        t.wait_for("Do you want to save changes? (Y/N)", row=22)
        assert file_bytes(path) == before, "written before the answer"
        t.keys("y")
        back_in_menu(t, "Edit Resources")

    after = file_bytes(path)
    allowed = [o for i in range(4) for o in counter_offsets(layout, i)]
    assert_only_changed(before, after, allowed)
    values = [after[lo] | after[hi] << 8 for lo, hi in (counter_offsets(layout, i) for i in range(4))]
    assert values == [1234, FAME, GOLD, 56], values


def test_escape_and_no_leave_the_file_untouched(ctx):
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    with Term(ctx) as t:
        open_resources(t, ctx)
        t.type("77")
        t.keys("Escape")
        t.wait_highlighted("Edit Resources")
        t.keys("Enter")
        t.wait_for("Use up or down arrows to select field.", row=22)
        field_highlighted(t, 5, str(ALE))  # read again from the file
        t.type("77")
        t.keys("Enter")
        t.wait_for("Do you want to save changes? (Y/N)", row=22)
        t.keys("n")
        t.wait_highlighted("Edit Resources")
    assert file_bytes(path) == before


def test_after_an_esc_that_a_crossed_bound_kept_enter_still_asks(ctx):
    # Y then writes the counters as they were; an arrow instead leaves
    # without a question.
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    with Term(ctx) as t:
        open_resources(t, ctx)
        for key in ("Down", "Enter"):
            t.type("99999")
            t.keys("Escape")
            field_highlighted(t, 5, "32000")
            t.keys(key)
            if key == "Enter":
                t.wait_for("Do you want to save changes? (Y/N)", row=22)
                t.keys("Y")
            back_in_menu(t, "Edit Resources")
            assert file_bytes(path) == before, "Esc and %s changed the counters" % key
            t.keys("Enter")
            t.wait_for("Use up or down arrows to select field.", row=22)
        t.keys("Escape")
        back_in_menu(t, "Edit Resources")

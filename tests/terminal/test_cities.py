"""Edit Cities through the real program: all eight faiths on one screen, and
on Y exactly the 136 city and building bytes written back."""

from harness import (Term, assert_only_changed, back_in_menu, choose_menu_entry, file_bytes, make_savegame,
                     open_from_chooser)


def city(layout, q, field):
    """Where the generator put a field of faith q's city record."""
    return layout["city%d_%s" % (q - 1, field)]


def building(layout, q, r, field):
    """Where the generator put a field of record r (1..4, file order) of faith q's group."""
    return layout["building%d_%s" % (4 * (q - 1) + r - 1, field)]


def written_offsets(layout):
    """The 17 bytes of every faith that a save rewrites."""
    offsets = []
    for q in range(1, 9):
        for r in (1, 2, 3, 4):
            offsets.append(building(layout, q, r, "level"))  # record 3 included
        for r in (1, 2, 4):  # Barracks, Thieves Gulid, Mage Tower: record 3 has no training of its own
            training = building(layout, q, r, "training")
            offsets += [training, training + 1]
        unassigned = city(layout, q, "follower0")  # 16 bits
        offsets += [city(layout, q, "level"), unassigned + 1] + [city(layout, q, "follower%d" % k) for k in range(5)]
    return offsets


def open_cities(t, ctx):
    open_from_chooser(t, ctx)
    choose_menu_entry(t, "Edit Cities")
    t.wait_for("Use <PgUp> and <PgDn> to select faith.", row=22)


def field_at(t, row, col):
    t.wait_until(lambda: any(r == row and c <= col <= c + len(s) - 1 for r, c, s in t.highlighted()),
                 "the field at row %d, column %d highlighted" % (row, col))


def test_edits_two_faiths_and_writes_only_the_city_and_building_bytes(ctx):
    path, layout = make_savegame(ctx)
    before = file_bytes(path)
    assert len(written_offsets(layout)) == 136
    with Term(ctx) as t:
        open_cities(t, ctx)
        assert t.row(4)[1:].startswith("Editing - Life ")
        assert t.row(5)[1:].startswith("City Name - Lifehold ")
        assert t.row(10)[19:24] == "Level" and t.row(10)[32:40] == "Training" and t.row(10)[65:74] == "Followers"
        assert t.row(15)[4:8] == "City" and t.row(16)[51:61] == "Magistrate"
        field_at(t, 12, 24)

        t.keys("Up")  # Barracks -> City level
        field_at(t, 15, 24)
        t.type("3")
        t.keys("PageDown")
        t.wait_for("Editing - Death", row=4)
        t.wait_for("City Name - Deathmoor", row=5)
        field_at(t, 15, 24)
        t.keys("Down", "Down")  # City -> Barracks -> Thieves Gulid
        field_at(t, 13, 24)
        t.type("3")
        t.keys("PageUp")
        t.wait_for("Editing - Life", row=4)
        # A console under wine paints the rows one after another.
        t.wait_until(lambda: t.row(15)[23] == "3", "the edited Life city level kept on row 15")
        t.keys("Enter")
        t.wait_for("Are you sure you want to save changes? (Y/N)", row=22)
        assert file_bytes(path) == before, "written before the answer"
        t.keys("Y")
        back_in_menu(t, "Edit Cities")

    after = file_bytes(path)
    assert_only_changed(before, after, written_offsets(layout))
    # Leaving Death's City level (2) clamped its 25 unassigned followers to 16.
    expected = {city(layout, 1, "level"): 3, building(layout, 2, 2, "level"): 3, building(layout, 2, 3, "level"): 3,
                city(layout, 2, "follower0"): 16}
    changed = {o: after[o] for o in range(len(after)) if after[o] != before[o]}
    assert changed == expected, changed


def test_escape_and_no_leave_the_file_untouched(ctx):
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    with Term(ctx) as t:
        open_cities(t, ctx)
        t.type("0")
        t.keys("Escape")
        t.wait_highlighted("Edit Cities")
        t.keys("Enter")
        t.wait_for("Use <PgUp> and <PgDn> to select faith.", row=22)
        t.keys("Right")
        field_at(t, 12, 36)
        t.type("5")
        t.keys("Enter")
        t.wait_for("Are you sure you want to save changes? (Y/N)", row=22)
        t.keys("n")
        t.wait_highlighted("Edit Cities")
    assert file_bytes(path) == before

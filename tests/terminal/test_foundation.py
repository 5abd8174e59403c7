"""The first road through the real program: chooser, structure check, main menu,
Show Map, and a clean exit that gives the terminal back."""

import os
import signal

from harness import (WINE_C_LOCALE_INPUT_SKIP, Skipped, Term, assert_only_changed, file_bytes, leave_program,
                     make_broken_savegame, make_savegame, menu_labels, menu_place, open_from_chooser,
                     run_as_foreground_job, save_folder, shown_path, wait_for_menu)

MAP_CELLS = 16384
LOOK_AGAIN = "Press <Enter> to look again or <ESC> to exit."


def three_saves_and_a_broken_one(ctx):
    paths = {}
    for variant, name in ((3, "GAME2.SAV"), (2, "GAME1.SAV"), (4, "GAME3.SAV")):
        paths[name] = make_savegame(ctx, variant=variant, name=name)
    make_broken_savegame(ctx, "BROKEN.SAV")
    return paths


def assert_restored(term, status):
    assert term.wait_exit() == status, "exit status"
    term.wait_for("EXITED %d" % status)
    screen = term.screen_text()
    assert "╔" not in screen and "Use up" not in screen, "the program's screen is still showing"
    flags = term.stty_after_exit().split()
    for flag in ("icanon", "echo", "icrnl", "opost"):
        assert flag in flags and "-" + flag not in flags, "%s not restored: %s" % (flag, " ".join(flags))


def test_chooser_lists_sorted_names_and_moves_the_highlight(ctx):
    three_saves_and_a_broken_one(ctx)
    names = ["BROKEN.SAV", "GAME1.SAV", "GAME2.SAV", "GAME3.SAV"]
    with Term(ctx) as t:
        t.wait_for("Press <Enter> to select or <ESC> to exit.", row=23)
        assert t.row(22).rstrip() == "Use up, down, right, or left arrows to hilite file."
        for i, name in enumerate(names):
            assert t.row(2 + i)[4:].rstrip().startswith(name), "row %d: %r" % (2 + i, t.row(2 + i))
        assert t.row(1)[0] == "╔" and t.row(21)[79] == "╝"
        assert t.wait_highlighted("BROKEN.SAV") == (2, 5)
        for key, expected in [("Down", "GAME1.SAV"), ("Down", "GAME2.SAV"), ("Up", "GAME1.SAV"),
                              ("Up", "BROKEN.SAV"), ("Up", "GAME3.SAV"), ("Down", "BROKEN.SAV"),
                              ("Right", "GAME3.SAV"), ("Left", "BROKEN.SAV"), ("x", "BROKEN.SAV"),
                              ("F5", "BROKEN.SAV"), ("Down", "GAME1.SAV")]:
            t.keys(key)
            t.wait_highlighted(expected)
        t.keys("Escape")
        assert_restored(t, 0)


def test_broken_file_reports_and_returns_to_the_chooser(ctx):
    three_saves_and_a_broken_one(ctx)
    with Term(ctx) as t:
        t.wait_highlighted("BROKEN.SAV")
        t.keys("Enter")
        t.wait_for("File does not have correct structure.", row=22)
        t.wait_for("Press any key to continue", row=23)
        t.keys("Space")
        t.wait_for("Use up, down, right, or left arrows to hilite file.", row=22)
        assert t.wait_highlighted("BROKEN.SAV") == (2, 5)
        open_from_chooser(t, ctx, "GAME1.SAV", ["BROKEN.SAV", "GAME1.SAV"])


def test_main_menu_entries_and_wrapping_highlight(ctx):
    three_saves_and_a_broken_one(ctx)
    with Term(ctx) as t:
        open_from_chooser(t, ctx, "GAME2.SAV", ["BROKEN.SAV", "GAME1.SAV", "GAME2.SAV", "GAME3.SAV"])
        wait_for_menu(t)
        for i, entry in enumerate(menu_labels(ctx)):
            row = t.row(5 + i)
            assert row[29:].rstrip().startswith(entry) and row[28] == " ", "row %d: %r" % (5 + i, row)
        assert t.wait_highlighted("Show Map") == menu_place(ctx, "Show Map")
        for key, expected in [("Up", "Exit"), ("Down", "Show Map"), ("Down", "Edit Cities"),
                              ("Left", "Edit Cities"), ("PageDown", "Edit Cities"), ("Up", "Show Map")]:
            t.keys(key)
            t.wait_highlighted(expected)
        # Esc goes back to the chooser, its highlight on the file that was open.
        t.keys("Escape")
        t.wait_for("Press <Enter> to select or <ESC> to exit.", row=23)
        t.wait_highlighted("GAME2.SAV")


def test_show_map_writes_only_the_map_cells_after_yes(ctx):
    names = ["GAME1.SAV", "GAME2.SAV", "GAME3.SAV"]
    saves = {}
    for variant, name in zip((2, 3, 4), names):
        saves[name] = make_savegame(ctx, variant=variant, name=name)
    with Term(ctx) as t:
        for name in names:
            path, layout = saves[name]
            cells = range(layout["spr"] - 65536, layout["spr"], 4)
            open_from_chooser(t, ctx, name, names)
            before = file_bytes(path)

            t.wait_highlighted("Show Map")
            t.keys("Enter")
            t.wait_for("Do you want to make the map visible? (Y/N)", row=22)
            # Enter, Esc and x answer nothing; nor does the one key Alt-x that
            # Esc and x make when they arrive together.
            t.keys("Enter", "Escape", "x")
            t.keys("n")
            t.wait_gone("Do you want to make the map visible?")
            t.wait_highlighted("Show Map")
            assert file_bytes(path) == before, "%s changed after answering n" % name

            t.keys("Enter")
            t.wait_for("Do you want to make the map visible? (Y/N)", row=22)
            t.keys("Y")
            t.wait_for("Map is now visible.", row=22)
            t.wait_for("Press any key to continue", row=23)
            after = file_bytes(path)
            assert_only_changed(before, after, cells)
            not_revealed = [hex(o) for o in cells if after[o] != 255]
            assert not not_revealed, "%s: cells not 255: %s" % (name, not_revealed[:10])
            assert len(cells) == MAP_CELLS

            t.keys("Space")
            t.wait_highlighted("Show Map")
            t.keys("Escape")
            t.wait_highlighted(name)


def test_exit_entry_ends_the_program_and_restores_the_terminal(ctx):
    make_savegame(ctx)
    with Term(ctx) as t:
        t.wait_highlighted("GAME1.SAV")
        t.keys("Enter")
        t.wait_highlighted("Show Map")
        t.keys("Up")
        t.wait_highlighted("Exit")
        t.keys("Enter")
        assert_restored(t, 0)


def test_ctrl_s_is_a_key_not_a_frozen_screen(ctx):
    # With the terminal's flow control on, Ctrl-S would stop all output until
    # Ctrl-Q. It is an ordinary key instead, and in the menu every ordinary key
    # but Enter and Esc ends the program.
    make_savegame(ctx)
    with Term(ctx) as t:
        t.wait_highlighted("GAME1.SAV")
        t.keys("Enter")
        t.wait_highlighted("Show Map")
        t.keys("C-s")
        assert_restored(t, 0)


def test_quit_signal_restores_the_terminal(ctx):
    make_savegame(ctx)
    with Term(ctx) as t:
        t.wait_highlighted("GAME1.SAV")
        t.keys("Enter")
        t.wait_highlighted("Show Map")
        t.signal(signal.SIGTERM)
        assert_restored(t, 128 + signal.SIGTERM)


def test_too_small_terminal_asks_for_room_redraws_and_can_be_left(ctx):
    make_savegame(ctx)
    run_as_foreground_job(ctx)
    with Term(ctx) as t:
        t.wait_highlighted("GAME1.SAV")
        for width, height in ((60, 20), (79, 25), (80, 23)):
            t.resize(width, height)
            t.wait_for("The terminal is %dx%d; faithedit needs 80x24." % (width, height), row=1)
            t.wait_for("Press Ctrl-C to quit.", row=2)
            t.keys("Enter")  # ignored while the screen is too small
        # 24 rows show every screen whole, and keys work again.
        t.resize(80, 24)
        t.wait_for("Use up, down, right, or left arrows to hilite file.", row=22)
        assert t.wait_highlighted("GAME1.SAV") == (2, 5)
        t.resize(80, 25)
        t.wait_for("Use up, down, right, or left arrows to hilite file.", row=22)
        assert t.wait_highlighted("GAME1.SAV") == (2, 5)
        # The way out it names works while the terminal is still too small.
        t.resize(70, 25)
        t.wait_for("Press Ctrl-C to quit.", row=2)
        t.keys("C-c")
        t.resize(80, 25)
        assert_restored(t, 128 + signal.SIGINT)


def test_a_terminal_too_small_from_the_start_asks_for_room_and_ctrl_c_leaves(ctx):
    # Without a resize, so that it holds for the Windows console under wine
    # as well, which tells the program of no resize.
    make_savegame(ctx)
    run_as_foreground_job(ctx)
    with Term(ctx, width=70, height=20) as t:
        t.wait_for("The terminal is 70x20; faithedit needs 80x24.", row=1)
        t.wait_for("Press Ctrl-C to quit.", row=2)
        t.keys("Enter")  # ignored while the screen is too small
        t.keys("C-c")
        assert_restored(t, 128 + signal.SIGINT)


# Shift-Tab and the euro sign: a key the console never had, and a character
# with no code page 437 byte. Under the C locale the sign is three bytes that
# are no character at all.
KEYS_THE_CONSOLE_NEVER_HAD = [("keys", "BTab"), ("type", "€")]
LOCALES = ["C.UTF-8", "C"]


def press(term, how, what):
    if term.ctx.under_wine and term.locale == "C" and not what.isascii():
        raise Skipped(WINE_C_LOCALE_INPUT_SKIP)
    term.keys(what) if how == "keys" else term.type(what)


def no_save_folder(ctx):
    """What the program says in a game folder with no SAVEGAME."""
    return "There is no SAVEGAME folder in %s." % shown_path(ctx, ctx.workdir)


def look_again_from_the_menu_of_no_file(term):
    """Edit New File, from the menu of no file with "Show Map" highlighted."""
    term.wait_highlighted("Show Map")
    term.keys(*["Down"] * menu_labels(term.ctx).index("Edit New File"))
    term.wait_highlighted("Edit New File")
    term.keys("Enter")


def test_press_any_key_continues_on_keys_the_console_never_had(ctx):
    for locale in LOCALES:
        with Term(ctx, locale=locale) as t:
            for how, what in KEYS_THE_CONSOLE_NEVER_HAD:
                t.wait_for(no_save_folder(ctx), row=22)
                t.wait_for("Press any key to continue", row=23)
                press(t, how, what)
                wait_for_menu(t)
                look_again_from_the_menu_of_no_file(t)
            t.wait_for("Press any key to continue", row=23)
            t.keys("Space")
            t.wait_highlighted("Show Map")
            t.keys("Up")
            t.wait_highlighted("Exit")
            t.keys("Enter")
            assert t.wait_exit() == 0


def test_keys_the_console_never_had_do_nothing_elsewhere(ctx):
    # Each is followed by a key whose effect is awaited: had it done anything,
    # that key would find another screen.
    make_savegame(ctx, name="GAME1.SAV")
    make_savegame(ctx, name="GAME2.SAV")
    for locale in LOCALES:
        with Term(ctx, locale=locale) as t:
            t.wait_highlighted("GAME1.SAV")
            chooser = t.screen_text()
            for how, what in KEYS_THE_CONSOLE_NEVER_HAD:
                press(t, how, what)
                t.keys("Down")
                t.wait_highlighted("GAME2.SAV")
                t.keys("Up")
                t.wait_highlighted("GAME1.SAV")
                assert t.screen_text() == chooser
            open_from_chooser(t, ctx, "GAME1.SAV", ["GAME1.SAV", "GAME2.SAV"])
            t.wait_highlighted("Show Map")
            menu = t.screen_text()
            for how, what in KEYS_THE_CONSOLE_NEVER_HAD:
                press(t, how, what)
                t.keys("Down")
                t.wait_highlighted("Edit Cities")
                t.keys("Up")
                t.wait_highlighted("Show Map")
                assert t.screen_text() == menu
            t.keys(*["Down"] * menu_labels(ctx).index("Edit Unit"))
            t.wait_highlighted("Edit Unit")
            t.keys("Enter")
            t.wait_for("Enter character name", row=22)
            t.type("B")
            t.keys("BTab")
            t.type("o€b")
            t.wait_for("Bob", row=22)


def test_without_save_folder_the_reason_and_then_the_menu_of_no_file(ctx):
    with Term(ctx) as t:
        t.wait_for(no_save_folder(ctx), row=22)
        assert t.row(22).startswith("    " + no_save_folder(ctx))
        t.wait_for("Press any key to continue", row=23)
        assert t.row(23).startswith("    Press any key to continue")
        t.keys("Space")
        wait_for_menu(t)
        assert t.row(2)[1:79].rstrip() == "Editing", t.row(2)
        assert t.wait_highlighted("Show Map") == menu_place(ctx, "Show Map")
        # An editor has no file to work on.
        t.keys("Enter")
        t.wait_for("No save file is open.", row=22)
        t.keys("Space")
        # Made while the program waits; Edit New File finds it.
        make_savegame(ctx)
        look_again_from_the_menu_of_no_file(t)
        open_from_chooser(t, ctx)
        assert leave_program(t) == 0


def test_esc_from_the_menu_of_no_file_leads_to_a_chooser_that_looks_again(ctx):
    # The chooser has no file to offer: why, and Enter looks again.
    with Term(ctx) as t:
        t.wait_for(no_save_folder(ctx), row=22)
        t.keys("Space")
        t.wait_highlighted("Show Map")
        t.keys("Escape")
        t.wait_for(LOOK_AGAIN, row=23)
        assert t.row(22).rstrip() == no_save_folder(ctx)
        assert "Editing" not in t.screen_text() and t.highlighted() == []
        for key in ("Down", "x", "Space", "B"):
            t.keys(key)
        make_savegame(ctx)
        t.keys("Enter")
        open_from_chooser(t, ctx)
        assert leave_program(t) == 0


def test_names_in_their_own_letters(ctx):
    # UTF-8 names, as a Linux desktop makes them: in code page 437 where it
    # has the letter, "?" where it has none.
    # Named here rather than by the generator, whose Windows build takes its
    # arguments in the ANSI code page.
    for ascii_name, name in (("A.SAV", "Spielstand für Jörg.SAV"), ("B.SAV", "Сейв €.SAV")):
        path, _ = make_savegame(ctx, name=ascii_name)
        os.rename(path, os.path.join(os.path.dirname(path), name))
    with Term(ctx) as t:
        t.wait_for("Press <Enter> to select or <ESC> to exit.", row=23)
        assert t.row(2)[4:79].rstrip() == "Spielstand für Jörg.SAV", t.row(2)
        assert t.row(3)[4:79].rstrip() == "???? ?.SAV", t.row(3)
        open_from_chooser(t, ctx, "Spielstand für Jörg.SAV", ["Spielstand für Jörg.SAV", "???? ?.SAV"])
        assert leave_program(t, "Spielstand für Jörg.SAV") == 0


def test_more_than_36_saves_are_reached_by_page(ctx):
    folder = os.path.dirname(make_savegame(ctx, name="S50.SAV")[0])
    for i in range(1, 50):
        with open(os.path.join(folder, "S%02d.SAV" % i), "wb") as f:
            f.write(b"not a save")
    with Term(ctx) as t:
        t.wait_highlighted("S01.SAV")
        assert t.row(20)[4:79].rstrip() == "Files 1-36 of 50. Press <PgDn> or <PgUp> to turn the page."
        assert t.row(19)[45:79].rstrip() == "S36.SAV"
        t.keys("PageDown")
        t.wait_for("Files 37-50 of 50.", row=20)
        t.wait_highlighted("S37.SAV")
        assert t.row(15)[4:79].rstrip() == "S50.SAV" and t.row(16)[4:79].strip() == ""
        assert t.row(2)[45:79].strip() == "", "no name of the first page stays"
        # Up wraps within the page.
        t.keys("Up")
        t.wait_highlighted("S50.SAV")
        t.keys("Enter")
        t.wait_for("Editing " + save_folder(ctx) + "S50.SAV", row=2)
        t.keys("Escape")
        t.wait_highlighted("S50.SAV")
        t.wait_for("Files 37-50 of 50.", row=20)
        t.keys("PageUp")
        t.wait_highlighted("S14.SAV")
        t.keys("Escape")
        assert t.wait_exit() == 0

"""Terminal types that describe few of the keys a terminal sends, or that
cannot draw a screen at all: the keys still arrive whole, one key each, and
a type that cannot place the cursor or clear the screen is refused before
anything is drawn."""

import os
import shutil
import subprocess

from harness import (Skipped, Term, back_in_menu, choose_menu_entry, leave_program, make_savegame, open_from_chooser,
                     run_faithedit_through, wait_for_menu)
from test_command_line import run_on_a_terminal

WINE_SKIP = "under wine the console host, not the program, reads the terminal type and decodes the terminal's bytes"

# vt100 lists only the arrows and F1 to F4 (in their SS3 form), linux no SS3
# form at all and F1 to F5 in its own, rxvt its own Home and End.
TYPES = ["vt100", "linux", "rxvt"]

# Keys as tmux sends them, in xterm's forms, whatever the type says.
TMUX_KEYS = ["F5", "F12", "C-Up", "S-Down", "M-Left", "C-PageDown", "S-F3", "Home", "End", "IC", "DC"]
# Other terminals' forms, and sequences that are no key: bracketed paste's
# start, a cursor report, and Esc before a sequence (Alt as rxvt sends it).
OTHER_SEQUENCES = ["\x1b[[A", "\x1b[7~", "\x1bOa", "\x1b[2$", "\x1b[5^", "\x1b\x1b[A", "\x1b[200~", "\x1b[12;40R"]
# The first of them is the Linux console's F1, which shows the screen's keys
# until the next key.
LINUX_F1 = OTHER_SEQUENCES[0]


def under_type(ctx, program, term_type, terminfo=None):
    """Makes the pane run the original program under TERM=term_type."""
    if ctx.under_wine:
        raise Skipped(WINE_SKIP)
    ctx.faithedit = program
    variables = ["TERM=" + term_type] + (["TERMINFO=" + terminfo] if terminfo else [])
    run_faithedit_through(ctx, ["env", *variables])


def test_pgdn_changes_the_faith_in_edit_cities_under_every_type(ctx):
    make_savegame(ctx)
    program = ctx.faithedit
    for term_type in TYPES:
        under_type(ctx, program, term_type)
        with Term(ctx) as t:
            open_from_chooser(t, ctx)
            choose_menu_entry(t, "Edit Cities")
            t.wait_for("Editing - Life", row=4)
            t.keys("PageDown")
            t.wait_for("Editing - Death", row=4)
            t.keys("PageDown")
            t.wait_for("Editing - Order", row=4)
            t.keys("PageUp")
            t.wait_for("Editing - Death", row=4)
            t.keys("Escape")
            back_in_menu(t, "Edit Cities")
            t.keys("Up")
            t.wait_highlighted("Show Map")
            assert leave_program(t) == 0, term_type


def press(t, key):
    """Sends a key of TMUX_KEYS or a sequence of OTHER_SEQUENCES; after F1,
    sees the keys shown and a key bring the screen back."""
    t.keys(key) if key in TMUX_KEYS else t.type(key)
    if key == LINUX_F1:
        t.wait_for("Press any key to go back.", row=22)
        t.keys("Space")


def test_keys_the_type_does_not_list_are_one_ignored_key_each(ctx):
    # In the main menu every character but Enter ends the program and Esc goes
    # back to the chooser, so a byte of a sequence taken for a key of its own
    # would leave the menu: the Down after each key finds the menu still up.
    make_savegame(ctx)
    make_savegame(ctx, name="GAME2.SAV")
    program = ctx.faithedit
    for term_type in TYPES:
        under_type(ctx, program, term_type)
        with Term(ctx) as t:
            t.wait_highlighted("GAME1.SAV")
            for key in TMUX_KEYS[:4] + OTHER_SEQUENCES[:3]:
                press(t, key)
                t.keys("Down")
                t.wait_highlighted("GAME2.SAV")
                t.keys("Up")
                t.wait_highlighted("GAME1.SAV")
            open_from_chooser(t, ctx, "GAME1.SAV", ["GAME1.SAV", "GAME2.SAV"])
            menu = t.screen_text()
            for key in TMUX_KEYS + OTHER_SEQUENCES:
                press(t, key)
                t.keys("Down")
                t.wait_highlighted("Edit Cities")
                t.keys("Up")
                t.wait_highlighted("Show Map")
                assert t.screen_text() == menu, "%s under %s" % (ascii(key), term_type)
            wait_for_menu(t)
            assert leave_program(t) == 0, term_type
            t.wait_for("EXITED 0")


def types_that_cannot_draw(ctx):
    """(type, terminfo folder or None): dumb, and vt100 without cursor
    addressing or without clear, compiled into a terminfo folder of the
    test's own."""
    if shutil.which("tic") is None:
        raise Skipped("tic is not installed (Debian package ncurses-bin)")
    folder = os.path.join(ctx.tmpdir, "terminfo")
    types = [("dumb", None)]
    for capability in ("cup", "clear"):
        name = "vt100-without-" + capability
        source = os.path.join(ctx.tmpdir, name + ".ti")
        with open(source, "w") as f:
            f.write("%s|vt100 without %s,\n\t%s@, use=vt100,\n" % (name, capability, capability))
        subprocess.run(["tic", "-o", folder, source], check=True, capture_output=True)
        types.append((name, folder))
    return types


def refusal(term_type):
    return ('faithedit cannot use the terminal type "%s": it cannot place the cursor or clear the screen.'
            % term_type)


def test_a_type_that_cannot_draw_is_refused_before_anything_is_sent(ctx):
    if ctx.under_wine:
        raise Skipped(WINE_SKIP)
    make_savegame(ctx)
    for term_type, terminfo in types_that_cannot_draw(ctx):
        environment = {"TERM": term_type}
        if terminfo:
            environment["TERMINFO"] = terminfo
        status, out, err = run_on_a_terminal(ctx, [], environment)
        assert status == 1, "%s: status %d" % (term_type, status)
        assert out == "", "%s: sent to the terminal: %r" % (term_type, out)
        assert err.startswith(refusal(term_type)), "%s: %r" % (term_type, err)


def test_a_type_that_cannot_draw_leaves_the_terminal_as_it_was(ctx):
    make_savegame(ctx)
    program = ctx.faithedit
    for term_type, terminfo in types_that_cannot_draw(ctx):
        under_type(ctx, program, term_type, terminfo)
        with Term(ctx) as t:
            assert t.wait_exit() == 1, term_type
            t.wait_for("EXITED 1")
            lines = [line for line in t.screen() if line]
            assert lines[0].startswith(refusal(term_type)[:60]), lines
            assert lines[-1] == "EXITED 1", lines
            flags = t.stty_after_exit().split()
            for flag in ("icanon", "echo", "icrnl", "opost"):
                assert flag in flags and "-" + flag not in flags, "%s: %s not restored" % (term_type, flag)

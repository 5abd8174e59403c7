#!/usr/bin/env python3
"""What a key costs in the real program.

The bytes sent to the terminal for each key on every screen that takes keys
in place, at 80x24 and 80x25, run in tmux as the terminal tests run it (the
pane's TERM is tmux's "screen"): counted from the key to the moment nothing
more comes.

The time from Esc in the main menu to the chooser's screen under TERM=vt100
and TERM=xterm, beside vim's from Esc in insert mode to its first output, both
waiting 25 ms for the bytes that would make the Esc part of a key's sequence
(faithedit's ESCDELAY, vim's ttimeoutlen); each runs on a pseudo-terminal of
its own that nobody draws. Without vim that part says so and is left out.

Usage: bench/terminal_keys.py --faithedit BUILD/faithedit --savegen BUILD/faithedit-savegen
"""

import argparse
import datetime
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "terminal"))
sys.dont_write_bytecode = True

import harness  # noqa: E402
from pty_session import Session, environment  # noqa: E402

NAMES = ["GAME1.SAV", "GAME2.SAV", "GAME3.SAV"]
ROUNDS = 21
ESC_DELAY_MS = 25
CHARACTER = "Bobby"
CITIES_PROMPT = "Use <PgUp> and <PgDn> to select faith."
RESOURCES_PROMPT = "Use up or down arrows to select field."
NAME_PROMPT = "Enter character name"
NAME_LIST_PROMPT = "Use up and down arrows to select, <Enter> to take the name, <ESC> to go back."
SAVE_QUESTION = "Do you want to save changes? (Y/N)"
LIST_PROMPT = "Press <Enter> to select or <ESC> to exit."
BACKUPS_PROMPT = "Use the arrows to hilite a backup of GAME1.SAV, newest first."
DIFFERENCES_PROMPT = "Press <ESC> to go back."
CHOOSER_LINE = "to restore a backup of the highlighted file."


def context(args, name):
    """The context and where the generator put the fields of the first save."""
    ctx = harness.Context(name, args.faithedit, args.savegen, tempfile.mkdtemp(prefix="fe-bench-"))
    first = [harness.make_savegame(ctx, name=save) for save in NAMES][0]
    return ctx, first


def change_every_level(path, layout):
    """Another value in every city's and building's level of the save, so that
    a copy of it differs in more lines than a page of differences holds."""
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        for key in [k for k in layout if k.endswith("_level") and k.startswith(("city", "building"))]:
            data[layout[key]] ^= 1
        f.seek(0)
        f.write(data)


def settled(sent):
    """The bytes sent once nothing more has come for a while."""
    size = -1
    while size != len(sent()):
        size = len(sent())
        time.sleep(0.2)
    return size


# What each measured key is: a tmux key name or ("type", text), and what shows
# once it has acted: ("highlighted", text), (row, text), or None for a key
# whose effect is only waited out.
def highlighted(text):
    return ("highlighted", text)


def press(t, key):
    t.type(key[1]) if isinstance(key, tuple) else t.keys(key)


def wait_shown(t, shown):
    if shown is None:
        return
    if shown[0] == "highlighted":
        t.wait_highlighted(shown[1])
    else:
        t.wait_for(shown[1], row=shown[0])


def bytes_per_key(t, steps):
    sent = t.record_output()
    start = settled(sent)
    counts = []
    for key, shown in steps:
        press(t, key)
        wait_shown(t, shown)
        end = settled(sent)
        counts.append(end - start)
        start = end
    return counts


def go(t, keys, shown):
    """Keys that lead to the next screen, not measured."""
    for key in keys:
        press(t, key)
    wait_shown(t, shown)


def choose(t, ctx, entry):
    """From the main menu, its highlight anywhere, to entry's screen."""
    labels = harness.menu_labels(ctx)
    t.wait_for(harness.MENU_PROMPT, row=22)
    on = [text for _, _, text in t.highlighted()]
    steps = labels.index(entry) - labels.index(on[0])
    t.keys(*["Down" if steps > 0 else "Up"] * abs(steps))
    t.wait_highlighted(entry)
    t.keys("Enter")


def change_resources(t, ctx, value):
    """From the main menu: Ale set and saved, which makes a copy at the first
    change of a visit."""
    choose(t, ctx, "Edit Resources")
    go(t, [("type", value), "Enter"], (22, SAVE_QUESTION))
    go(t, ["y"], highlighted("Edit Resources"))


def every_screen(t, ctx, first):
    """(screen, bytes of each key) for every screen that takes keys in place,
    along one road through the program."""
    labels = harness.menu_labels(ctx)
    found = []
    t.wait_highlighted(NAMES[0])
    found.append(("chooser", bytes_per_key(t, [("Down", highlighted(NAMES[1])), ("Down", highlighted(NAMES[2])),
                                                ("Up", highlighted(NAMES[1])), ("Up", highlighted(NAMES[0]))])))
    go(t, ["Enter"], (22, harness.MENU_PROMPT))
    t.wait_highlighted(labels[0])
    found.append(("main menu", bytes_per_key(t, [("Down", highlighted(labels[1])), ("Down", highlighted(labels[2])),
                                                  ("Up", highlighted(labels[1])), ("Up", highlighted(labels[0]))])))
    found.append(("main menu's keys", bytes_per_key(t, [("F1", (2, "Main menu:")), ("Space", highlighted(labels[0]))])))
    choose(t, ctx, "Edit Cities")
    t.wait_for(CITIES_PROMPT, row=22)
    found.append(("Edit Cities", bytes_per_key(t, [("Up", None), ("Down", None), ("Right", None), ("Left", None),
                                                    (("type", "3"), None), ("PageDown", (4, "Editing - Death")),
                                                    ("PageUp", (4, "Editing - Life"))])))
    go(t, ["Escape"], highlighted("Edit Cities"))
    choose(t, ctx, "Edit Resources")
    t.wait_for(RESOURCES_PROMPT, row=22)
    found.append(("Edit Resources", bytes_per_key(t, [("Down", None), ("Down", None), ("Up", None), ("Up", None),
                                                       (("type", "5"), None)])))
    go(t, ["Enter"], (22, SAVE_QUESTION))
    go(t, ["y"], highlighted("Edit Resources"))
    choose(t, ctx, "Edit Unit")
    t.wait_for(NAME_PROMPT, row=22)
    found.append(("character name", bytes_per_key(t, [(("type", c), None) for c in CHARACTER])))
    go(t, ["Down"], (23, NAME_LIST_PROMPT))
    found.append(("name list", bytes_per_key(t, [("Down", highlighted("Bobby")), ("Down", highlighted("Korven")),
                                                  ("Up", highlighted("Bobby")), ("Up", highlighted("Aldric")),
                                                  (("type", "m"), highlighted("Mira Stone")),
                                                  ("BSpace", highlighted("Mira Stone"))])))
    go(t, ["Escape"], (22, NAME_PROMPT))
    go(t, ["Enter"], (23, "Press <Enter> to save or <ESC> to exit."))
    found.append(("Edit Unit", bytes_per_key(t, [("Up", None), ("Down", None), ("Right", None), ("Down", None),
                                                  ("Right", None), (("type", "7"), None), ("Left", None)])))
    go(t, ["Escape"], highlighted("Edit Unit"))
    choose(t, ctx, "Edit Artifacts")
    go(t, [], (22, NAME_PROMPT))
    go(t, [("type", CHARACTER), "Enter"], (23, LIST_PROMPT))
    found.append(("Edit Artifacts", bytes_per_key(t, [("Down", None), ("Down", None), ("Up", None), ("Up", None),
                                                       ("Right", None), ("Left", None)])))
    go(t, ["Escape"], highlighted("Edit Artifacts"))
    # A second visit makes a second copy, for the backups screen to move in.
    go(t, ["Escape"], highlighted(NAMES[0]))
    go(t, ["Enter"], (22, harness.MENU_PROMPT))
    change_resources(t, ctx, "6")
    go(t, ["Escape"], highlighted(NAMES[0]))
    change_every_level(*first)
    go(t, ["b"], (22, BACKUPS_PROMPT))
    found.append(("backups", bytes_per_key(t, [("Down", None), ("Up", None)])))
    go(t, ["d"], (23, DIFFERENCES_PROMPT))
    found.append(("differences", bytes_per_key(t, [("Down", None), ("PageDown", None), ("Up", None),
                                                    ("PageUp", None)])))
    go(t, ["Escape"], (22, BACKUPS_PROMPT))
    go(t, ["Escape"], highlighted(NAMES[0]))
    t.keys("Escape")
    t.wait_exit()
    return found


def measure_bytes(args):
    for rows in (24, 25):
        ctx, first = context(args, "bytes%d" % rows)
        with harness.Term(ctx, height=rows) as t:
            for screen, counts in every_screen(t, ctx, first):
                print("80x%d: bytes per key: %s %s" % (rows, screen, counts), flush=True)
        shutil.rmtree(ctx.tmpdir)


def esc_times(session, arrive, leave):
    """ROUNDS times: arrive() readies the Esc, leave() waits for what it
    shows; the milliseconds from Esc to that."""
    times = []
    for _ in range(ROUNDS):
        arrive()
        session.settle()
        pressed = session.send(b"\x1b")
        times.append((leave() - pressed) * 1000)
    return times


def faithedit_esc(args, folder, term_type):
    """Esc in the main menu to the chooser's screen."""
    env = environment(term_type, ESCDELAY=str(ESC_DELAY_MS))
    with Session([args.faithedit], env, folder) as s:
        s.wait_for(CHOOSER_LINE.encode())

        def to_menu():
            s.settle()
            s.send(b"\r")
            s.wait_for(b"press <enter>.")

        return esc_times(s, to_menu, lambda: s.wait_for(CHOOSER_LINE.encode()))


def vim_esc(term_type):
    """Esc in insert mode to vim's first output, the mode line cleared."""
    command = ["vim", "-u", "NONE", "-i", "NONE", "-N", "-n", "--cmd",
               "set ttimeout ttimeoutlen=%d showmode" % ESC_DELAY_MS]
    with Session(command, environment(term_type), tempfile.gettempdir()) as s:
        s.wait_for(b"~")

        def to_insert():
            s.settle()
            s.send(b"i")
            s.wait_for(b"-- INSERT --")

        times = esc_times(s, to_insert, s.wait_for_output)
        s.send(b":qa!\r")
        return times


def summary(times):
    return "median %.1f ms, min %.1f, max %.1f over %d" % (statistics.median(times), min(times), max(times),
                                                            len(times))


def measure_esc(args):
    ctx, _ = context(args, "esc")
    have_vim = shutil.which("vim") is not None
    if not have_vim:
        print("vim's Esc left out: vim is not installed (Debian package vim)")
    for term_type in ("vt100", "xterm"):
        ours = faithedit_esc(args, ctx.workdir, term_type)
        print("TERM=%s: Esc to the chooser: %s" % (term_type, summary(ours)), flush=True)
        if have_vim:
            theirs = vim_esc(term_type)
            print("TERM=%s: vim's Esc: %s; faithedit %.2fx vim"
                  % (term_type, summary(theirs), statistics.median(ours) / statistics.median(theirs)), flush=True)
    shutil.rmtree(ctx.tmpdir)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--faithedit", required=True)
    parser.add_argument("--savegen", required=True)
    args = parser.parse_args()
    args.faithedit = os.path.abspath(args.faithedit)
    args.savegen = os.path.abspath(args.savegen)
    measure_bytes(args)
    measure_esc(args)


if __name__ == "__main__":
    main()

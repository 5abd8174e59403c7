#!/usr/bin/env python3
"""What a key costs in the real program, run in tmux as the terminal tests run
it: the bytes sent to the terminal per arrow key in the chooser and the main
menu at 80x24 and 80x25, the bytes per key of every other screen at 80x25,
and the time from Esc in the main menu to the chooser under TERM=vt100 and
TERM=xterm (two waits of the Esc delay for a byte that would make the Esc part
of a sequence: curses' and the backend's own).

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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "terminal"))
sys.dont_write_bytecode = True

import harness  # noqa: E402

NAMES = ["GAME1.SAV", "GAME2.SAV", "GAME3.SAV"]
ROUNDS = 10


def context(args, name):
    ctx = harness.Context(name, args.faithedit, args.savegen, tempfile.mkdtemp(prefix="fe-bench-"))
    for save in NAMES:
        harness.make_savegame(ctx, name=save)
    return ctx


def settled(sent):
    """The bytes sent once nothing more has come for a while."""
    size = -1
    while size != len(sent()):
        size = len(sent())
        time.sleep(0.2)
    return size


def bytes_per_arrow(t, items):
    """Down to the last item and back up, one key at a time."""
    sent = t.record_output()
    steps = [("Down", item) for item in items[1:]] + [("Up", item) for item in reversed(items[:-1])]
    start = settled(sent)
    counts = []
    for key, item in steps:
        t.keys(key)
        t.wait_highlighted(item)
        end = settled(sent)
        counts.append(end - start)
        start = end
    return counts


def measure_bytes(args):
    for rows in (24, 25):
        ctx = context(args, "bytes%d" % rows)
        with harness.Term(ctx, height=rows) as t:
            t.wait_highlighted(NAMES[0])
            chooser = bytes_per_arrow(t, NAMES)
            t.keys("Enter")
            t.wait_for(harness.MENU_PROMPT, row=22)
            entries = harness.menu_labels(ctx)[:3]
            t.wait_highlighted(entries[0])
            menu = bytes_per_arrow(t, entries)
            t.keys("Escape")
            t.wait_highlighted(NAMES[0])
            t.keys("Escape")
            t.wait_exit()
        shutil.rmtree(ctx.tmpdir)
        print("80x%d: bytes per arrow key: chooser %s, main menu %s" % (rows, chooser, menu))


def bytes_per_key(t, steps):
    """steps: tmux key names, or ("type", text) for a character typed."""
    sent = t.record_output()
    start = settled(sent)
    counts = []
    for step in steps:
        if isinstance(step, tuple):
            t.type(step[1])
        else:
            t.keys(step)
        end = settled(sent)
        counts.append(end - start)
        start = end
    return counts


# The generated save's second character.
CHARACTER = "Bobby"
EDITOR_KEYS = {
    "Edit Cities": ["Down", "Down", "Right", "Right", "Down", "Left", "PageDown", "PageDown", "PageUp",
                    ("type", "2")],
    "Edit Resources": ["Down", "Down", "Down", "Up", ("type", "7"), ("type", "8"), "BSpace"],
    "Edit Unit": ["Down", "Down", "Right", "Down", "Down", "Right", ("type", "1"), ("type", "2"), "Right",
                  ("type", "5"), "Right"],
    "Edit Artifacts": ["Down", "Down", "Down", "Right", "Right", "Left", "Up"],
}
COPIES = 3


def make_copies(ctx, path, layout):
    """COPIES backups of the save, each with its followers changed, so that
    the list of what restoring one changes runs over more than a page."""
    with open(path, "rb") as f:
        bytes_ = bytearray(f.read())
    folder = os.path.join(ctx.workdir, "faithedit-backups")
    os.makedirs(folder, exist_ok=True)
    for number in range(1, COPIES + 1):
        copy = bytearray(bytes_)
        for faith in range(8):
            for follower in range(1, 4):
                copy[layout["city%d_follower%d" % (faith, follower)]] ^= number
        stamp = datetime.datetime(2001, 2, 3, 4, 5, number).strftime("%Y%m%d-%H%M%S")
        with open(os.path.join(folder, "GAME1.SAV.%06d.%sZ.bak" % (number, stamp)), "wb") as f:
            f.write(copy)


def measure_screens(args):
    """Every screen but the chooser and the main menu, at 80x25."""
    ctx = harness.Context("screens", args.faithedit, args.savegen, tempfile.mkdtemp(prefix="fe-bench-"))
    path, layout = harness.make_savegame(ctx)
    make_copies(ctx, path, layout)
    results = []
    with harness.Term(ctx) as t:
        t.wait_highlighted(NAMES[0])
        t.keys("B")
        t.wait_for("Restoring undoes", row=23)
        results.append(("backups", bytes_per_key(t, ["Down", "Down", "Up", "Up"])))
        t.keys("d")
        t.wait_for("Current save", row=3)
        results.append(("differences", bytes_per_key(t, ["Down", "Down", "Down", "PageDown", "Up", "PageUp"])))
        t.keys("Escape")
        t.wait_for("Restoring undoes", row=23)
        t.keys("Escape")
        t.wait_highlighted(NAMES[0])
        t.keys("Enter")
        labels = harness.menu_labels(ctx)
        on = labels[0]
        for entry, keys in EDITOR_KEYS.items():
            t.wait_highlighted(on)
            t.keys(*["Down"] * (labels.index(entry) - labels.index(on)))
            t.wait_highlighted(entry)
            t.keys("Enter")
            on = entry
            if entry in ("Edit Unit", "Edit Artifacts"):
                t.wait_for("Enter character name", row=22)
                if entry == "Edit Unit":
                    results.append(("name prompt", bytes_per_key(t, [("type", c) for c in CHARACTER])))
                else:
                    t.type(CHARACTER)
                t.keys("Enter")
            t.wait_for("<ESC>", timeout=10)
            results.append((entry, bytes_per_key(t, keys)))
            t.keys("Escape")
            harness.back_in_menu(t, entry)
        t.keys("Escape")
        t.wait_highlighted(NAMES[0])
        t.keys("Escape")
        t.wait_exit()
    shutil.rmtree(ctx.tmpdir)
    for screen, counts in results:
        print("80x25: bytes per key: %s %s, at most %d" % (screen, counts, max(counts)))


def esc_to_chooser(args, term_type):
    ctx = context(args, "esc-" + term_type)
    harness.run_faithedit_through(ctx, ["env", "TERM=" + term_type])
    times = []
    with harness.Term(ctx) as t:
        for _ in range(ROUNDS):
            t.wait_highlighted(NAMES[0])
            t.keys("Enter")
            t.wait_for(harness.MENU_PROMPT, row=22)
            t.wait_highlighted(harness.menu_labels(ctx)[0])
            pressed = time.monotonic()
            t.keys("Escape")
            while "hilite file." not in t.row(22):
                pass
            times.append((time.monotonic() - pressed) * 1000)
        t.wait_highlighted(NAMES[0])
        t.keys("Escape")
        t.wait_exit()
    shutil.rmtree(ctx.tmpdir)
    print("TERM=%s: Esc to chooser: median %.0f ms, min %.0f ms, max %.0f ms over %d"
          % (term_type, statistics.median(times), min(times), max(times), ROUNDS))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--faithedit", required=True)
    parser.add_argument("--savegen", required=True)
    args = parser.parse_args()
    args.faithedit = os.path.abspath(args.faithedit)
    args.savegen = os.path.abspath(args.savegen)
    measure_bytes(args)
    measure_screens(args)
    for term_type in ("vt100", "xterm"):
        esc_to_chooser(args, term_type)


if __name__ == "__main__":
    main()

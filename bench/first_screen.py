#!/usr/bin/env python3
"""How long faithedit takes to its first usable screen, each beside its anchor
in the same run, on a terminal of its own (a pseudo-terminal of 80x25 that
nobody draws, so that only the program's own work is timed):

- the main menu after `faithedit FILE` on generated saves of 16 and 256 MiB,
  against `cat FILE > /dev/null` of the same file, from the page cache;
- the chooser's first paint after `faithedit` in a folder of three saves,
  against bench/minimal_curses, a curses program that writes the chooser's
  first line and ends.

Each is timed from the start of the process to the moment the screen's prompt
has come out of the terminal; the program and its anchor take turns, and the
figures are medians.

Usage: bench/first_screen.py --faithedit BUILD/faithedit --savegen BUILD/faithedit-savegen
                             --minimal-curses BUILD/minimal_curses
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True

from pty_session import Session, environment  # noqa: E402

# The end of the main menu's prompt: the part that lands on blanks, which
# curses sends as one run whatever the status row held before.
MENU_PROMPT = b"press <enter>."
CHOOSER_PROMPT = "Use up, down, right, or left arrows to hilite file."
SAVE_NAMES = ["GAME1.SAV", "GAME2.SAV", "GAME3.SAV"]
MIB = 1 << 20
# The first paint takes a few milliseconds, which the machine's other work
# moves most: it is timed more often.
PAINT_ROUNDS = 101
MENU_ROUNDS = 21


def time_to_output(command, text, env, cwd):
    """Seconds from the start of command until text has come out of its
    terminal."""
    with Session(command, env, cwd) as session:
        return session.wait_for(text) - session.started


def time_of(command):
    start = time.monotonic()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def make_save(savegen, path, size=None):
    size_args = ["--size", str(size)] if size else []
    subprocess.run([savegen, "--variant", "2", *size_args, path], check=True, capture_output=True)


def compare(name, program, anchor, rounds):
    """Runs the two in turn, rounds times each, and prints their medians."""
    program()
    anchor()  # each once first, for the page cache
    ours, theirs = [], []
    for _ in range(rounds):
        ours.append(program())
        theirs.append(anchor())
    a, b = statistics.median(ours), statistics.median(theirs)
    print("%s: %.1f ms (min %.1f, max %.1f), anchor %.1f ms (min %.1f, max %.1f): %.2fx over %d"
          % (name, a * 1000, min(ours) * 1000, max(ours) * 1000, b * 1000, min(theirs) * 1000,
             max(theirs) * 1000, a / b, rounds), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--faithedit", required=True)
    parser.add_argument("--savegen", required=True)
    parser.add_argument("--minimal-curses", required=True)
    parser.add_argument("--term", default="xterm", help="the TERM of both programs (default xterm)")
    args = parser.parse_args()
    faithedit = os.path.abspath(args.faithedit)
    env = environment(args.term)
    folder = tempfile.mkdtemp(prefix="fe-bench-first-")
    try:
        saves = os.path.join(folder, "SAVEGAME")
        os.makedirs(saves)
        for name in SAVE_NAMES:
            make_save(args.savegen, os.path.join(saves, name))
        compare("the chooser's first paint vs minimal_curses (TERM=%s)" % args.term,
                lambda: time_to_output([faithedit], CHOOSER_PROMPT.encode(), env, folder),
                lambda: time_to_output([os.path.abspath(args.minimal_curses), CHOOSER_PROMPT],
                                       CHOOSER_PROMPT.encode(), env, folder),
                PAINT_ROUNDS)
        for size in (16 * MIB, 256 * MIB):
            path = os.path.join(folder, "LARGE.SAV")
            make_save(args.savegen, path, size)
            compare("the main menu after faithedit FILE, %d MiB vs cat FILE" % (size // MIB),
                    lambda: time_to_output([faithedit, path], MENU_PROMPT, env, folder),
                    lambda: time_of(["cat", path]),
                    MENU_ROUNDS)
            os.unlink(path)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The bytes the terminal receives on the way to the main menu of a 16 MiB
save opened from the command line (`faithedit SAVEGAME/GAME1.SAV`), the scan's
progress dots included: each program given is run in tmux as the terminal
tests run it, a Windows one (a name ending in .exe) under wine, and counted
from before it starts to the moment nothing more comes once the menu shows.
Then the count of each Windows program against each native one.

Usage: bench/wine_bytes.py --savegen BUILD/faithedit-savegen PROGRAM...
e.g.   bench/wine_bytes.py --savegen build/faithedit-savegen build-windows/faithedit.exe build/faithedit
"""

import argparse
import os
import shlex
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "terminal"))
sys.dont_write_bytecode = True

import harness  # noqa: E402
from terminal_keys import settled  # noqa: E402

SIZE = 16 << 20
ROUNDS = 3
NAME = "GAME1.SAV"


def bytes_to_menu(program, savegen):
    """One run: the bytes sent from the program's start to its main menu."""
    tmpdir = tempfile.mkdtemp(prefix="fe-bench-")
    try:
        under_wine = program.endswith(".exe")
        if under_wine:
            program = harness.wine_wrapper(program, os.path.join(tmpdir, "wine"))
        ctx = harness.Context("wine-bytes", program, savegen, tmpdir, under_wine)
        harness.make_savegame(ctx, name=NAME, extra_args=["--size", str(SIZE)])
        # The pane's program waits for the recording to begin, so that its
        # first bytes are counted.
        gate = os.path.join(tmpdir, "recording")
        harness.run_faithedit_through(ctx, ["sh", "-c", 'until [ -e %s ]; do sleep 0.01; done; exec "$0" "$@"'
                                            % shlex.quote(gate)])
        with harness.Term(ctx, args=["SAVEGAME/" + NAME]) as t:
            sent = t.record_output()
            open(gate, "w").close()
            t.wait_for("Editing " + harness.save_folder(ctx) + NAME, row=2, timeout=60)
            t.wait_for(harness.MENU_PROMPT, row=22)
            t.wait_highlighted("Show Map")
            count = settled(sent)
            harness.leave_program(t, NAME)
        return count
    finally:
        shutil.rmtree(tmpdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--savegen", required=True, help="a native faithedit-savegen")
    parser.add_argument("programs", nargs="+", metavar="PROGRAM")
    args = parser.parse_args()
    savegen = os.path.abspath(args.savegen)
    programs = [os.path.abspath(p) for p in args.programs]
    if any(p.endswith(".exe") for p in programs) and shutil.which("wine") is None:
        print("skipped the Windows programs: wine is not installed (Debian package wine)")
        programs = [p for p in programs if not p.endswith(".exe")]
    if shutil.which("tmux") is None:
        print("skipped: tmux is not installed; the programs run inside it (Debian package tmux)")
        return 0
    counts = {}
    for program in programs:
        runs = [bytes_to_menu(program, savegen) for _ in range(ROUNDS)]
        counts[program] = statistics.median(runs)
        print("%s: %d bytes to the main menu of a 16 MiB save (median of %d, from %d to %d)"
              % (program, counts[program], ROUNDS, min(runs), max(runs)))
    for windows in (p for p in programs if p.endswith(".exe")):
        for native in (p for p in programs if not p.endswith(".exe")):
            print("%s against %s: %.2fx" % (windows, native, counts[windows] / counts[native]))
    return 0


if __name__ == "__main__":
    sys.exit(main())

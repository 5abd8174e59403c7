#!/usr/bin/env python3
"""The native program's Show Map on one generated save, for web_page.js to
set beside the page's: from the Y that confirms it to the paint of "Map is
now visible." on a pseudo-terminal of 80x25 that nobody draws, the first change of a visit
(the copy of the whole save included), each round on a new save. Prints the
times in milliseconds, one a line.

Usage: show_map_native.py --faithedit BUILD/faithedit --savegen BUILD/faithedit-savegen --size BYTES --rounds N
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
from pty_session import Session, environment  # noqa: E402

QUESTION = b"Do you want to make the map visible? (Y/N)"
MENU = b"Use up or down arrow to make selection and press <enter>."


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--faithedit", required=True)
    parser.add_argument("--savegen", required=True)
    parser.add_argument("--size", type=int, required=True)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    for _ in range(args.rounds):
        folder = tempfile.mkdtemp(prefix="fe-bench-map-")
        try:
            os.makedirs(os.path.join(folder, "SAVEGAME"))
            save = os.path.join(folder, "SAVEGAME", "GAME1.SAV")
            subprocess.run([args.savegen, "--variant", "2", "--size", str(args.size), save], check=True,
                           capture_output=True)
            with Session([os.path.abspath(args.faithedit), save], environment("xterm"), folder) as session:
                session.wait_for(MENU)
                session.settle()
                session.send(b"\r")
                session.wait_for(QUESTION)
                session.settle()
                pressed = session.send(b"Y")
                # Curses sends only what changed of the line, so the message's
                # own start may not come; the line below it comes with it.
                shown = session.wait_for(b"Press any key to continue")
                print("%.1f" % ((shown - pressed) * 1000), flush=True)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

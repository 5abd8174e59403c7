#!/usr/bin/env python3
"""Runs the roads of roads.json in the native program, in tmux as the terminal
tests run it, and leaves each road's game folder in OUT/<road>, with the
screens its same_screen steps ended on in OUT/<road>/screens.json (by step,
25 rows of 80 characters): what the page must leave and show for the same
keys.

Usage: native_roads.py --faithedit BUILD/faithedit --savegen BUILD/faithedit-savegen OUT
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "terminal"))
sys.dont_write_bytecode = True

import harness  # noqa: E402

# The browser's names of the keys the roads press, as tmux names them.
TMUX_KEYS = {"ArrowUp": "Up", "ArrowDown": "Down", "ArrowLeft": "Left", "ArrowRight": "Right", "Enter": "Enter",
             "Escape": "Escape", " ": "Space", "Backspace": "BSpace", "Tab": "Tab", "PageUp": "PageUp",
             "PageDown": "PageDown", "Home": "Home", "End": "End", "Insert": "IC", "Delete": "DC",
             **{"F%d" % n: "F%d" % n for n in range(1, 13)}}
REPEATED = re.compile(r"^(.+)\*(\d+)$")


def pressed(keys):
    """The keys one by one, NAME*N spelt out."""
    for key in keys:
        m = REPEATED.match(key)
        yield from [m.group(1)] * int(m.group(2)) if m else [key]


def run_road(road, roads, args):
    ctx = harness.Context("web_" + road["name"], args.faithedit, args.savegen, tempfile.mkdtemp(prefix="fe-web-"))
    for inside, generator_args in road["files"].items():
        path = os.path.join(ctx.workdir, inside)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run([ctx.savegen, *generator_args, path], check=True, capture_output=True)
    screens = {}
    with harness.Term(ctx) as t:
        for number, step in enumerate(road["steps"]):
            keys = step.get("keys", [])
            if "entry" in step:
                keys = ["ArrowDown"] * harness.menu_labels(ctx).index(step["entry"]) + ["Enter"]
            for key in pressed(keys):
                if key in TMUX_KEYS:
                    t.keys(TMUX_KEYS[key])
                else:
                    t.type(key)
            until = step["until"]
            if until == "end":
                status = t.wait_exit()
                assert status == 0, "%s: exit status %d" % (road["name"], status)
                continue
            t.wait_for(roads.get(until, until))
            if step.get("same_screen"):
                screens[number] = [t.row(r) for r in range(1, t.height + 1)]
    shutil.copytree(ctx.workdir, os.path.join(args.out, road["name"]))
    with open(os.path.join(args.out, road["name"], "screens.json"), "w") as f:
        json.dump(screens, f, ensure_ascii=False)
    shutil.rmtree(ctx.tmpdir, ignore_errors=True)
    return road["name"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--faithedit", required=True)
    parser.add_argument("--savegen", required=True)
    parser.add_argument("out")
    args = parser.parse_args()
    args.faithedit = os.path.abspath(args.faithedit)
    args.savegen = os.path.abspath(args.savegen)
    with open(os.path.join(HERE, "roads.json")) as f:
        roads = json.load(f)
    os.makedirs(args.out, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        for name in pool.map(lambda road: run_road(road, roads, args), roads["roads"]):
            print("native road %s" % name, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

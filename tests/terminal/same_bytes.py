#!/usr/bin/env python3
"""Compares the saves two builds left from the same keys.

Takes two folders made by run.py --keep-files, the first from the native
build and the second from the Windows build, and fails unless every save
the second run left is byte for byte the one the first left. The saves are
the files in each test's SAVEGAME folder, whatever its case; the backup
copies are named by the time they were made, so they are not compared.
A test missing from the first run, or a save missing from either, is a
failure too: the second build must have run the same road.
"""

import os
import sys


def saves(test_folder):
    """{path inside the test's folder: bytes} of every file in a SAVEGAME."""
    found = {}
    for folder, _, names in os.walk(test_folder):
        inside = os.path.relpath(folder, test_folder)
        if os.path.basename(folder).upper() != "SAVEGAME":
            continue
        for name in names:
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    found[os.path.join(inside, name)] = f.read()
    return found


def main():
    if len(sys.argv) != 3:
        print("usage: same_bytes.py NATIVE_FILES WINDOWS_FILES", file=sys.stderr)
        return 2
    native_root, windows_root = sys.argv[1:]
    differences = []
    compared = 0
    for test in sorted(os.listdir(windows_root)):
        if not os.path.isdir(os.path.join(native_root, test)):
            differences.append("%s: passed only in the second run" % test)
            continue
        native = saves(os.path.join(native_root, test))
        windows = saves(os.path.join(windows_root, test))
        for path in sorted(native.keys() | windows.keys()):
            if path not in windows or path not in native:
                differences.append("%s: %s is left by one run only" % (test, path))
            elif native[path] != windows[path]:
                at = next((i for i, (a, b) in enumerate(zip(native[path], windows[path])) if a != b),
                          min(len(native[path]), len(windows[path])))
                differences.append("%s: %s differs, first at offset %d" % (test, path, at))
            else:
                compared += 1
    for difference in differences:
        print(difference)
    tests = len(os.listdir(windows_root))
    print("%d saves of %d tests compared, %d differences" % (compared, tests, len(differences)))
    return 1 if differences or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main())

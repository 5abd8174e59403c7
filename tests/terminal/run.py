#!/usr/bin/env python3
"""Runs every test_* function of every test_*.py next to this file.

Each test gets a harness.Context with its own temporary directory; each Term
starts its own tmux server, so tests run side by side in a thread pool. A test
that cannot run here raises harness.Skipped and is counted apart: the last
line is "N passed, M failed, K skipped".

With --keep-files DIR, the files a passing test leaves in its working folder
are copied into DIR/<test name>, so that two builds' runs can be compared
(same_bytes.py).
"""

import argparse
import concurrent.futures
import importlib.util
import inspect
import os
import shutil
import subprocess
import sys
import tempfile
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source tree clean when run from ctest

import harness  # noqa: E402


def discover(selector):
    tests = []
    for file_name in sorted(os.listdir(HERE)):
        if not (file_name.startswith("test_") and file_name.endswith(".py")):
            continue
        module_name = file_name[:-3]
        spec = importlib.util.spec_from_file_location(module_name, os.path.join(HERE, file_name))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        for name, function in inspect.getmembers(module, inspect.isfunction):
            full_name = "%s.%s" % (module_name, name)
            if name.startswith("test_") and function.__module__ == module_name and selector in full_name:
                tests.append((full_name, function))
    return tests


PASSED, FAILED, SKIPPED = "PASS", "FAIL", "SKIP"


def run_one(full_name, function, args):
    tmpdir = tempfile.mkdtemp(prefix="fe-")
    ctx = harness.Context(full_name, args.faithedit, args.savegen, tmpdir, args.under_wine)
    try:
        function(ctx)
    except harness.Skipped as e:
        shutil.rmtree(tmpdir, ignore_errors=True)
        return full_name, SKIPPED, str(e), None, None
    except Exception as e:
        if isinstance(e, AssertionError):
            message = str(e) or traceback.format_exc()
        else:
            message = traceback.format_exc()
        return full_name, FAILED, message, ctx.last_screen, tmpdir
    if args.keep_files:
        # Only ordinary files: a test's fifo would block the copy.
        def not_ordinary(folder, names):
            return [n for n in names if not (os.path.isdir(os.path.join(folder, n)) or
                                             os.path.isfile(os.path.join(folder, n)))]
        shutil.copytree(ctx.workdir, os.path.join(args.keep_files, full_name), symlinks=True, ignore=not_ordinary)
    shutil.rmtree(tmpdir, ignore_errors=True)
    return full_name, PASSED, "", None, None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--faithedit", required=True)
    parser.add_argument("--savegen", required=True)
    parser.add_argument("-k", dest="selector", default="", help="run only tests whose name contains this")
    parser.add_argument("-j", dest="jobs", type=int, default=4)
    parser.add_argument("--keep-files", metavar="DIR", help="copy each passing test's files into DIR/<test name>")
    args = parser.parse_args()
    args.faithedit = os.path.abspath(args.faithedit)
    args.savegen = os.path.abspath(args.savegen)
    if shutil.which("tmux") is None:
        print("run.py: tmux is not installed; the terminal tests run faithedit inside it "
              "(Debian package: tmux)", file=sys.stderr)
        return 1

    # A Windows build runs under wine. Its server is kept running and one
    # program started first, or every test pays the start of a wine prefix.
    args.under_wine = False
    if args.faithedit.endswith(".exe"):
        args.under_wine = True
        wrappers = tempfile.mkdtemp(prefix="fe-wine-")
        os.chmod(wrappers, 0o755)  # for the tests that run the program as another user
        args.faithedit = harness.wine_wrapper(args.faithedit, wrappers)
        args.savegen = harness.wine_wrapper(args.savegen, wrappers)
        # Both leave processes behind (the server, and the services the first
        # program starts) that would hold a captured output open for ever.
        quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-p"], env=dict(os.environ, WINEDEBUG="-all"), **quiet)
        subprocess.run([args.faithedit, "--version"], check=True, **quiet)

    tests = discover(args.selector)
    counts = {PASSED: 0, FAILED: 0, SKIPPED: 0}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_one, name, function, args) for name, function in tests]
        for future in concurrent.futures.as_completed(futures):
            name, outcome, message, screen, tmpdir = future.result()
            counts[outcome] += 1
            if outcome == PASSED:
                print("PASS %s" % name, flush=True)
                continue
            if outcome == SKIPPED:
                print("SKIP %s: %s" % (name, message), flush=True)
                continue
            print("FAIL %s" % name)
            print("    " + message.rstrip().replace("\n", "\n    "))
            if screen is not None and screen not in message:
                print("    last screen:")
                print("    |" + screen.replace("\n", "\n    |"))
            print("    files kept in %s" % tmpdir, flush=True)
    if args.under_wine:
        # A test that ran the program as another user left that user's wine
        # server running on a prefix in there; it ends before its files go.
        prefixes = os.path.join(wrappers, "prefixes")
        for uid in os.listdir(prefixes):
            prefix = os.path.join(prefixes, uid)
            subprocess.run(["setpriv", "--reuid=" + uid, "--regid=%d" % os.stat(prefix).st_gid, "--clear-groups",
                            "env", "WINEPREFIX=" + prefix, "WINEDEBUG=-all", "wineserver", "-k"], **quiet)
        shutil.rmtree(wrappers, ignore_errors=True)
    print("%d passed, %d failed, %d skipped" % (counts[PASSED], counts[FAILED], counts[SKIPPED]))
    return 0 if counts[FAILED] == 0 and counts[PASSED] > 0 else 1


if __name__ == "__main__":
    sys.exit(main())

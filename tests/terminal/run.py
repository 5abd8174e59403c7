#!/usr/bin/env python3
"""Runs every test_* function of every test_*.py next to this file.

Each test gets a harness.Context with its own temporary directory; each Term
starts its own tmux server, so tests run side by side in a thread pool.
"""

import argparse
import concurrent.futures
import importlib.util
import inspect
import os
import shutil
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


def run_one(full_name, function, args):
    tmpdir = tempfile.mkdtemp(prefix="fe-")
    ctx = harness.Context(full_name, args.faithedit, args.savegen, tmpdir)
    try:
        function(ctx)
    except Exception as e:
        if isinstance(e, AssertionError):
            message = str(e) or traceback.format_exc()
        else:
            message = traceback.format_exc()
        return full_name, False, message, ctx.last_screen, tmpdir
    shutil.rmtree(tmpdir, ignore_errors=True)
    return full_name, True, "", None, None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--faithedit", required=True)
    parser.add_argument("--savegen", required=True)
    parser.add_argument("-k", dest="selector", default="", help="run only tests whose name contains this")
    parser.add_argument("-j", dest="jobs", type=int, default=4)
    args = parser.parse_args()
    args.faithedit = os.path.abspath(args.faithedit)
    args.savegen = os.path.abspath(args.savegen)

    tests = discover(args.selector)
    passed = failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_one, name, function, args) for name, function in tests]
        for future in concurrent.futures.as_completed(futures):
            name, ok, message, screen, tmpdir = future.result()
            if ok:
                passed += 1
                print("PASS %s" % name, flush=True)
                continue
            failed += 1
            print("FAIL %s" % name)
            print("    " + message.rstrip().replace("\n", "\n    "))
            if screen is not None and screen not in message:
                print("    last screen:")
                print("    |" + screen.replace("\n", "\n    |"))
            print("    files kept in %s" % tmpdir, flush=True)
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())

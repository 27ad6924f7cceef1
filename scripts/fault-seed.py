#!/usr/bin/env python3
"""Puts small faults into a copy of the tree, one at a time, and tells which ones the
core and report tests do not notice.

    scripts/fault-seed.py [--faults FILE] [--work DIR] [--only TEXT] [--clean-clone]

Each row of the faults file (scripts/fault-seed.txt by default) is

    path|old text|new text

where the old text must stand exactly once in the file; a bar inside a text is
written \\|, and a line starting with # is a comment. For every row the script puts
the change into a copy of the tree (made once under --work, build-faults/ by
default), builds the core and report tests there, runs them, and puts the file
back. A fault is caught when a test fails or hangs, and goes unnoticed when every
test passes; a change that does not build is no fault and is listed apart. The copy sees the real data beside the repository as the tree does,
unless --clean-clone leaves it out, as on a fresh clone where those tests skip.

A developer's tool, not part of CI: it takes a minute or so a fault on two cores.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGETS = ["core_tests", "report_tests"]
TESTS = ["tests/core_tests", "tests/report/report_tests"]
TEST_SECONDS = 300


def read_faults(path):
    faults = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            fields = [part.replace("\0", "|") for part in line.replace("\\|", "\0").split("|")]
            if len(fields) != 3:
                sys.exit(f"{path}, line {number}: a row is path|old|new, found {len(fields)} fields.")
            faults.append((number, *fields))
    return faults


def run(command, cwd, log, timeout=None):
    """Runs command, appending its output to log; returns its status, or None on a timeout."""
    with open(log, "a", encoding="utf-8") as out:
        out.write("$ " + " ".join(command) + "\n")
        out.flush()
        try:
            return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            return None


def copy_tree(tree, clean_clone):
    """The repository's files (committed or not, without what git ignores) in tree.

    A file the copy holds already with the same bytes is left alone, and any other is
    written anew: its time is then newer than what the build made of a faulty version
    (a run stopped halfway, or a fault the previous run put back last)."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=ROOT,
                            check=True, stdout=subprocess.PIPE).stdout.decode().split("\0")
    for name in filter(None, listed):
        source = os.path.join(ROOT, name)
        if not os.path.isfile(source):
            continue  # deleted in the working tree
        target = os.path.join(tree, name)
        with open(source, "rb") as f:
            data = f.read()
        if os.path.isfile(target):
            with open(target, "rb") as f:
                if f.read() == data:
                    continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
        shutil.copymode(source, target)
    # The tests find the real data beside the repository: beside the copy too.
    shared = os.path.join(os.path.dirname(ROOT), "shared")
    link = os.path.join(os.path.dirname(tree), "shared")
    if os.path.lexists(link):
        os.remove(link)
    if not clean_clone and os.path.isdir(shared):
        os.symlink(shared, link)


def build_and_test(tree, build, log):
    """'built and passed', 'does not build', 'tests fail' or 'tests hang'."""
    if run(["cmake", "--build", build, "-j2", "--target", *TARGETS], tree, log) != 0:
        return "does not build"
    for test in TESTS:
        status = run([os.path.join(build, test), "--gtest_brief=1"], build, log, TEST_SECONDS)
        if status is None:
            return "tests hang"
        if status != 0:
            return "tests fail"
    return "built and passed"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--faults", default=os.path.join(ROOT, "scripts", "fault-seed.txt"))
    parser.add_argument("--work", default=os.path.join(ROOT, "build-faults"))
    parser.add_argument("--only", action="append", help="only the rows whose text holds this (may be repeated)")
    parser.add_argument("--clean-clone", action="store_true", help="without the real data beside the repository")
    args = parser.parse_args()

    faults = read_faults(args.faults)
    if args.only:
        faults = [f for f in faults if any(only in field for only in args.only for field in f[1:])]
    work = os.path.abspath(args.work)
    tree = os.path.join(work, "tree")
    build = os.path.join(work, "build")
    log = os.path.join(work, "fault-seed.log")
    os.makedirs(tree, exist_ok=True)
    open(log, "w").close()
    copy_tree(tree, args.clean_clone)
    configure = ["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                 "-DCMAKE_COMPILE_WARNING_AS_ERROR=ON", "-DREMETER_BUILD_GUI=OFF", "-DREMETER_BUILD_BENCH=OFF"]
    if shutil.which("ccache"):
        configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
    if run(configure, tree, log) != 0:
        sys.exit(f"The copy does not configure: see {log}.")
    baseline = build_and_test(tree, build, log)
    if baseline != "built and passed":
        sys.exit(f"Without any fault the copy {baseline}: see {log}.")

    unnoticed, unbuilt, caught, not_applied = [], [], 0, 0
    for number, path, old, new in faults:
        name = os.path.join(tree, path)
        label = f"{path}: {old.strip()} -> {new.strip()}"
        try:
            with open(name, encoding="utf-8") as f:
                text = f.read()
        except OSError as e:
            print(f"NOT APPLIED (row {number}, {e.strerror}): {label}", flush=True)
            not_applied += 1
            continue
        if text.count(old) != 1:
            print(f"NOT APPLIED (row {number}, the old text stands {text.count(old)} times): {label}", flush=True)
            not_applied += 1
            continue
        started = time.monotonic()
        with open(name, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))
        with open(log, "a", encoding="utf-8") as out:
            out.write(f"\n==== row {number}: {label}\n")
        try:
            outcome = build_and_test(tree, build, log)
        finally:
            with open(name, "w", encoding="utf-8") as f:
                f.write(text)
        seconds = time.monotonic() - started
        if outcome == "built and passed":
            unnoticed.append(label)
            print(f"UNNOTICED ({seconds:.0f} s): {label}", flush=True)
        elif outcome == "does not build":
            unbuilt.append(label)
            print(f"DOES NOT BUILD, no fault to count ({seconds:.0f} s): {label}", flush=True)
        else:
            caught += 1
            print(f"caught, {outcome} ({seconds:.0f} s): {label}", flush=True)

    applied = caught + len(unnoticed)
    print(f"\n{applied} faults put in: {caught} caught, {len(unnoticed)} unnoticed"
          + (f"; {len(unbuilt)} rows that do not build" if unbuilt else "")
          + (f"; {not_applied} rows not applied" if not_applied else "") + f". Log: {log}")
    for label in unnoticed:
        print("  unnoticed: " + label)
    return 1 if unnoticed or unbuilt or not_applied else 0


if __name__ == "__main__":
    sys.exit(main())

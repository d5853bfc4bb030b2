#!/usr/bin/env python3
"""Runs every test program of a build whole, one process for all its cases, as a developer runs
build/tests/<program>: state one case leaves behind for the next shows here and not under ctest,
which runs each case alone.

The programs, their cases, labels, working folders and environment come from ctest's list, so a
program runs where and as ctest runs its cases. A test that is not one case of a GoogleTest program
(a command of its own, such as a corpus replay) runs with its own command line. Programs of a single
case are left out (ctest ran them whole already) unless --every-program is given (for a run in which
ctest did not run them); "heavy" ones start first. JOBS run at a time. A program that fails runs
whole once more after all are done (the tail of the failed run's output is printed either way): one
that fails again fails the run, one that passes then is listed as passed only on a retry. A program
ended by a signal (a crash) fails the run without a retry. With --retried-before=FILE the programs
that passed only on a retry are kept in FILE for the next run: one that needed the retry in the
previous run too fails the run (a fault that fails every other run is to be fixed, not retried).

Usage: run_test_programs.py <build folder> <jobs> [--every-program] [--retried-before=FILE] [ctest
arguments that select tests, e.g. -LE gl]
"""
import json
import os
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

# A whole program may take as long as all its cases together; none takes longer than this.
PROGRAM_TIMEOUT = 3600


def list_programs(build, selection):
    """The test programs of ctest's list: {name: {"command", "cases", "heavy", "folder", "environment"}}.
    A GoogleTest program runs whole with --gtest_brief=1; any other test runs its own command."""
    listing = subprocess.run(["ctest", "--show-only=json-v1"] + selection, cwd=build, check=True,
                             capture_output=True, text=True).stdout
    programs = {}
    for test in json.loads(listing).get("tests", []):
        command = test.get("command") or []
        if not command:
            continue
        if any(argument.startswith("--gtest_filter=") for argument in command[1:]):
            key, whole = os.path.basename(command[0]), [command[0], "--gtest_brief=1"]
        else:
            key, whole = test.get("name", os.path.basename(command[0])), command
        program = programs.setdefault(key, {"command": whole, "cases": 0, "heavy": False, "folder": build,
                                            "environment": {}})
        program["cases"] += 1
        for item in test.get("properties", []):
            name, value = item.get("name"), item.get("value")
            if name == "LABELS" and "heavy" in value:
                program["heavy"] = True
            elif name == "WORKING_DIRECTORY":
                program["folder"] = value
            elif name == "ENVIRONMENT":
                for assignment in value:
                    key, _, text = assignment.partition("=")
                    program["environment"][key] = text
            elif name == "ENVIRONMENT_MODIFICATION":
                for modification in value:
                    key, _, rest = modification.partition("=")
                    operation, _, text = rest.partition(":")
                    base = program["environment"].get(key, os.environ.get(key, ""))
                    if operation == "string_append":
                        program["environment"][key] = base + text
                    elif operation == "set":
                        program["environment"][key] = text
    return programs


def run_program(name, program, scratch):
    """Runs the program whole; (name, exit status, seconds, log file)."""
    log = os.path.join(scratch, name + ".log")
    environment = dict(os.environ)
    environment.update(program["environment"])
    start = time.monotonic()
    with open(log, "w") as output:
        try:
            status = subprocess.run(program["command"], cwd=program["folder"], env=environment,
                                    stdout=output, stderr=subprocess.STDOUT,
                                    timeout=PROGRAM_TIMEOUT).returncode
        except subprocess.TimeoutExpired:
            output.write("\nTimed out after %d s\n" % PROGRAM_TIMEOUT)
            status = 124
    return name, status, time.monotonic() - start, log


def read_retried_before(path):
    """The programs the previous run kept in the file as passed only on a retry."""
    if path is None or not os.path.isfile(path):
        return set()
    with open(path) as names:
        return set(line.strip() for line in names if line.strip())


def write_retried(path, names):
    if path is None:
        return
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w") as output:
        output.write("".join(name + "\n" for name in names))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2])
    options = sys.argv[3:]
    every = "--every-program" in options
    retried_file = None
    for option in options:
        if option.startswith("--retried-before="):
            retried_file = option.partition("=")[2]
    retried_before = read_retried_before(retried_file)
    programs = list_programs(build, [option for option in options
                                     if option != "--every-program" and not option.startswith("--retried-before=")])
    chosen = [name for name, program in programs.items() if every or program["cases"] > 1]
    chosen.sort(key=lambda name: (not programs[name]["heavy"], name))
    print("Running %d test programs whole (of %d; %s), %d at a time"
          % (len(chosen), len(programs), "every one" if every else "the others hold one case", jobs), flush=True)
    start = time.monotonic()
    with tempfile.TemporaryDirectory() as scratch:
        with ThreadPoolExecutor(max_workers=jobs) as pool:
            results = list(pool.map(lambda name: run_program(name, programs[name], scratch), chosen))
        first_failed = [result for result in results if result[1] != 0]
        for name, status, seconds, log in first_failed:
            print("== %s FAILED run whole (exit %d, %.0f s); the output's tail:" % (name, status, seconds))
            with open(log, errors="replace") as output:
                print("".join(output.readlines()[-60:]), end="")
        # A failure a loaded machine's timing caused passes when run again; a fault fails again. A
        # program ended by a signal (a crash) is not run again.
        retry_scratch = os.path.join(scratch, "retry")
        os.mkdir(retry_scratch)
        crashed = [result for result in first_failed if result[1] < 0]
        with ThreadPoolExecutor(max_workers=jobs) as pool:
            retries = list(pool.map(lambda result: run_program(result[0], programs[result[0]], retry_scratch),
                                    [result for result in first_failed if result[1] > 0]))
        failed = crashed + [result for result in retries if result[1] != 0]
        for name, status, seconds, log in failed:
            if status < 0:
                continue  # its output is above
            print("== %s FAILED its retry too (exit %d, %.0f s); the output's tail:" % (name, status, seconds))
            with open(log, errors="replace") as output:
                print("".join(output.readlines()[-60:]), end="")
    slowest = max(results, key=lambda result: result[2], default=None)
    if slowest is not None:
        print("Slowest whole program: %s, %.0f s" % (slowest[0], slowest[2]))
    passed_on_retry = sorted(result[0] for result in retries if result[1] == 0)
    write_retried(retried_file, passed_on_retry)
    # A program retried in this machine's previous run too fails the run.
    retried_twice = [name for name in passed_on_retry if name in retried_before]
    print("Test programs that passed only on a retry: %s"
          % (" ".join(name + (" (retried in this machine's previous run too: a fault to fix)"
                              if name in retried_before else "") for name in passed_on_retry) or "none"))
    print("%d of %d test programs passed run whole in %.0f s"
          % (len(results) - len(failed) - len(retried_twice), len(results), time.monotonic() - start))
    sys.exit(1 if failed or retried_twice else 0)


if __name__ == "__main__":
    main()

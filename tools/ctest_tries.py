#!/usr/bin/env python3
"""Runs a ctest command (run with --output-on-failure and --repeat until-pass:N), passing its
output through, then fails when a try of a case that passed on a retry ended in a memory fault: a
sanitizer report or a fatal signal. Retries are for the timing of cases that drive the real
program; an intermittent memory fault is a fault.

    ctest_tries.py ctest --output-on-failure --repeat until-pass:3 ...

Exit status: ctest's when it failed, else 1 when a retried try held a memory fault, else 0.
"""

import re
import subprocess
import sys

# A case's result line: "12/300 Test #45: name ......***Failed    1.23 sec" (a retry's without the count).
RESULT = re.compile(r"^\s*(?:\d+/\d+\s+)?Test\s+#\d+:\s+(\S+)\s+\.*\s*(.*?)\s+[0-9.]+\s+sec\s*$")
# Lines that end a failed try's output: the next start or result, or the summary.
BOUNDARY = re.compile(r"^\s*(Start\s+\d+:|(\d+/\d+\s+)?Test\s+#|\d+% tests passed)")
# A try that ended by a signal (ctest's words for it).
SIGNAL_STATUS = re.compile(r"Exception|Subprocess aborted|Child aborted")
# The first line of a sanitizer's report.
REPORT = re.compile(
    r"ERROR: (AddressSanitizer|LeakSanitizer|MemorySanitizer)|WARNING: ThreadSanitizer|"
    r"runtime error:|SUMMARY: UndefinedBehaviorSanitizer"
)


def memory_faults(lines):
    """The faults of the failed tries of cases that passed in the end: [(case, reason)]."""
    faults = {}
    passed = set()
    current = None  # the case whose failed try's output is being read
    for line in lines:
        result = RESULT.match(line)
        if result:
            case, status = result.group(1), result.group(2)
            current = None
            if status == "Passed":
                passed.add(case)
                continue
            current = case
            if SIGNAL_STATUS.search(status):
                faults.setdefault(case, f"a fatal signal (ctest: {status})")
            continue
        if BOUNDARY.match(line):
            current = None
            continue
        if current is not None:
            report = REPORT.search(line)
            if report:
                faults.setdefault(current, f"a sanitizer report ({line.strip()})")
    return [(case, reason) for case, reason in faults.items() if case in passed]


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    process = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True, errors="replace")
    lines = []
    for line in process.stdout:
        sys.stdout.write(line)
        sys.stdout.flush()
        lines.append(line.rstrip("\n"))
    status = process.wait()
    faults = memory_faults(lines)
    for case, reason in faults:
        print(f"A failed try of {case} ended in {reason}: a memory fault, which a retry does not pass")
    if status != 0:
        return status
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

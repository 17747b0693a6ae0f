#!/usr/bin/env python3
"""The check of safe_file's guards names each planted entry of its list that
tells nothing: code no longer where the entry says (gone, or there twice), a
test named that its program has not (the safe_file test program's, or
another's of the same copy), a line taken away that no test named for it
sees, and one whose tests only hang, unless its entry says the hang shows
it. A copy whose test program dies while the tests' FUSE server holds a
call is a failure of its tests like any other: the check goes on at once
and leaves nothing mounted.

Usage: check_safe_file_guards_test.py CHECK ROOT BUILD [--jobs N]
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

check, root, build, passed_on = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3], sys.argv[4:]
reads = "support/safe_file/src/read_file.cpp"
include = '#include "safe_file/read_file.h"'
passing = "ReadFile.DescribesSizesAsMessagesShowThem"
memory = "safe_file_memory_tests:OutOfMemory.AWriteMeetsALackOfMemoryAtEachOfItsAllocationsWithoutEndingTheProcess"
# A line of what `passing` runs, and what makes it run for good.
sizes = '    if (bytes >= kGiB) return whole(kGiB, "GiB");'
forever = "    for (volatile bool on = true; on;) {}"
# The moment a test holds a write's call on the tests' FUSE mount, and the
# test program's death there.
mounts = "tests/safe_file/safe_file_test.cpp"
held = '        const bool stood = fs::exists(dir / "data" / "copy.bin");'
dies = "        const bool stood = (std::abort(), false);"
on_mount = "SafeFileTest.WritesGivenUpOnAMountThatHoldsACallSayWhatTheyLeftUnderTheName"

# What is planted as the list, what the check must say of it ("": nothing,
# and it passes), and the bound of a test it is given.
PLANTS = [
    ("code that moved away", f"guard a guard gone\nfile {reads}\ntake     return no_such_guard;\nput\nfails {passing}\n",
     f"a guard gone: {reads} holds \"    return no_such_guard;\" 0 times, not once", None),
    ("code found twice", f"guard a guard twice\nfile {reads}\ntake namespace {{\nput\nfails {passing}\n",
     f"a guard twice: {reads} holds \"namespace {{\" ", None),
    ("a file outside safe_file", "guard a guard elsewhere\nfile README.md\ntake x\nput\nfails x\n",
     "a guard elsewhere: README.md is no file of", None),
    ("a test the program has not",
     f"guard a guard of no test\nfile {reads}\ntake {include}\nput {include}\nfails ReadFile.NoSuchTest\n",
     "ReadFile.NoSuchTest: named in guards.txt, but no test of tests/safe_file/safe_file_tests", None),
    ("a test another program has not",
     f"guard a guard of no test\nfile {reads}\ntake {include}\nput {include}\n"
     f"fails safe_file_memory_tests:OutOfMemory.NoSuchTest\n",
     "safe_file_memory_tests:OutOfMemory.NoSuchTest: named in guards.txt, but no test of "
     "tests/safe_file/safe_file_memory_tests", None),
    ("a line no test sees taken away",
     f"guard a guard unseen\nfile {reads}\ntake {include}\nput {include}  // planted\nfails {passing}\n",
     f"a guard unseen ({reads}): taken away, {passing} still passes: no test named for it sees it", None),
    ("a line no test of another program sees taken away",
     f"guard a guard unseen\nfile {reads}\ntake {include}\nput {include}  // planted\nfails {passing} {memory}\n",
     f"a guard unseen ({reads}): taken away, {passing}, {memory} still pass: no test named for it sees it", None),
    ("a line whose tests only hang taken away",
     f"guard a guard of a hang\nfile {reads}\ntake {sizes}\nput {forever}\nfails {passing}\n",
     f"a guard of a hang ({reads}): taken away, {passing} ran past 5 s a test and never ended", 5),
    ("a line whose tests hang taken away, the hang what shows it",
     f"guard a guard of a hang\nfile {reads}\ntake {sizes}\nput {forever}\nfails {passing}\n"
     f"hangs the planted loop never ends\n", "", 5),
    ("a test program that dies while the tests' FUSE server holds a call",
     f"guard a guard of a death\nfile {mounts}\ntake {held}\nput {dies}\nfails {on_mount}\n", "",
     None),
]


def mounted_beneath(folder):
    return [line.split()[4] for line in pathlib.Path("/proc/self/mountinfo").read_text().splitlines()
            if re.sub(r"\\([0-7]{3})", lambda c: chr(int(c.group(1), 8)), line.split()[4]).startswith(folder)]


failures = []
with tempfile.TemporaryDirectory() as temp:
    listed = pathlib.Path(temp) / "guards.txt"
    for what, plant, said, bound in PLANTS:
        listed.write_text(plant)
        # The check's copies, and their tests' folders, under this one.
        runs = pathlib.Path(temp) / "runs"
        runs.mkdir(exist_ok=True)
        command = [sys.executable, check, str(root), build, str(listed)] + passed_on
        if bound is not None:
            command += ["--test-bound", str(bound)]
        try:
            result = subprocess.run(command, capture_output=True, text=True, timeout=600,
                                    env=dict(os.environ, TMPDIR=str(runs)))
        except subprocess.TimeoutExpired:
            failures.append(f"{what}: the check did not end within 600 s")
            continue
        if said and (result.returncode == 0 or said not in result.stderr):
            failures.append(f"{what}: the check said {result.stderr!r} (status {result.returncode}), not {said!r}")
        if not said and result.returncode != 0:
            failures.append(f"{what}: the check failed (status {result.returncode}): {result.stderr!r}")
        if left := mounted_beneath(str(runs)):
            failures.append(f"{what}: the check left {', '.join(left)} mounted")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)

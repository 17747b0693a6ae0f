#!/usr/bin/env python3
"""The check of safe_file's guards names each planted entry of its list that
tells nothing: code no longer where the entry says (gone, or there twice), a
test named that the program has not, and a line taken away that no test
named for it sees.

Usage: check_safe_file_guards_test.py CHECK ROOT BUILD
"""
import pathlib
import subprocess
import sys
import tempfile

check, root, build = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
reads = "support/safe_file/src/read_file.cpp"
include = '#include "safe_file/read_file.h"'
passing = "ReadFile.DescribesSizesAsMessagesShowThem"

# What is planted as the list, and what the check must say of it.
PLANTS = [
    ("code that moved away", f"guard a guard gone\nfile {reads}\ntake     return no_such_guard;\nput\nfails {passing}\n",
     f"a guard gone: {reads} holds \"    return no_such_guard;\" 0 times, not once"),
    ("code found twice", f"guard a guard twice\nfile {reads}\ntake namespace {{\nput\nfails {passing}\n",
     f"a guard twice: {reads} holds \"namespace {{\" "),
    ("a file outside safe_file", "guard a guard elsewhere\nfile README.md\ntake x\nput\nfails x\n",
     "a guard elsewhere: README.md is no file of"),
    ("a test the program has not",
     f"guard a guard of no test\nfile {reads}\ntake {include}\nput {include}\nfails ReadFile.NoSuchTest\n",
     "ReadFile.NoSuchTest: named in guards.txt, but no test of tests/safe_file/safe_file_tests"),
    ("a line no test sees taken away",
     f"guard a guard unseen\nfile {reads}\ntake {include}\nput {include}  // planted\nfails {passing}\n",
     f"a guard unseen ({reads}): taken away, {passing} still passes: no test named for it sees it"),
]

failures = []
with tempfile.TemporaryDirectory() as temp:
    listed = pathlib.Path(temp) / "guards.txt"
    for what, plant, said in PLANTS:
        listed.write_text(plant)
        result = subprocess.run([sys.executable, check, str(root), build, str(listed)], capture_output=True, text=True)
        if result.returncode == 0 or said not in result.stderr:
            failures.append(f"{what}: the check said {result.stderr!r} (status {result.returncode}), not {said!r}")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""The check of docs/user_files.md against the table of the user's files
passes the tree as it stands, and names each planted difference: a letter
of the doc's grid or of the table changed, a kind left out of the grid or
named twice, a column renamed, a kind without a row.

Usage: check_user_files_test.py CHECK ROOT   (check-user-files.py, the source tree)
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

check, source = sys.argv[1], pathlib.Path(sys.argv[2])
files = ["support/safe_file/include/safe_file/file_rules.h", "support/safe_file/src/file_rules.cpp",
         "docs/user_files.md"]
header, rules, doc = files

# What is planted, in which file, and what the check must say of it.
PLANTS = [
    ("a letter of the grid", doc, "| `StoredRom` | U | A | S | A | K | A | A |",
     "| `StoredRom` | U | A | S | A | K | A | R |", "the grid gives StoredRom"),
    ("a letter of the table", rules, "{UserFile::ModLibrary,            {U, R, R, R, K, K, R}}",
     "{UserFile::ModLibrary,            {U, R, R, R, K, R, R}}", "the grid gives ModLibrary"),
    ("a kind left out of the grid", doc, "| `PackFile` | U | A | R | R | R | R | R |\n", "",
     "the grid names PackFile 0 times"),
    ("a kind named twice", doc, "| `PresetLibrary`, `ChosenRom` |", "| `PresetLibrary`, `ChosenRom`, `PackImage` |",
     "the grid names PackImage 2 times"),
    ("a column renamed", doc, "| kind | ok | missing | not a file |", "| kind | ok | absent | not a file |",
     "the grid's columns are"),
    ("a kind without a row", header, "    PackImage,", "    PackImage,\n    PackSound,",
     "the kind PackSound has no row"),
    ("a kind left out of the list", doc, "| `ModLibrary` | a mod's native library |\n", "",
     "the list of kinds names ModLibrary 0 times"),
]


def run(root):
    return subprocess.run([sys.executable, check, str(root)], capture_output=True, text=True)


failures = []
with tempfile.TemporaryDirectory() as temp:
    tree = pathlib.Path(temp)
    for name in files:
        (tree / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(source / name, tree / name)
    clean = run(tree)
    if clean.returncode != 0:
        failures.append(f"the tree as it stands fails: {clean.stderr}")
    for what, name, old, new, said in PLANTS:
        text = (source / name).read_text()
        if old not in text:
            failures.append(f"{what}: {name} no longer holds {old!r} to plant it in")
            continue
        (tree / name).write_text(text.replace(old, new, 1))
        result = run(tree)
        if result.returncode == 0 or said not in result.stderr:
            failures.append(f"{what}: the check said {result.stderr!r} (status {result.returncode}), not {said!r}")
        shutil.copy(source / name, tree / name)
    missing = run(tree / "nowhere")
    if missing.returncode == 0:
        failures.append("a tree that is not there passes")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)

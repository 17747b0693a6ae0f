#!/usr/bin/env python3
"""Checks that docs/user_files.md says what the table of the user's files
does: its list of kinds names every kind of safe_file::UserFile once, its
grid has the table's columns in the table's order, and each of its rows
gives the kinds it names the actions of their rows in
support/safe_file/src/file_rules.cpp, every kind in one row. A row of the
table that changes without the doc (or the doc without the table) fails
here.

Usage: check-user-files.py [ROOT]   (the source tree; by default this one's)
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
header = root / "support/safe_file/include/safe_file/file_rules.h"
rules = root / "support/safe_file/src/file_rules.cpp"
doc = root / "docs/user_files.md"
faults = []


def enum_members(text, name):
    """The members of `enum class name { ... }`, in order, comments left out."""
    found = re.search(r"enum class " + name + r"\s*\{(.*?)\};", text, re.S)
    if not found:
        return None
    body = re.sub(r"//[^\n]*", "", found.group(1))
    return [member.strip().split("=")[0].strip() for member in body.split(",") if member.strip()]


def words_of(member):
    """An enum member as the grid's header spells it: NotAFile -> "not a file"."""
    return re.sub(r"(?<!^)(?=[A-Z])", " ", member).lower()


try:
    header_text, rules_text, doc_text = header.read_text(), rules.read_text(), doc.read_text()
except OSError as error:
    print(f"check-user-files: {error}", file=sys.stderr)
    sys.exit(1)

kinds = enum_members(header_text, "UserFile")
columns = enum_members(header_text, "Found")
if not kinds or not columns:
    print(f"check-user-files: {header} declares no UserFile or Found", file=sys.stderr)
    sys.exit(1)

# The table's rows: "{UserFile::Settings, {U, A, K, S, K, A, S}},".
table = {}
for kind, actions in re.findall(r"\{\s*UserFile::(\w+)\s*,\s*\{([^}]*)\}\s*\}", rules_text):
    table[kind] = [action.strip() for action in actions.split(",")]
for kind in kinds:
    if kind not in table:
        faults.append(f"{rules.name}: the kind {kind} has no row")
    elif len(table[kind]) != len(columns):
        faults.append(f"{rules.name}: the row of {kind} has {len(table[kind])} actions for {len(columns)} columns")


def rows(text):
    """Each table row of the doc as its cells, header and rule lines left out."""
    for line in text.splitlines():
        if not line.startswith("|"):
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if all(re.fullmatch(r":?-+:?", cell) for cell in cells):
            continue
        yield cells


# The doc's list of kinds: "| `Settings` | `settings.ini` |".
listed = [cells[0].strip("`") for cells in rows(doc_text)
          if len(cells) == 2 and re.fullmatch(r"`\w+`", cells[0])]
for kind in kinds:
    if listed.count(kind) != 1:
        faults.append(f"{doc.name}: the list of kinds names {kind} {listed.count(kind)} times")
for kind in sorted(set(listed) - set(kinds)):
    faults.append(f"{doc.name}: the list of kinds names {kind}, which is no kind")

# The doc's grid: a header "| kind | ok | missing | ... |", then rows whose
# first cell names kinds in backticks and whose other cells are the actions.
grid_header = next((cells for cells in rows(doc_text) if cells[0] == "kind" and len(cells) > 2), None)
if grid_header is None:
    faults.append(f"{doc.name}: no grid (a table whose header starts \"| kind |\" with the columns)")
else:
    wanted = [words_of(column) for column in columns]
    if grid_header[1:] != wanted:
        faults.append(f"{doc.name}: the grid's columns are {', '.join(grid_header[1:])}; "
                      f"the table's are {', '.join(wanted)}")
    in_grid = {}
    for cells in rows(doc_text):
        named = re.findall(r"`(\w+)`", cells[0])
        if len(cells) != len(grid_header) or not named or not all(re.fullmatch(r"[A-Z]", c) for c in cells[1:]):
            continue
        for kind in named:
            in_grid[kind] = in_grid.get(kind, 0) + 1
            if kind not in table:
                faults.append(f"{doc.name}: the grid names {kind}, which has no row in the table")
            elif cells[1:] != table[kind]:
                faults.append(f"{doc.name}: the grid gives {kind} {' '.join(cells[1:])}; "
                              f"the table gives it {' '.join(table[kind])}")
    for kind in kinds:
        if in_grid.get(kind, 0) != 1:
            faults.append(f"{doc.name}: the grid names {kind} {in_grid.get(kind, 0)} times")

for fault in faults:
    print(f"check-user-files: {fault}", file=sys.stderr)
sys.exit(1 if faults else 0)

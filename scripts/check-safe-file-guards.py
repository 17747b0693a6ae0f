#!/usr/bin/env python3
"""Every guard of support/safe_file is seen by a test: each one listed in
scripts/safe-file-guards.txt is taken away in a copy of safe_file's sources
and tests, the safe_file test program is built from that copy, and the tests
named for it must fail there. A guard that moves, or whose code changes, no
longer matches its text in the list, and that fails here too: its entry
moves with it.

The copies are built beside the build folder's own libraries with its own
compile and link lines (read from compile_commands.json and ninja), each
source compiled once for all and only what the taken-away line reaches
compiled again for each copy, and the copies run side by side.

Usage: check-safe-file-guards.py ROOT BUILD [LIST]
"""
import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile

root = pathlib.Path(sys.argv[1]).resolve()
build = pathlib.Path(sys.argv[2]).resolve()
listed = pathlib.Path(sys.argv[3]) if len(sys.argv) > 3 else root / "scripts" / "safe-file-guards.txt"
program = "tests/safe_file/safe_file_tests"
# The folders copied, in which the guards and the tests lie.
copied = ["support/safe_file", "tests/safe_file"]
# A copy whose tests neither pass nor fail by then has been made to hang (a
# wait taken away, or one that never ends): the guard is seen. The tree as
# it stands runs every named test in one program, on a machine the copies
# load: it has the longer bound, and passes within it.
hang_bound_s = 30
tree_bound_s = 240


def read_guards(path):
    """The entries of the list: blocks of "key text" lines, a blank line
    between them, "#" lines said of the block they stand in. The code taken
    away and put in its place is as it stands, its indent too, a "take" or
    "put" line for each of its lines."""
    guards, entry = [], {}
    for number, line in enumerate(path.read_text().splitlines() + [""], 1):
        if line.startswith("#"):
            continue
        if not line.strip():
            if entry:
                guards.append(entry)
            entry = {}
            continue
        key, _, text = line.rstrip().partition(" ")
        if key in ("take", "put") and key in entry:
            entry[key] += "\n" + text
            continue
        if key not in ("guard", "file", "take", "put", "fails") or key in entry:
            sys.exit(f"{path}:{number}: a line of an entry is one of guard, file, fails once each, and of take "
                     f"and put, one line of code after another")
        entry[key] = text if key in ("take", "put") else text.strip()
        entry.setdefault("line", number)
    for entry in guards:
        missing = [key for key in ("guard", "file", "take", "put", "fails") if key not in entry]
        if missing:
            sys.exit(f"{path}:{entry['line']}: the entry lacks {', '.join(missing)}")
        entry["fails"] = entry["fails"].split()
    return guards


def sh(command, cwd, timeout=None):
    return subprocess.run(command, cwd=cwd, shell=True, capture_output=True, text=True, timeout=timeout)


faults = []
guards = read_guards(listed)
for entry in guards:
    path = root / entry["file"]
    if not any(entry["file"].startswith(folder + "/") for folder in copied) or not path.is_file():
        faults.append(f"{entry['guard']}: {entry['file']} is no file of {', '.join(copied)}")
        continue
    found = path.read_text().count(entry["take"])
    if found != 1:
        faults.append(f"{entry['guard']}: {entry['file']} holds \"{entry['take']}\" {found} times, not once: "
                      f"its entry in {listed.name} is to move with it")
if faults:
    print("\n".join(faults), file=sys.stderr)
    sys.exit(1)

# The program's compile lines: each source's of safe_file and of its test
# program, and the link line that puts them beside the build's libraries.
objects_of = ("support/safe_file/CMakeFiles/support_safe_file.dir/", "tests/safe_file/CMakeFiles/safe_file_tests.dir/")
compiles = []
for unit in json.loads((build / "compile_commands.json").read_text()):
    words = shlex.split(unit["command"]) if "command" in unit else unit["arguments"]
    output = words[words.index("-o") + 1]
    if output.startswith(objects_of):
        compiles.append((pathlib.Path(unit["file"]).resolve(), words))
commands = sh(f"ninja -C {shlex.quote(str(build))} -t commands {program}", build)
links = [line for line in commands.stdout.splitlines() if f"-o {program} " in line]
if commands.returncode != 0 or len(links) != 1 or not compiles:
    sys.exit(f"check-safe-file-guards: {build} does not build {program} with Ninja: {commands.stderr}")
link = shlex.split(links[0].removeprefix(": && ").removesuffix(" && :"))
library = "support/safe_file/libsupport_safe_file.a"
ccache = shutil.which("ccache")


def compile_unit(tree, source, words, obj):
    """Compiles `source` of the tree as it stands in the copy `tree` into
    `obj`, with the dependencies it read beside it."""
    copy = tree / source.relative_to(root)
    line = []
    for word in words:
        for folder in copied:
            word = word.replace(str(root / folder), str(tree / folder))
        line.append(word)
    at = line.index("-o")
    line[at + 1] = str(obj)
    line[line.index("-c") + 1] = str(copy)
    if line[-1] == str(source):
        line[-1] = str(copy)
    # Without debug information: a copy is built to be run once, and its
    # objects and programs stay small beside many others.
    line += ["-g0", "-MD", "-MF", str(obj) + ".d"]
    environment = dict(os.environ, CCACHE_BASEDIR=str(tree), CCACHE_NOHASHDIR="1")
    return subprocess.run(([ccache] if ccache else []) + line, cwd=tree, capture_output=True, text=True,
                          env=environment)


def reads_of(obj, tree):
    """The files of the copy that an object's source read."""
    text = pathlib.Path(str(obj) + ".d").read_text().replace("\\\n", " ")
    # ccache writes the copy's own paths relative to it.
    paths = {(tree / word).resolve() for word in text.split(":", 1)[1].split()}
    return {path.relative_to(tree) for path in paths if path.is_relative_to(tree)}


def link_program(tree, objects):
    line, placed = [], False
    for word in link:
        if word.endswith(".o") and objects_of[1] in word:
            continue
        if word == library:
            if not placed:
                line += [str(obj) for obj in objects]
            placed = True
            continue
        if word == "-o":
            line.append(word)
            continue
        line.append(str(tree / "safe_file_tests") if word == program else word)
    return subprocess.run(line + ["-s"], cwd=build, capture_output=True, text=True)


def first_lines(said):
    return "\n".join(said.splitlines()[:20])


def copy_tree(into):
    for folder in copied:
        shutil.copytree(root / folder, into / folder)


def end_group(process):
    """Ends the test program's whole process group: the tests' FUSE server
    with it, which lets every call it holds go as it ends, so that a test
    program held in one of them in the kernel can end too."""
    for signal_number in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, signal_number)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=10)
            return
        except subprocess.TimeoutExpired:
            continue


def run_tests(binary, names, bound):
    """Runs the named tests: their outcome by name (a copy that hangs or
    dies mid-test: every one failed), and what the run said."""
    environment = dict(os.environ, GTEST_COLOR="no")
    process = subprocess.Popen([str(binary), f"--gtest_filter={':'.join(names)}"], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, env=environment, start_new_session=True)
    try:
        out, err = process.communicate(timeout=bound)
    except subprocess.TimeoutExpired:
        end_group(process)
        process.communicate()
        return {name: False for name in names}, f"hung past {bound} s"
    ran = subprocess.CompletedProcess(process.args, process.returncode, out, err)
    said = ran.stdout + ran.stderr
    passed = set(re.findall(r"^\[       OK \] (\S+)", said, re.M))
    failed = set(re.findall(r"^\[  FAILED  \] (\S+) \(", said, re.M))
    died = ran.returncode != 0 and not failed
    return {name: name in passed and not died for name in names if name in passed | failed or died}, said


with tempfile.TemporaryDirectory(prefix="safe_file_guards_") as temp:
    work = pathlib.Path(temp)
    base = work / "as_it_stands"
    copy_tree(base)
    units = []
    for at, (source, words) in enumerate(compiles):
        units.append((source, words, base / f"{at}_{source.name}.o"))
    jobs = os.cpu_count() or 8
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(lambda unit: compile_unit(base, *unit), units))
    for (source, _, _), result in zip(units, results):
        if result.returncode != 0:
            sys.exit(f"check-safe-file-guards: {source} does not compile as it stands:\n{result.stderr}")
    reads = [reads_of(obj, base) for _, _, obj in units]
    built = link_program(base, [obj for _, _, obj in units])
    if built.returncode != 0:
        sys.exit(f"check-safe-file-guards: the program does not link as it stands:\n{built.stderr}")

    # Each named test is one of the program's, and passes as it stands.
    everyone = sorted({name for entry in guards for name in entry["fails"]})
    outcome, said = run_tests(base / "safe_file_tests", everyone, tree_bound_s)
    for name in everyone:
        if name not in outcome:
            faults.append(f"{name}: named in {listed.name}, but no test of {program}")
        elif not outcome[name]:
            faults.append(f"{name}: fails as the tree stands, so it tells nothing of a guard taken away")
    if faults:
        print("\n".join(faults) + "\n" + said, file=sys.stderr)
        sys.exit(1)

    def take_away(numbered):
        tree = work / f"guard_{numbered[0]}"
        try:
            return take_away_in(tree, numbered[1])
        finally:
            shutil.rmtree(tree, ignore_errors=True)

    def take_away_in(tree, entry):
        copy_tree(tree)
        path = tree / entry["file"]
        path.write_text(path.read_text().replace(entry["take"], entry["put"]))
        touched = pathlib.Path(entry["file"])
        objects = []
        for (source, words, obj), read in zip(units, reads):
            if touched not in read:
                objects.append(obj)
                continue
            obj = tree / obj.name
            result = compile_unit(tree, source, words, obj)
            if result.returncode != 0:
                return f"{entry['guard']}: does not compile taken away:\n{first_lines(result.stderr)}"
            objects.append(obj)
        built = link_program(tree, objects)
        if built.returncode != 0:
            return f"{entry['guard']}: does not link taken away:\n{first_lines(built.stderr)}"
        outcome, said = run_tests(tree / "safe_file_tests", entry["fails"], hang_bound_s)
        passed = [name for name in entry["fails"] if outcome.get(name, True)]
        if passed:
            return (f"{entry['guard']} ({entry['file']}): taken away, {', '.join(passed)} still "
                    f"pass{'es' if len(passed) == 1 else ''}: no test named for it sees it")
        return None

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for fault in pool.map(take_away, enumerate(guards)):
            if fault:
                faults.append(fault)

for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)

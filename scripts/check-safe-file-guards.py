#!/usr/bin/env python3
"""Every guard of support/safe_file is seen by a test: each one listed in
scripts/safe-file-guards.txt is taken away in a copy of safe_file's sources
and tests, the test programs its entry names are built from that copy, and
the tests named for it must fail there. A guard that moves, or whose code
changes, no longer matches its text in the list, and that fails here too:
its entry moves with it.

The copies are built beside the build folder's own libraries with its own
compile and link lines (read from compile_commands.json and ninja), each
source compiled once for all and only what the taken-away line reaches
compiled again for each copy, and the copies run side by side, as many at
once as the check is given processors.

A test is named "Suite.Test" (of the safe_file test program) or
"PROGRAM:Suite.Test" (of another test program built from safe_file's tests
and library: safe_file_memory_tests, crash_safe_writers_tests).

Usage: check-safe-file-guards.py ROOT BUILD [LIST] [--jobs N] [--test-bound SECONDS]
  --jobs: copies built and run at once (else $SAFE_FILE_GUARDS_JOBS, else
          the processors this process may run on)
  --test-bound: how long one named test may take in a copy before its
          copy counts as hung (150 s: a test fails on its own within it)
"""
import argparse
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
import time

arguments = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
arguments.add_argument("root")
arguments.add_argument("build")
arguments.add_argument("list", nargs="?")
arguments.add_argument("--jobs", type=int, default=int(os.environ.get("SAFE_FILE_GUARDS_JOBS", "0")))
arguments.add_argument("--test-bound", type=float, default=150)
given = arguments.parse_args()
root = pathlib.Path(given.root).resolve()
build = pathlib.Path(given.build).resolve()
listed = pathlib.Path(given.list) if given.list else root / "scripts" / "safe-file-guards.txt"
jobs = given.jobs if given.jobs > 0 else len(os.sched_getaffinity(0))
# The program a test name without one is of.
default_program = "safe_file_tests"
# The folders copied, in which the guards and the tests lie.
copied = ["support/safe_file", "tests/safe_file"]
# A copy's tests that neither pass nor fail within their bound have been
# made to hang (a wait taken away, or one that never ends): that is no
# failure of a named test, and the guard counts as unseen, unless its entry
# says the hang is what shows it ("hangs"). A test fails on its own within
# the bound: each of its waits for what must come is of 60 s, two at most.
# The tree as it stands runs every named test of a program at once, on a
# machine the copies load: it has the longer bound, and passes within it.
tree_bound_s = 240
# How long a test program's FUSE servers have to end once it did.
servers_bound_s = 10


def read_guards(path):
    """The entries of the list: blocks of "key text" lines, a blank line
    between them, "#" lines said of the block they stand in. The code taken
    away and put in its place is as it stands, its indent too, a "take" or
    "put" line for each of its lines; "hangs", rarely, says why a hang of
    the named tests is what shows the guard taken away."""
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
        if key not in ("guard", "file", "take", "put", "fails", "hangs") or key in entry:
            sys.exit(f"{path}:{number}: a line of an entry is one of guard, file, fails, hangs once each, and of "
                     f"take and put, one line of code after another")
        entry[key] = text if key in ("take", "put") else text.strip()
        entry.setdefault("line", number)
    for entry in guards:
        missing = [key for key in ("guard", "file", "take", "put", "fails") if key not in entry]
        if missing:
            sys.exit(f"{path}:{entry['line']}: the entry lacks {', '.join(missing)}")
        entry["fails"] = entry["fails"].split()
    return guards


def program_of(name):
    """The program a named test is of, and its name there."""
    program, _, test = name.rpartition(":")
    return program or default_program, test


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

# Each source's compile line, by the object it makes.
compiles = {}
for unit in json.loads((build / "compile_commands.json").read_text()):
    words = shlex.split(unit["command"]) if "command" in unit else unit["arguments"]
    output = words[words.index("-o") + 1]
    compiles[output] = (pathlib.Path(unit["file"]).resolve(), words)
library = "support/safe_file/libsupport_safe_file.a"
library_objects = "support/safe_file/CMakeFiles/support_safe_file.dir/"
targets = sh(f"ninja -C {shlex.quote(str(build))} -t targets all", build).stdout
ccache = shutil.which("ccache")


def in_copied(source):
    return any(source.is_relative_to(root / folder) for folder in copied)


class Program:
    """A test program as the build links it: its path there, its link line,
    and the objects of it compiled from the copied folders."""

    def __init__(self, name):
        self.name = name
        paths = [line.split(":")[0] for line in targets.splitlines()
                 if re.match(r"[^:]*/" + re.escape(name) + r": CXX_EXECUTABLE_LINKER", line)]
        commands = sh(f"ninja -C {shlex.quote(str(build))} -t commands {paths[0]}", build) if paths else None
        links = [line for line in commands.stdout.splitlines() if f"-o {paths[0]} " in line] if paths else []
        if not links or commands.returncode != 0:
            sys.exit(f"check-safe-file-guards: {build} does not build the test program {name} with Ninja")
        self.path = paths[0]
        self.link = shlex.split(links[0].removeprefix(": && ").removesuffix(" && :"))
        if library not in self.link:
            sys.exit(f"check-safe-file-guards: {name} is not linked with {library}")
        self.own = [word for word in self.link
                    if word.endswith(".o") and word in compiles and in_copied(compiles[word][0])]


named = sorted({program_of(name)[0] for entry in guards for name in entry["fails"]})
programs = {name: Program(name) for name in named}
# Every source compiled from the copies: the library's, then each program's own.
outputs = sorted(output for output in compiles if output.startswith(library_objects))
outputs += sorted({output for program in programs.values() for output in program.own})
if not any(output.startswith(library_objects) for output in outputs):
    sys.exit(f"check-safe-file-guards: {build} compiles no source of support/safe_file")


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


def link_program(tree, program, objects):
    """Links `program` in the copy `tree` from `objects` (by the output each
    stands for), safe_file's in the place of its library."""
    line, placed = [], False
    for word in program.link:
        if word in program.own:
            line.append(str(objects[word]))
        elif word == library:
            # Where the library is named again, its objects are in already.
            if not placed:
                line += [str(obj) for output, obj in objects.items() if output.startswith(library_objects)]
            placed = True
        elif word == program.path:
            line.append(str(tree / program.name))
        else:
            line.append(word)
    return subprocess.run(line + ["-s"], cwd=build, capture_output=True, text=True)


def first_lines(said):
    return "\n".join(said.splitlines()[:20])


def copy_tree(into):
    for folder in copied:
        shutil.copytree(root / folder, into / folder)


def group_left(group):
    """Whether a process of the group `group` is still there."""
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == group and fields[0] != "Z":
            return True
    return False


def end_group(group):
    """Ends what is left of a test program's process group: the tests' FUSE
    servers with it, whose end lets every call they hold go, so that a test
    program held in one of them in the kernel can end too. Asked first,
    then killed."""
    for signal_number in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(group, signal_number)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + servers_bound_s
        while group_left(group) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not group_left(group):
            return


def dying(pid):
    """Whether the process `pid` has begun to end, and waits only for its
    threads: it dumps its core, which waits for each, or its first thread
    has ended."""
    try:
        status = pathlib.Path(f"/proc/{pid}/status").read_text()
    except OSError:
        return False
    state = re.search(r"^State:\s+(\S)", status, re.M)
    return bool(re.search(r"^CoreDumping:\s+1", status, re.M)) or bool(state and state.group(1) in "ZX")


def unmount_beneath(folder):
    """Takes every mount left beneath `folder` off it (a server killed
    before it unmounted), deepest first, so that nothing stays mounted and
    the folder can go."""
    mounts = []
    for line in pathlib.Path("/proc/self/mountinfo").read_text().splitlines():
        point = re.sub(r"\\([0-7]{3})", lambda code: chr(int(code.group(1), 8)), line.split()[4])
        if pathlib.Path(point).is_relative_to(folder):
            mounts.append(point)
    for point in sorted(mounts, key=len, reverse=True):
        if subprocess.run(["fusermount3", "-uz", point], capture_output=True).returncode != 0:
            subprocess.run(["umount", "-l", point], capture_output=True)


def run_tests(binary, names, bound, scratch):
    """Runs the named tests of one program, their folders in `scratch`:
    their outcome by name (a copy that dies mid-test: every one failed;
    None: the run was ended at the bound), and what the run said. What
    they started is ended and unmounted once the program ends."""
    scratch.mkdir(parents=True)
    said_at = scratch / "said.txt"
    environment = dict(os.environ, GTEST_COLOR="no", TMPDIR=str(scratch))
    # Its words go to a file: a server of a program that died, which holds
    # what it inherited, keeps no pipe of this one's open.
    with open(said_at, "w") as said_to:
        process = subprocess.Popen([str(binary), f"--gtest_filter={':'.join(names)}"], stdout=said_to,
                                   stderr=subprocess.STDOUT, env=environment, start_new_session=True)
    deadline, hung, ended = time.monotonic() + bound, False, False
    while process.poll() is None:
        if time.monotonic() >= deadline:
            hung = True
            break
        # A program that dies (a crash, an abort) ends only once each of
        # its threads held in a call a FUSE server has is answered, which
        # the server does once it ends.
        if not ended and dying(process.pid):
            end_group(process.pid)
            ended = True
        time.sleep(0.05)
    end_group(process.pid)
    process.wait()
    unmount_beneath(scratch)
    said = said_at.read_text(errors="replace")
    if hung:
        return None, said + f"\nhung past {bound:.0f} s"
    passed = set(re.findall(r"^\[       OK \] (\S+)", said, re.M))
    failed = set(re.findall(r"^\[  FAILED  \] (\S+) \(", said, re.M))
    died = process.returncode != 0 and not failed
    return {name: name in passed and not died for name in names if name in passed | failed or died}, said


def bound_of(names):
    return given.test_bound * max(len(names), 1)


def by_program(names):
    """The named tests by the program they are of: its tests' own names,
    and the names as the list gives them."""
    tests = {}
    for name in names:
        program, test = program_of(name)
        tests.setdefault(program, []).append((test, name))
    return tests


with tempfile.TemporaryDirectory(prefix="safe_file_guards_") as temp:
    work = pathlib.Path(temp)
    base = work / "as_it_stands"
    copy_tree(base)
    objects = {output: base / f"{at}_{compiles[output][0].name}.o" for at, output in enumerate(outputs)}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(lambda output: compile_unit(base, *compiles[output], objects[output]), outputs))
    for output, result in zip(outputs, results):
        if result.returncode != 0:
            sys.exit(f"check-safe-file-guards: {compiles[output][0]} does not compile as it stands:\n"
                     f"{result.stderr}")
    reads = {output: reads_of(objects[output], base) for output in outputs}
    for program in programs.values():
        built = link_program(base, program, objects)
        if built.returncode != 0:
            sys.exit(f"check-safe-file-guards: {program.name} does not link as it stands:\n{built.stderr}")

    # Each named test is one of its program's, and passes as it stands.
    everyone = sorted({name for entry in guards for name in entry["fails"]})
    for program, tests in by_program(everyone).items():
        outcome, said = run_tests(base / program, [test for test, _ in tests], tree_bound_s,
                                  work / "runs" / f"as_it_stands_{program}")
        for test, name in tests:
            if outcome is None:
                faults.append(f"{name}: does not end as the tree stands")
            elif test not in outcome:
                faults.append(f"{name}: named in {listed.name}, but no test of {programs[program].path}")
            elif not outcome[test]:
                faults.append(f"{name}: fails as the tree stands, so it tells nothing of a guard taken away")
        if faults:
            print("\n".join(faults) + "\n" + said, file=sys.stderr)
            sys.exit(1)

    def take_away(numbered):
        tree = work / f"guard_{numbered[0]}"
        try:
            return take_away_in(tree, numbered[1])
        finally:
            unmount_beneath(tree)
            shutil.rmtree(tree, ignore_errors=True)

    def take_away_in(tree, entry):
        copy_tree(tree)
        path = tree / entry["file"]
        path.write_text(path.read_text().replace(entry["take"], entry["put"]))
        touched = pathlib.Path(entry["file"])
        tests = by_program(entry["fails"])
        reached = {output for program in tests for output in programs[program].own}
        reached |= {output for output in outputs if output.startswith(library_objects)}
        mine = dict(objects)
        for output in sorted(reached):
            if touched not in reads[output]:
                continue
            mine[output] = tree / objects[output].name
            result = compile_unit(tree, *compiles[output], mine[output])
            if result.returncode != 0:
                return f"{entry['guard']}: does not compile taken away:\n{first_lines(result.stderr)}"
        passed, hung = [], []
        for program, named_tests in tests.items():
            built = link_program(tree, programs[program], mine)
            if built.returncode != 0:
                return f"{entry['guard']}: does not link taken away:\n{first_lines(built.stderr)}"
            names = [test for test, _ in named_tests]
            outcome, _ = run_tests(tree / program, names, bound_of(names), tree / "runs" / program)
            if outcome is None:
                hung += [name for _, name in named_tests]
                continue
            passed += [name for test, name in named_tests if outcome.get(test, True)]
        if passed:
            return (f"{entry['guard']} ({entry['file']}): taken away, {', '.join(passed)} still "
                    f"pass{'es' if len(passed) == 1 else ''}: no test named for it sees it")
        if hung and "hangs" not in entry:
            return (f"{entry['guard']} ({entry['file']}): taken away, {', '.join(hung)} ran past "
                    f"{given.test_bound:.0f} s a test and never ended: a hang is no failure of a test (its "
                    f"entry says \"hangs\" where the hang is what shows it)")
        return None

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for fault in pool.map(take_away, enumerate(guards)):
            if fault:
                faults.append(fault)

for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)

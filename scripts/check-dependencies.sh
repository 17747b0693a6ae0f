#!/usr/bin/env bash
# Checks that docs/dependencies.md says what the CMake files do: for every
# target of the components, the targets of ours it links; and that the
# picture in docs/architecture.md does so for the targets it draws. The link
# lines are read from CMake's own graph of a fresh configure, so a line that
# changes without the table (or the table without the line) fails here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cmake -S "$root" -B "$work/build" -G Ninja --graphviz="$work/graph.dot" >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "check-dependencies: the configure step failed" >&2
    exit 1
fi

python3 - "$root" "$work/graph.dot" <<'EOF'
import pathlib, re, sys

root = pathlib.Path(sys.argv[1])
graph = pathlib.Path(sys.argv[2]).read_text()
components = ["support", "didurarizod", "libzadove", "game", "rsp", "kiln", "spvfold",
              "renderer", "zadoveiler", "shell"]

# Our targets: those the components' CMake files add.
ours = set()
for component in components:
    for cmake_file in (root / component).rglob("CMakeLists.txt"):
        ours.update(re.findall(r"add_(?:library|executable)\(\s*([A-Za-z0-9_]+)", cmake_file.read_text()))

# What each of them links, from the graph's edges.
built = {target: set() for target in ours}
for source, target in re.findall(r'^\s*"node\d+" -> "node\d+".*// (\S+) -> (\S+)\s*$', graph, re.M):
    if source in ours and target in ours:
        built[source].add(target)

# What the table says: rows "| `target` | folder | `a`, `b` | ... |".
documented = {}
table = (root / "docs" / "dependencies.md").read_text()
for line in table.splitlines():
    cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
    if len(cells) < 3 or not re.fullmatch(r"`[A-Za-z0-9_]+`", cells[0]):
        continue
    documented[cells[0].strip("`")] = set(re.findall(r"`([A-Za-z0-9_]+)`", cells[2]))

def named(targets):
    return ", ".join(sorted(targets)) or "nothing of ours"

faults = []
for target in sorted(ours | documented.keys()):
    if target not in documented:
        faults.append(f"docs/dependencies.md: {target}: built but not in the table")
    elif target not in ours:
        faults.append(f"docs/dependencies.md: {target}: in the table but no component builds it")
    elif built[target] != documented[target]:
        faults.append(f"docs/dependencies.md: {target}: links {named(built[target])}; "
                      f"the table says {named(documented[target])}")

# The architecture page's picture, lines "target -> a, b", says the same of
# each target it draws.
picture = (root / "docs" / "architecture.md").read_text()
for target, links in re.findall(r"^([A-Za-z0-9_]+) +-> +(.+)$", picture, re.M):
    drawn = set(re.findall(r"[A-Za-z0-9_]+", links))
    if target not in ours:
        faults.append(f"docs/architecture.md: {target}: drawn but no component builds it")
    elif built[target] != drawn:
        faults.append(f"docs/architecture.md: {target}: links {named(built[target])}; the page draws {named(drawn)}")
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
EOF

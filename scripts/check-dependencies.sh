#!/usr/bin/env bash
# Checks that docs/dependencies.md says what the CMake files do: for every
# target of the components, the targets of ours it links; and that the
# picture in docs/architecture.md does so for the targets it draws. The link
# lines are read from CMake's own graph of a fresh configure, so a line that
# changes without the table (or the table without the line) fails here.
# The page's lines "target never -> a, b" say what a target must not reach
# at any depth, through any target it links: a target of ours or of a
# package by its name, a library file by its own ("imgui" for libimgui.a).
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

# Every link of the graph, imported targets and library files too.
edges = {}
for source, target in re.findall(r'^\s*"node\d+" -> "node\d+".*// (\S+) -> (\S+)\s*$', graph, re.M):
    edges.setdefault(source, []).append(target)
nodes = set(re.findall(r'^\s*"node\d+" \[ label = "([^"]+)"', graph, re.M))

# What each of ours links of ours.
built = {target: {linked for linked in edges.get(target, []) if linked in ours} for target in ours}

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

# What a target must never reach, through any target it links.
def is_named(node, name):
    library = re.fullmatch(r"lib(.+?)\.(?:a|so(?:\.[0-9.]+)?)", pathlib.PurePath(node).name)
    return node == name or (library is not None and library.group(1) == name)

for target, names in re.findall(r"^([A-Za-z0-9_]+) +never +-> +(.+)$", picture, re.M):
    if target not in ours:
        faults.append(f"docs/architecture.md: {target}: said never to link, but no component builds it")
        continue
    # The way to each node reached, as the chain of links from the target.
    ways = {target: [target]}
    queue = [target]
    while queue:
        node = queue.pop(0)
        for linked in edges.get(node, []):
            if linked not in ways:
                ways[linked] = ways[node] + [linked]
                queue.append(linked)
    for name in re.findall(r"[A-Za-z0-9_]+", names):
        if not any(is_named(node, name) for node in nodes):
            faults.append(f"docs/architecture.md: {target}: never links {name}, which the build has nothing of")
            continue
        for node, way in sorted(ways.items()):
            if node != target and is_named(node, name):
                faults.append(f"docs/architecture.md: {target}: links {name} ({' -> '.join(way)}); "
                              f"the page says it never does")
                break
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
EOF

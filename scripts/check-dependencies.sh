#!/usr/bin/env bash
# Checks that docs/dependencies.md says what the CMake files do: for every
# target of the components, the targets of ours it links; and that the
# picture in docs/architecture.md does so for the targets it draws. The link
# lines are read from CMake's own graph of a fresh configure, so a line that
# changes without the table (or the table without the line) fails here.
# The page's lines "target never -> a, b" say what a target must not reach
# at any depth, through any target it links: a target of ours or of a
# package by its name, a library file by its own ("imgui" for libimgui.a).
# CMake's graph leaves out links written in some generator expressions
# ($<LINK_ONLY:kiln> in a target's interface, a link in one configuration),
# so each target's links are also read as its CMake files write them. A
# target that takes another's include folder or source file by its path
# links nothing for the graph to show: a target's own include folders and
# sources lie in its own folder, and it reaches another's headers by
# linking it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Run once the top folder's CMake file is done and every target is made:
# each target's own properties as written, one line each.
cat >"$work/properties.cmake" <<'CMAKE'
function(write_target_properties directory)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        foreach(property IN ITEMS SOURCE_DIR INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES SOURCES
                                  INTERFACE_SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_property(value TARGET ${target} PROPERTY ${property})
            file(APPEND "${TARGET_PROPERTIES_FILE}" "${target}\t${property}\t${value}\n")
        endforeach()
    endforeach()
    get_property(children DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        write_target_properties("${child}")
    endforeach()
endfunction()
if(CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR AND NOT TARGET_PROPERTIES_DEFERRED)
    set(TARGET_PROPERTIES_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL write_target_properties "${CMAKE_SOURCE_DIR}")
endif()
CMAKE

if ! cmake -S "$root" -B "$work/build" -G Ninja --graphviz="$work/graph.dot" \
    -DCMAKE_PROJECT_INCLUDE="$work/properties.cmake" -DTARGET_PROPERTIES_FILE="$work/properties.txt" \
    >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "check-dependencies: the configure step failed" >&2
    exit 1
fi

python3 - "$root" "$work/graph.dot" "$work/properties.txt" <<'EOF'
import os, pathlib, re, sys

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

# Each target's own properties as its CMake files write them; a value is a
# CMake list whose items may be generator expressions, with ";" inside.
properties = {}
for line in pathlib.Path(sys.argv[3]).read_text().splitlines():
    target, name, value = line.split("\t", 2)
    properties.setdefault(target, {})[name] = value

def items(target, *names):
    for name in names:
        value, depth, item = properties.get(target, {}).get(name, ""), 0, ""
        for at, char in enumerate(value):
            if char == ";" and depth == 0:
                yield item
                item = ""
                continue
            depth += value.startswith("$<", at)
            depth -= char == ">" and depth > 0
            item += char
        yield item

def tokens(item):
    # The words of a generator expression: "$<LINK_LIBRARY:WHOLE_ARCHIVE,game>"
    # holds LINK_LIBRARY, WHOLE_ARCHIVE and game; a package's "a::b" is one.
    return [token for token in re.split(r"\$<|>|,|(?<!:):(?!:)", item) if token]

# What each of ours links of ours: as the graph shows it, and the links it
# leaves out, each with the item of the target's links that names it. An
# item "::@(...)" marks where a link was written, not a link.
built = {target: {linked for linked in edges.get(target, []) if linked in ours} for target in ours}
hidden = {target: {} for target in ours}
for target in ours:
    for item in items(target, "LINK_LIBRARIES", "INTERFACE_LINK_LIBRARIES"):
        if item.startswith("::@"):
            continue
        for token in tokens(item):
            if token == target:
                continue
            if token in ours and token not in built[target]:
                hidden[target].setdefault(token, item)
            # A link the graph left out leads on for what a target never reaches.
            library = re.fullmatch(r"/.*/lib[^/]+\.(?:a|so[.0-9]*)", token)
            if token in ours or token in nodes or "::" in token or library:
                if token not in edges.setdefault(target, []):
                    edges[target].append(token)
                    nodes.add(token)
for target in ours:
    built[target] |= hidden[target].keys()

def through(target):
    return "".join(f" ({name} through {item})" for name, item in sorted(hidden[target].items()))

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
                      f"the table says {named(documented[target])}{through(target)}")

# Each target's own include folders and sources lie in its folder: the
# deepest folder of a target of ours that holds them is its own. A path
# outside the tree (a package's, the build's) is no part's; a path inside
# one of these items' generator expressions is read as a path too, and a
# target of ours named there ($<TARGET_PROPERTY:kiln,...>) is borrowed.
real_root = os.path.realpath(root)
folders = {target: os.path.realpath(properties[target]["SOURCE_DIR"]) for target in ours if target in properties}

def within(path, folder):
    return path == folder or path.startswith(folder + os.sep)

def shown(path):
    return os.path.relpath(path, real_root) + ("/" if os.path.isdir(path) else "")

for target in sorted(folders):
    own = folders[target]
    for verb, names in (("includes", ("INCLUDE_DIRECTORIES", "INTERFACE_INCLUDE_DIRECTORIES")),
                        ("builds", ("SOURCES", "INTERFACE_SOURCES"))):
        for item in items(target, *names):
            if not item:
                continue
            paths = [token for token in tokens(item) if token.startswith("/")] if "$<" in item else [item]
            for path in paths:
                path = os.path.realpath(os.path.join(own, path))
                if not within(path, real_root):
                    continue
                holders = [folder for folder in folders.values() if within(path, folder)]
                holder = max(holders, key=len, default=None)
                if holder == own:
                    continue
                where = (f"the folder of {named(t for t in folders if folders[t] == holder)}" if holder
                         else "no component's folder")
                faults.append(f"{target}: {verb} {shown(path)}, in {where}, not its own {shown(own)}: "
                              f"a target reaches another's headers and code by linking it")
            for token in tokens(item) if "$<" in item else []:
                if token in ours and token != target:
                    faults.append(f"{target}: {verb} {token}'s through {item}: a target reaches another's "
                                  f"headers and code by linking it")

# The architecture page's picture, lines "target -> a, b", says the same of
# each target it draws.
picture = (root / "docs" / "architecture.md").read_text()
for target, links in re.findall(r"^([A-Za-z0-9_]+) +-> +(.+)$", picture, re.M):
    drawn = set(re.findall(r"[A-Za-z0-9_]+", links))
    if target not in ours:
        faults.append(f"docs/architecture.md: {target}: drawn but no component builds it")
    elif built[target] != drawn:
        faults.append(f"docs/architecture.md: {target}: links {named(built[target])}; "
                      f"the page draws {named(drawn)}{through(target)}")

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

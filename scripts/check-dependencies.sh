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
# target that takes another's include folder or source file by its path, or
# another's archive, links nothing for the graph to show: a target's own
# include folders and sources lie in its own folder, and it reaches
# another's headers and code by linking it by name. What a target links is
# then held against what its code includes, both ways.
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
        foreach(property IN ITEMS SOURCE_DIR BINARY_DIR INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES SOURCES
                                  INTERFACE_SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES COMPILE_OPTIONS
                                  INTERFACE_COMPILE_OPTIONS COMPILE_FLAGS LINK_OPTIONS INTERFACE_LINK_OPTIONS
                                  LINK_FLAGS)
            get_property(value TARGET ${target} PROPERTY ${property})
            file(APPEND "${TARGET_PROPERTIES_FILE}" "${target}\t${property}\t${value}\n")
        endforeach()
        # What a source file of the target is given of its own, as
        # SOURCE_<property>.
        get_property(sources TARGET ${target} PROPERTY SOURCES)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\$<")
                continue()
            endif()
            foreach(property IN ITEMS INCLUDE_DIRECTORIES COMPILE_OPTIONS COMPILE_FLAGS)
                get_property(value SOURCE "${source}" TARGET_DIRECTORY ${target} PROPERTY ${property})
                if(NOT value STREQUAL "")
                    file(APPEND "${TARGET_PROPERTIES_FILE}" "${target}\tSOURCE_${property}\t${value}\n")
                endif()
            endforeach()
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

python3 - "$root" "$work/graph.dot" "$work/properties.txt" "$work/build" <<'EOF'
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
    # The properties of each of a target's sources, one after another.
    known = properties.setdefault(target, {})
    known[name] = f"{known[name]};{value}" if name.startswith("SOURCE_") and name in known else value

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
# target of ours named there ($<TARGET_PROPERTY:kiln,...>) is borrowed. An
# include folder given as a compile option (-I, -isystem, -iquote,
# -idirafter; a file forced in by -include or -imacros), to the target or
# to one of its sources, is one of its include folders.
real_root = os.path.realpath(root)
real_build = os.path.realpath(sys.argv[4])
folders = {target: os.path.realpath(properties[target]["SOURCE_DIR"]) for target in ours if target in properties}

def within(path, folder):
    return path == folder or path.startswith(folder + os.sep)

def shown(path):
    return os.path.relpath(path, real_root) + ("/" if os.path.isdir(path) else "")

def holder_of(path):
    holders = [folder for folder in folders.values() if within(path, folder)]
    return max(holders, key=len, default=None)

def where(holder):
    return (f"the folder of {named(t for t in folders if folders[t] == holder)}" if holder
            else "no component's folder")

include_flags = ("-isystem", "-iquote", "-idirafter", "-imacros", "-include", "-I")

def words(target, *names):
    # The items of the properties, each generator expression's pieces and
    # each option's words ("SHELL:-I x" is two, a string property's
    # options are split at blanks).
    for item in items(target, *names):
        for token in tokens(item) if "$<" in item else [item]:
            yield from token.removeprefix("SHELL:").split()

def option_paths(target, *names):
    # The paths the include options name, as written.
    taken = False
    for word in words(target, *names):
        if taken:
            yield word
            taken = False
        elif word in include_flags:
            taken = True
        else:
            flag = next((flag for flag in include_flags if word.startswith(flag)), None)
            if flag:
                yield word[len(flag):]

options = ("COMPILE_OPTIONS", "INTERFACE_COMPILE_OPTIONS", "COMPILE_FLAGS", "SOURCE_COMPILE_OPTIONS",
           "SOURCE_COMPILE_FLAGS")
for target in sorted(folders):
    own = folders[target]
    for verb, names in (("includes", ("INCLUDE_DIRECTORIES", "INTERFACE_INCLUDE_DIRECTORIES",
                                      "SOURCE_INCLUDE_DIRECTORIES") + options),
                        ("builds", ("SOURCES", "INTERFACE_SOURCES"))):
        paths = list(option_paths(target, *options)) if verb == "includes" else []
        for item in items(target, *names):
            for token in tokens(item) if "$<" in item else []:
                if token in ours and token != target:
                    faults.append(f"{target}: {verb} {token}'s through {item}: a target reaches another's "
                                  f"headers and code by linking it")
        for item in items(target, *[name for name in names if name not in options]):
            if item:
                paths += [token for token in tokens(item) if token.startswith("/")] if "$<" in item else [item]
        for path in paths:
            path = os.path.realpath(os.path.join(own, path))
            if not within(path, real_root):
                continue
            holder = holder_of(path)
            if holder != own:
                faults.append(f"{target}: {verb} {shown(path)}, in {where(holder)}, not its own {shown(own)}: "
                              f"a target reaches another's headers and code by linking it")

# A target links another by its name, never by its file: a path in its
# links or link options (an archive, -Wl,<file>, -L<folder>) that is one of
# ours or lies in another's folder (in the tree or the build), "-l<target>",
# and a target of ours whose file or property a generator expression there
# names ($<TARGET_FILE:kiln>).
outputs = {f"lib{target}.{kind}": target for target in ours for kind in ("a", "so")}
for target in sorted(folders):
    own = folders[target]
    for item in items(target, "LINK_LIBRARIES", "INTERFACE_LINK_LIBRARIES", "LINK_OPTIONS", "INTERFACE_LINK_OPTIONS",
                      "LINK_FLAGS"):
        if not item or item.startswith("::@"):
            continue
        pieces = tokens(item) if "$<" in item else [item]
        if re.search(r"\$<TARGET_(?!NAME|EXISTS)[A-Z_]*:", item):
            for token in sorted({token for token in pieces if token in ours and token != target}):
                faults.append(f"{target}: links {token}'s file through {item}: a target links another by its name")
        for piece in pieces:
            for word in re.split(r"[\s,=]+", piece.removeprefix("SHELL:")):
                if word.startswith("-l") and word[2:] in ours and word[2:] != target:
                    faults.append(f"{target}: links {word[2:]} through {word}: a target links another by its name")
                    continue
                word = word.removeprefix("-L")
                if "/" not in word and word not in outputs:
                    continue
                path = os.path.realpath(os.path.join(properties[target].get("BINARY_DIR", own), word))
                linked = outputs.get(os.path.basename(path))
                said = word
                # The build's folders stand for the tree's.
                if within(path, real_build):
                    said = "the build's " + os.path.relpath(path, real_build)
                    path = os.path.join(real_root, os.path.relpath(path, real_build))
                holder = holder_of(path) if within(path, real_root) else None
                if linked == target or (linked is None and (holder is None or holder == own)):
                    continue
                what = f"{linked}'s archive" if linked else f"in {where(holder)}"
                faults.append(f"{target}: links {said}, {what}, by its path: a target links another by its name")

# A target links the targets whose headers its code includes, and includes
# a header of each target it links. Its code: its sources in the tree, the
# headers they reach that are its own, and every header in the include
# folders it alone offers. A header is the targets' that offer the deepest
# include folder holding it (game/include is the game's and its hooks'); one
# no target offers is its folder's. An include is looked for beside the file
# (for "x.h"), in the target's own include folders, then in those any target
# offers, as the compiler would with every link in place. A header of
# another's counts where the target links it or a target it links hands it
# on (a public link); a link counts where the target's code reaches one of
# its headers, itself or through the headers it includes. A target that
# offers no header (an umbrella, a backend built from a package's source) is
# linked for its code alone, and one with no code (the game kept whole) is
# what it links: neither is asked after here.
include_line = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)
header_kinds = (".h", ".hh", ".hpp", ".hxx", ".inl", ".inc")

def paths_of(target, name):
    for item in items(target, name):
        for path in [token for token in tokens(item) if token.startswith("/")] if "$<" in item else [item]:
            if path:
                yield os.path.realpath(os.path.join(folders[target], path))

offered = {}
for target in folders:
    for path in paths_of(target, "INTERFACE_INCLUDE_DIRECTORIES"):
        offered.setdefault(path, set()).add(target)
offered_folders = sorted(offered, key=len, reverse=True)
offered_by = {target for targets in offered.values() for target in targets}

def owners_of(path):
    # The deepest offered folder holding the file names its targets.
    return next((offered[folder] for folder in offered_folders if within(path, folder)), set())

listed = {}
for target in folders:
    for name in ("SOURCES", "INTERFACE_SOURCES"):
        for path in paths_of(target, name):
            listed.setdefault(path, set()).add(target)

read_includes = {}
def includes_in(path):
    if path not in read_includes:
        try:
            text = pathlib.Path(path).read_text(errors="replace")
        except OSError:
            text = ""
        read_includes[path] = include_line.findall(text)
    return read_includes[path]

# What a target's headers hand on to those that link it: its links but
# those for the link alone ($<LINK_ONLY:...>, a private link of an archive).
handed = {target: {token for item in items(target, "INTERFACE_LINK_LIBRARIES") if not item.startswith("$<LINK_ONLY:")
                   for token in tokens(item) if token in ours and token != target} for target in ours}

def reached(target):
    # The targets whose include folders a target compiles with.
    reach, queue = set(built[target]), list(built[target])
    while queue:
        for linked in handed.get(queue.pop(), ()):
            if linked not in reach:
                reach.add(linked)
                queue.append(linked)
    return reach

for target in sorted(folders):
    own = folders[target]
    own_folders = list(paths_of(target, "INCLUDE_DIRECTORIES"))
    reach = reached(target)
    code = [path for path in listed if target in listed[path] and within(path, real_root)]
    for folder, targets in offered.items():
        if targets == {target} and within(folder, own) and os.path.isdir(folder):
            code += [str(path) for path in pathlib.Path(folder).rglob("*")
                     if path.suffix in header_kinds and listed.get(str(path), {target}) <= {target}]
    # Each file with whether it is the target's own code; the headers of
    # others it reaches are followed for the targets they lead to.
    queue, seen, used = [(path, True) for path in code], {path: True for path in code}, set()
    while queue:
        source, mine = queue.pop()
        for mark, name in includes_in(source):
            beside = [os.path.dirname(source)] if mark == '"' else []
            found = next(((folder, os.path.realpath(os.path.join(folder, name)))
                          for folder in beside + (own_folders if mine else []) + offered_folders
                          if os.path.isfile(os.path.join(folder, name))), None)
            if found is None or not within(found[1], real_root):
                continue
            folder, header = found
            owners, holder = owners_of(header), holder_of(header)
            used |= owners
            header_mine = mine and (target in owners or (not owners and holder == own))
            # Reached by its path: no target offers it, or the name leads out
            # of the folder it was found from ("../../kiln/src/x.h").
            by_path = not owners or not within(header, os.path.realpath(folder))
            if mine and by_path and holder != own and target not in owners:
                faults.append(f"{target}: {shown(source)} includes {shown(header)} by its path, in {where(holder)}, "
                              f"not its own: a target reaches another's headers by linking it")
            elif mine and owners and target not in owners and not owners & reach:
                faults.append(f"{target}: {shown(source)} includes {name}, a header of {named(owners)}, "
                              f"which it does not link")
            if seen.get(header) is None or (header_mine and not seen[header]):
                seen[header] = header_mine
                queue.append((header, header_mine))
    # A target with no code of its own (the game kept whole) is made of
    # what it links.
    for linked in sorted(built[target]) if code else []:
        if linked in offered_by and linked not in used:
            faults.append(f"{target}: links {linked}, whose headers nothing of its code includes")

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
# A link is read from both a target's own links and those it hands on.
for fault in dict.fromkeys(faults):
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
EOF

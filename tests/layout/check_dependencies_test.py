#!/usr/bin/env python3
"""The dependency check passes a copy of the tree as it stands, and names
each borrowing planted in a copy: a target that takes another's include
folder or source file by its path, or links another target through a
generator expression that the table does not allow.

Usage: check_dependencies_test.py ROOT   (the source tree)
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

source = pathlib.Path(sys.argv[1])
core = "renderer/core/CMakeLists.txt"
gpu_file = sorted(path.name for path in (source / "renderer/gpu").glob("*.cpp"))[0]

# What is planted, at the end of which CMake file, and what the check must
# say of it.
PLANTS = [
    ("an include folder of another part", core,
     "target_include_directories(orva_core PRIVATE ${CMAKE_SOURCE_DIR}/kiln/include)",
     ["orva_core: includes kiln/include/, in the folder of kiln, not its own renderer/core/"]),
    ("an include folder through another's property", core,
     "target_include_directories(orva_core PRIVATE $<TARGET_PROPERTY:kiln,INTERFACE_INCLUDE_DIRECTORIES>)",
     ["orva_core: includes kiln's through $<TARGET_PROPERTY:kiln,INTERFACE_INCLUDE_DIRECTORIES>"]),
    ("a source file of another part", core, f"target_sources(orva_core PRIVATE ../gpu/{gpu_file})",
     [f"orva_core: builds renderer/gpu/{gpu_file}, in the folder of orva_gpu, orva_gui_vulkan_backend"]),
    ("an include folder of a part below the target's folder", "support/CMakeLists.txt",
     "target_include_directories(support INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/zip/include)",
     ["support: includes support/zip/include/, in the folder of support_zip, not its own support/"]),
    ("a link only for those that link it", core, "target_link_libraries(orva_core INTERFACE $<LINK_ONLY:kiln>)",
     ["docs/dependencies.md: orva_core: links didurarizod, kiln,", "(kiln through $<LINK_ONLY:kiln>)",
      "docs/architecture.md: orva_core: links kiln (orva_core -> kiln); the page says it never does"]),
    ("a link in one configuration", core, "target_link_libraries(orva_core PRIVATE $<$<CONFIG:Debug>:spvfold>)",
     ["docs/dependencies.md: orva_core: links didurarizod, spvfold,", "(spvfold through $<$<CONFIG:Debug>:spvfold>)"]),
]


def run(tree):
    return subprocess.run(["bash", str(tree / "scripts/check-dependencies.sh")], capture_output=True, text=True)


def build_folder(folder, names):
    # A build folder in the tree is not part of it.
    return [name for name in names if (pathlib.Path(folder) / name / "CMakeCache.txt").exists() or name == ".git"]


failures = []
with tempfile.TemporaryDirectory() as temp:
    tree = pathlib.Path(temp) / "tree"
    shutil.copytree(source, tree, ignore=build_folder, symlinks=True)
    clean = run(tree)
    if clean.returncode != 0:
        failures.append(f"the tree as it stands fails: {clean.stderr}")
    for what, name, line, said in PLANTS:
        text = (source / name).read_text()
        (tree / name).write_text(text + line + "\n")
        result = run(tree)
        unsaid = [words for words in said if words not in result.stderr]
        if result.returncode == 0 or unsaid:
            failures.append(f"{what}: the check said {result.stderr!r} (status {result.returncode}), not {unsaid!r}")
        (tree / name).write_text(text)

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)

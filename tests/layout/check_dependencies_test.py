#!/usr/bin/env python3
"""The dependency check passes a copy of the tree as it stands, and names
each borrowing planted in a copy: a target that takes another's include
folder or source file by its path (as an include folder, a compile option,
a source's own property or a source's relative include), links another
target through a generator expression that the table does not allow or by
its file (a path, a link option), includes a header of a target it does not
link, or links a target whose headers nothing of its code includes.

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
core_file = sorted(path.name for path in (source / "renderer/core").glob("*.cpp"))[0]
core_source = f"renderer/core/{core_file}"
kiln_private = sorted(path.name for path in (source / "kiln/src").glob("*.h"))[0]
kiln_header = sorted(path.relative_to(source / "kiln/include") for path in (source / "kiln/include").rglob("*.h"))[0]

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
    ("an include folder as a compile option", core,
     "target_compile_options(orva_core PRIVATE -I${CMAKE_SOURCE_DIR}/kiln/include)",
     ["orva_core: includes kiln/include/, in the folder of kiln, not its own renderer/core/"]),
    ("an include folder as a compile option of two words", core,
     'target_compile_options(orva_core PRIVATE "SHELL:-isystem ${CMAKE_SOURCE_DIR}/kiln/src")',
     ["orva_core: includes kiln/src/, in the folder of kiln, not its own renderer/core/"]),
    ("an include folder of a source's own", core,
     f"set_source_files_properties({core_file} TARGET_DIRECTORY orva_core PROPERTIES INCLUDE_DIRECTORIES "
     "${CMAKE_SOURCE_DIR}/kiln/include)",
     ["orva_core: includes kiln/include/, in the folder of kiln, not its own renderer/core/"]),
    ("an include folder as a source's compile option", core,
     f"set_source_files_properties({core_file} TARGET_DIRECTORY orva_core PROPERTIES COMPILE_OPTIONS "
     "-iquote${CMAKE_SOURCE_DIR}/spvfold/include)",
     ["orva_core: includes spvfold/include/, in the folder of spvfold, not its own renderer/core/"]),
    ("a source's relative include into another's sources", core_source, f'#include "../../kiln/src/{kiln_private}"',
     [f"orva_core: {core_source} includes kiln/src/{kiln_private} by its path, in the folder of kiln, not its own"]),
    ("a header of a target not linked", core_source, f"#include <kiln/{kiln_header.relative_to('kiln')}>",
     [f"orva_core: {core_source} includes kiln/{kiln_header.relative_to('kiln')}, a header of kiln, "
      "which it does not link"]),
    ("a link whose headers nothing includes", core, "target_link_libraries(orva_core PRIVATE spvfold)",
     ["orva_core: links spvfold, whose headers nothing of its code includes"]),
    ("an archive by its path", core,
     "target_link_libraries(orva_core PRIVATE ${CMAKE_BINARY_DIR}/support/dds/libsupport_dds.a)",
     ["orva_core: links the build's support/dds/libsupport_dds.a, support_dds's archive, by its path"]),
    ("a link option naming another's file", core, "target_link_options(orva_core PRIVATE $<TARGET_FILE:kiln>)",
     ["orva_core: links kiln's file through $<TARGET_FILE:kiln>"]),
    ("a link option for those that link it", core,
     "set_property(TARGET orva_core APPEND PROPERTY INTERFACE_LINK_OPTIONS $<TARGET_LINKER_FILE:spvfold>)",
     ["orva_core: links spvfold's file through $<TARGET_LINKER_FILE:spvfold>"]),
    ("another's archive as a linker's word", core,
     "target_link_options(orva_core PRIVATE -Wl,--whole-archive,${CMAKE_BINARY_DIR}/spvfold/libspvfold.a)",
     ["orva_core: links the build's spvfold/libspvfold.a, spvfold's archive, by its path"]),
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

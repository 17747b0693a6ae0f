# How the libFuzzer targets of a fuzz build (-DZADOVE_FUZZ=ON) are run: each
# folder names its runs, and scripts/run-fuzzers.sh runs them side by side,
# a few at a time, from the list this writes into the build folder.
#
# zadove_fuzz_run(<group> <target> WORK <folder> SEEDS <folder>... OPTIONS <option>...)
#
# A run of <target> in the calling folder's build folder with the libFuzzer
# OPTIONS, growing the corpus in WORK (made before it starts) from the SEEDS.
# <group> is a custom target of the build that runs the group's runs, e.g.
#   cmake --build build-fuzz --target fuzz_mods_run
# zadove_fuzz_runs_list() then writes <build>/fuzz_runs.txt (one run a line:
# name, folder, corpus, program and arguments, separated by tabs) and the
# group targets; `fuzz_all` builds every target that has a run.

function(zadove_fuzz_run group target)
    cmake_parse_arguments(ARG "" "WORK" "SEEDS;OPTIONS" ${ARGN})
    # libFuzzer takes its options first; the first corpus folder is the one
    # it writes to.
    set(fields ${target} ${CMAKE_CURRENT_BINARY_DIR} ${ARG_WORK} $<TARGET_FILE:${target}> ${ARG_OPTIONS} ${ARG_WORK}
               ${ARG_SEEDS})
    string(REPLACE ";" "\t" line "${fields}")
    set_property(GLOBAL APPEND PROPERTY ZADOVE_FUZZ_RUNS "${line}")
    set_property(GLOBAL APPEND PROPERTY ZADOVE_FUZZ_GROUPS ${group})
    set_property(GLOBAL APPEND PROPERTY ZADOVE_FUZZ_GROUP_${group} ${target})
endfunction()

function(zadove_fuzz_runs_list)
    get_property(runs GLOBAL PROPERTY ZADOVE_FUZZ_RUNS)
    get_property(groups GLOBAL PROPERTY ZADOVE_FUZZ_GROUPS)
    set(list_file ${CMAKE_BINARY_DIR}/fuzz_runs.txt)
    string(REPLACE ";" "\n" content "${runs}")
    file(GENERATE OUTPUT ${list_file} CONTENT "${content}\n")
    set(all)
    list(REMOVE_DUPLICATES groups)
    foreach(group IN LISTS groups)
        get_property(targets GLOBAL PROPERTY ZADOVE_FUZZ_GROUP_${group})
        add_custom_target(${group}
            COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/run-fuzzers.sh ${list_file} ${targets}
            DEPENDS ${targets}
            USES_TERMINAL)
        list(APPEND all ${targets})
    endforeach()
    add_custom_target(fuzz_all DEPENDS ${all})
endfunction()

# zadove_fuzz_sources(<out> <library>...)
#
# The sources of our libraries as their own CMake files list them, with the
# folders their headers are included from, for a fuzz target that builds
# them again with coverage instrumentation: a source added to a library is
# in every fuzz build of it. <out> is the sources' list; <out>_INCLUDES the
# libraries' public include folders and those of the header-only libraries
# they build against.
function(zadove_fuzz_sources out)
    set(sources)
    set(includes)
    foreach(library IN LISTS ARGN)
        get_target_property(listed ${library} SOURCES)
        get_target_property(folder ${library} SOURCE_DIR)
        foreach(source IN LISTS listed)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
            list(APPEND sources ${source})
        endforeach()
        get_target_property(public ${library} INTERFACE_INCLUDE_DIRECTORIES)
        if(public)
            list(APPEND includes ${public})
        endif()
        # The header-only libraries it builds against (nothing of theirs to
        # build again): their folders too, public or private.
        get_target_property(linked ${library} LINK_LIBRARIES)
        foreach(dependency IN LISTS linked)
            if(NOT TARGET ${dependency})
                continue()
            endif()
            get_target_property(kind ${dependency} TYPE)
            get_target_property(headers ${dependency} INTERFACE_INCLUDE_DIRECTORIES)
            if(kind STREQUAL "INTERFACE_LIBRARY" AND headers)
                list(APPEND includes ${headers})
            endif()
        endforeach()
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
    set(${out}_INCLUDES ${includes} PARENT_SCOPE)
endfunction()

# Writes the function headers from the definition lines of the game's
# sources: a declaration of every game function, its console address for
# the call forms, the name map that GAME_FUNC(0xADDRESS, ...) goes through,
# and the name of ours of each function (a constant pointer to its func_
# symbol). The main segment's functions go to game/functions.h, each
# overlay's to game/overlay_functions/ovl_XXXXXX.h (its ROM address), so
# that adding a function to an overlay rebuilds only what names that
# overlay's functions; game/all_functions.h includes them all.
# Run with -DSOURCES_LIST=<file with one source per line> -DOUT_DIR=<dir>.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${SOURCES_LIST}" sources)
set(units "main")
foreach(part IN ITEMS decls names addresses aliases sites symbols names_of)
    set(main_${part} "")
endforeach()
foreach(src IN LISTS sources)
    # An overlay's file names its section before it includes function.h.
    set(site "")
    set(unit "main")
    file(STRINGS "${src}" section_lines REGEX "^#define GAME_SECTION_(ROM|RAM) ")
    if(section_lines)
        set(rom "")
        set(ram "")
        foreach(line IN LISTS section_lines)
            if(line MATCHES "^#define GAME_SECTION_ROM (0x[0-9A-Fa-f]+)u?")
                set(rom "${CMAKE_MATCH_1}u")
            elseif(line MATCHES "^#define GAME_SECTION_RAM (0x[0-9A-Fa-f]+)u?")
                set(ram "${CMAKE_MATCH_1}u")
            endif()
        endforeach()
        if(NOT rom OR NOT ram)
            message(FATAL_ERROR "${src}: an overlay's file defines both GAME_SECTION_ROM and GAME_SECTION_RAM as hexadecimal numbers")
        endif()
        set(site "SectionSite{${rom}, ${ram}}")
        string(REGEX REPLACE "^0x([0-9A-Fa-f]+)u$" "\\1" hex_rom "${rom}")
        string(TOUPPER "${hex_rom}" hex_rom)
        set(unit "ovl_${hex_rom}")
        # The build finds an overlay's header by the overlay named in the path.
        if(NOT src MATCHES "/${unit}_[^/]*$" AND NOT src MATCHES "/${unit}_[^/]*/[^/]*$")
            message(FATAL_ERROR "${src}: an overlay's file lies in a file or folder named ${unit}_<what it holds>")
        endif()
        if(NOT DEFINED unit_${unit})
            set(unit_${unit} 1)
            list(APPEND units "${unit}")
            foreach(part IN ITEMS decls names addresses aliases sites symbols names_of)
                set(${unit}_${part} "")
            endforeach()
        endif()
    endif()
    file(STRINGS "${src}" lines REGEX "^(GAME_FUNC|GAME_FUNC_SAME|GAME_NAMED_FUNC|GAME_ENTRY|GAME_ROUTINE|GAME_ALIAS)\\(")
    foreach(line IN LISTS lines)
        set(alias "")
        if(line MATCHES "^GAME_FUNC(_SAME)?\\(0x([0-9A-Fa-f]+),")
            set(hex "${CMAKE_MATCH_2}")
            string(TOUPPER "${hex}" upper)
            if(NOT hex STREQUAL upper)
                message(FATAL_ERROR "${src}: write the address of GAME_FUNC(0x${hex}, ...) in upper case: the name is func_${upper}")
            endif()
            if(line MATCHES "^GAME_FUNC\\(0x[0-9A-F]+, *0x[0-9A-Fa-f]+, *([a-z][a-z0-9_]*)\\)")
                set(alias "${CMAKE_MATCH_1}")
            elseif(line MATCHES "^GAME_FUNC_SAME\\(0x[0-9A-F]+, *0x[0-9A-Fa-f]+, *([a-z][a-z0-9_]*), *[A-Za-z_][A-Za-z0-9_]*\\)")
                set(alias "${CMAKE_MATCH_1}")
            else()
                message(FATAL_ERROR "${src}: GAME_FUNC(0x${hex}, size, name) names the function in snake_case (see game/function.h): ${line}")
            endif()
            set(name "func_${hex}")
            string(APPEND ${unit}_names "#define GAME_NAME_0x${hex} func_${hex}\n")
            set(address "0x${hex}u")
        elseif(line MATCHES "^GAME_NAMED_FUNC\\(([A-Za-z_][A-Za-z0-9_]*), *(0x[0-9A-Fa-f]+)")
            set(name "${CMAKE_MATCH_1}")
            set(address "${CMAKE_MATCH_2}u")
        elseif(line MATCHES "^GAME_ENTRY\\(([A-Za-z_][A-Za-z0-9_]*), *(0x[0-9A-Fa-f]+)")
            set(name "${CMAKE_MATCH_1}")
            set(address "${CMAKE_MATCH_2}u")
        elseif(line MATCHES "^GAME_ROUTINE\\(([A-Za-z_][A-Za-z0-9_]*)\\)")
            set(name "${CMAKE_MATCH_1}")
            set(address "")
        elseif(line MATCHES "^GAME_ALIAS\\(([A-Za-z_][A-Za-z0-9_]*), *([A-Za-z_][A-Za-z0-9_]*)\\)")
            set(name "${CMAKE_MATCH_1}")
            set(address "")
            string(APPEND ${unit}_aliases "template <> inline constexpr uint32_t function_address<&${name}> = function_address<&${CMAKE_MATCH_2}>;\n")
        else()
            message(FATAL_ERROR "${src}: cannot read the definition line: ${line}")
        endif()
        if(DEFINED seen_${name})
            message(FATAL_ERROR "${src}: ${name} is defined twice (also in ${seen_${name}})")
        endif()
        set(seen_${name} "${src}")
        if(alias)
            if(DEFINED seen_${alias})
                message(FATAL_ERROR "${src}: the name ${alias} of func_${hex} is taken (also in ${seen_${alias}})")
            endif()
            set(seen_${alias} "${src}")
            string(APPEND ${unit}_symbols "#define GAME_SYMBOL_${alias} ${name}\n")
            string(APPEND ${unit}_names_of "inline constexpr zadove_func_ptr ${alias} = ${name};\n")
        endif()
        string(APPEND ${unit}_decls "extern \"C\" void ${name}(uint8_t* rdram, zadove_context* ctx);\n")
        if(address)
            string(APPEND ${unit}_addresses "template <> inline constexpr uint32_t function_address<&${name}> = ${address};\n")
            if(site)
                string(APPEND ${unit}_sites "template <> inline constexpr SectionSite function_section<&${name}> = ${site};\n")
            endif()
        endif()
    endforeach()
endforeach()
# Rewritten only when a function was added or removed, so that editing a
# body does not rebuild everything that includes the header.
function(write_if_different path text)
    set(tmp "${path}.tmp")
    file(WRITE "${tmp}" "${text}")
    file(COPY_FILE "${tmp}" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${tmp}")
endfunction()

set(all "// Generated from the definition lines of the game's sources: do not edit.
// Every game function, the main segment's and every overlay's.
#pragma once

")
file(MAKE_DIRECTORY "${OUT_DIR}/overlay_functions")
foreach(unit IN LISTS units)
    if(unit STREQUAL "main")
        set(path "${OUT_DIR}/functions.h")
        set(what "the main segment's functions")
        set(base "zadove/translated.h")
        string(APPEND all "#include \"game/functions.h\"\n")
    else()
        set(path "${OUT_DIR}/overlay_functions/${unit}.h")
        set(what "the functions of the overlay ${unit}")
        # The call forms' templates first, so that the header can be included anywhere.
        set(base "game/function.h")
        string(APPEND all "#include \"game/overlay_functions/${unit}.h\"\n")
    endif()
    write_if_different("${path}" "// Generated from the definition lines of the game's sources: do not edit.
// ${what}.
#pragma once

#include \"${base}\"

${${unit}_names}
${${unit}_symbols}
${${unit}_decls}
// The names of ours, one per function with an address: callers use these.
${${unit}_names_of}
namespace game {
${${unit}_addresses}${${unit}_aliases}${${unit}_sites}}  // namespace game
")
endforeach()
write_if_different("${OUT_DIR}/all_functions.h" "${all}")

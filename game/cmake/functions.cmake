# Writes game/functions.h from the definition lines of the game's sources:
# a declaration of every game function, its console address for the call
# forms, and the name map that GAME_FUNC(0xADDRESS, ...) goes through.
# Run with -DSOURCES_LIST=<file with one source per line> -DOUT=<header>.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${SOURCES_LIST}" sources)
set(decls "")
set(names "")
set(addresses "")
set(aliases "")
foreach(src IN LISTS sources)
    file(STRINGS "${src}" lines REGEX "^(GAME_FUNC|GAME_NAMED_FUNC|GAME_ENTRY|GAME_ROUTINE|GAME_ALIAS)\\(")
    foreach(line IN LISTS lines)
        if(line MATCHES "^GAME_FUNC\\(0x([0-9A-Fa-f]+),")
            set(hex "${CMAKE_MATCH_1}")
            string(TOUPPER "${hex}" upper)
            if(NOT hex STREQUAL upper)
                message(FATAL_ERROR "${src}: write the address of GAME_FUNC(0x${hex}, ...) in upper case: the name is func_${upper}")
            endif()
            set(name "func_${hex}")
            string(APPEND names "#define GAME_NAME_0x${hex} func_${hex}\n")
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
            string(APPEND aliases "template <> inline constexpr uint32_t function_address<&${name}> = function_address<&${CMAKE_MATCH_2}>;\n")
        else()
            message(FATAL_ERROR "${src}: cannot read the definition line: ${line}")
        endif()
        if(DEFINED seen_${name})
            message(FATAL_ERROR "${src}: ${name} is defined twice (also in ${seen_${name}})")
        endif()
        set(seen_${name} "${src}")
        string(APPEND decls "extern \"C\" void ${name}(uint8_t* rdram, zadove_context* ctx);\n")
        if(address)
            string(APPEND addresses "template <> inline constexpr uint32_t function_address<&${name}> = ${address};\n")
        endif()
    endforeach()
endforeach()
set(text "// Generated from the definition lines of the game's sources: do not edit.
#pragma once

#include \"zadove/translated.h\"

${names}
${decls}
namespace game {
${addresses}${aliases}}  // namespace game
")
set(tmp "${OUT}.tmp")
file(WRITE "${tmp}" "${text}")
# Rewritten only when a function was added or removed, so that editing a
# body does not rebuild everything that includes the header.
file(COPY_FILE "${tmp}" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${tmp}")

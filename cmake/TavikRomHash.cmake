# The ROM check's build setting: the XXH3-64 hash (seed 0) of the big-endian
# ROM image the program accepts, as 16 hexadecimal digits ("0x" before them
# allowed). Empty: any 16 MiB image with the game's internal name is taken,
# with a warning that the dump could not be verified.
#
# The value stays in the build folder's cache until it is set again; the
# scripts set it at every configure, empty when their caller gives none.
set(TAVIK_ROM_XXH3 "" CACHE STRING "Expected XXH3-64 of the big-endian ROM (16 hex digits), empty to skip the check")

# A value of any other form would build a program that cannot read it and
# so checks no hash at all: the configure step stops instead.
string(REPEAT "[0-9A-Fa-f]" 16 tavik_hex_digits)
if(NOT TAVIK_ROM_XXH3 STREQUAL "" AND NOT TAVIK_ROM_XXH3 MATCHES "^(0[xX])?${tavik_hex_digits}$")
    message(FATAL_ERROR "TAVIK_ROM_XXH3=\"${TAVIK_ROM_XXH3}\" is not a ROM hash: give its 16 hexadecimal digits, "
                        "or an empty value for a build without the ROM check.")
endif()
unset(tavik_hex_digits)

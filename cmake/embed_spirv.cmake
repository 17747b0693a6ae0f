# Writes the SPIR-V binary INPUT as a C++ header OUTPUT holding
# `const uint32_t NAME[]` (little-endian words, as the host reads them).
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR remainder "${length} % 8")
if(length EQUAL 0 OR NOT remainder EQUAL 0)
    message(FATAL_ERROR "${INPUT} is not a whole number of SPIR-V words")
endif()
string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1," words "${hex}")
string(REGEX REPLACE "((0x........,){8})" "\\1\n" words "${words}")
file(WRITE ${OUTPUT} "#pragma once\n#include <cstdint>\ninline constexpr uint32_t ${NAME}[] = {\n${words}\n};\n")

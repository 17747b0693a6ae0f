// SPIR-V helpers for the specialiser tests: loading the modules built from
// GLSL, assembling hand-written ones, validation and small inspections.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spvfold_test {

std::vector<uint32_t> loadSpv(const std::string& name);  // "branches"
std::vector<uint32_t> assemble(const std::string& text);
// Empty when the module is valid for Vulkan 1.2, else the validator's words.
std::string validate(const std::vector<uint32_t>& words);
std::string disassemble(const std::vector<uint32_t>& words);
std::vector<uint32_t> toWords(const std::vector<uint8_t>& bytes);

// The front end folds expressions of specialisation constants into
// OpSpecConstantOp at module scope; other compilers emit them as ordinary
// instructions in the function. This moves them to the start of the entry
// point so that test modules take that second shape.
std::vector<uint32_t> hoistSpecConstantOps(const std::vector<uint32_t>& words);

size_t countOpcode(const std::vector<uint32_t>& words, uint32_t opcode);

}  // namespace spvfold_test

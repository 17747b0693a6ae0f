// Opcodes and helpers shared by the parser and the optimiser.
#pragma once

#include <cstdint>
#include <cstdio>

#define SPV_ENABLE_UTILITY_CODE
#include <spirv/unified1/spirv.h>

#include "spvfold/spvfold.h"

namespace spvfold::detail {

inline constexpr uint32_t kMagic = 0x07230203u;
inline constexpr uint32_t kMaxVersion = 0x10600u;
inline constexpr uint32_t kHeaderWords = 5;
inline constexpr uint32_t kRemovedWord = 0xFFFFFFFFu;
inline constexpr uint32_t kDecorationSpecId = 1;

// The values are SPIR-V's own opcode numbers, so they compare directly with what opcodeOf returns.
// The names lack the Spv prefix of the included header and so do not clash with it.
enum Op : uint32_t {
    OpSource = 3,
    OpName = 5,
    OpMemberName = 6,
    OpTypeBool = 20,
    OpTypeInt = 21,
    OpTypeFloat = 22,
    OpConstantTrue = 41,
    OpConstantFalse = 42,
    OpConstant = 43,
    OpSpecConstantTrue = 48,
    OpSpecConstantFalse = 49,
    OpSpecConstant = 50,
    OpFunction = 54,
    OpFunctionParameter = 55,
    OpFunctionEnd = 56,
    OpFunctionCall = 57,
    OpDecorate = 71,
    OpMemberDecorate = 72,
    OpBitcast = 124,
    OpIAdd = 128,
    OpISub = 130,
    OpIMul = 132,
    OpUDiv = 134,
    OpSDiv = 135,
    OpLogicalEqual = 164,
    OpLogicalNotEqual = 165,
    OpLogicalOr = 166,
    OpLogicalAnd = 167,
    OpLogicalNot = 168,
    OpSelect = 169,
    OpIEqual = 170,
    OpINotEqual = 171,
    OpUGreaterThan = 172,
    OpSGreaterThan = 173,
    OpUGreaterThanEqual = 174,
    OpSGreaterThanEqual = 175,
    OpULessThan = 176,
    OpSLessThan = 177,
    OpULessThanEqual = 178,
    OpSLessThanEqual = 179,
    OpShiftRightLogical = 194,
    OpShiftRightArithmetic = 195,
    OpShiftLeftLogical = 196,
    OpBitwiseOr = 197,
    OpBitwiseXor = 198,
    OpBitwiseAnd = 199,
    OpNot = 200,
    OpPhi = 245,
    OpLoopMerge = 246,
    OpSelectionMerge = 247,
    OpLabel = 248,
    OpBranch = 249,
    OpBranchConditional = 250,
    OpSwitch = 251,
    OpKill = 252,
    OpReturn = 253,
    OpReturnValue = 254,
    OpUnreachable = 255,
};

// An instruction's first word holds its word count in the upper 16 bits and its opcode in the
// lower 16. firstWord(OpBranch, 2) gives 0x000200F9; both arguments must fit 16 bits or they spill
// into each other or get cut off.
inline uint32_t opcodeOf(uint32_t firstWord) { return firstWord & 0xFFFFu; }
inline uint32_t wordCountOf(uint32_t firstWord) { return firstWord >> 16; }
inline uint32_t firstWord(uint32_t opcode, uint32_t wordCount) { return (wordCount << 16) | opcode; }

inline void resultAndType(uint32_t opcode, bool& hasResult, bool& hasType) {
    SpvHasResultAndType(static_cast<SpvOp>(opcode), &hasResult, &hasType);
}

// Relies on the terminators from OpBranch (249) to OpUnreachable (255) being numbered without a
// gap.
inline bool isBlockTerminator(uint32_t opcode) { return opcode >= OpBranch && opcode <= OpUnreachable; }

// Literal words per case of an OpSwitch whose selector has this width.
inline uint32_t switchLiteralWords(const Shader& shader, const uint32_t* words, uint32_t selectorId) {
    // Goes from the selector id to its defining instruction, from there to its type, and reads the
    // width off the type. Whenever a step cannot be resolved the answer is one word, so a caller
    // gets no sign of the failure.
    if (selectorId >= shader.results.size()) return 1;
    const int32_t def = shader.results[selectorId].instructionIndex;
    // A negative index marks an id that has no instruction recorded for it.
    if (def < 0) return 1;
    const uint32_t* d = words + shader.instructions[def].wordIndex;
    bool hasResult = false, hasType = false;
    resultAndType(opcodeOf(d[0]), hasResult, hasType);
    // Word 1 is the type id only if the instruction has a result type; in an OpLabel, for example,
    // it is the label's own id.
    if (!hasType || d[1] >= shader.results.size()) return 1;
    const int32_t type = shader.results[d[1]].instructionIndex;
    if (type < 0) return 1;
    const uint32_t* t = words + shader.instructions[type].wordIndex;
    if (opcodeOf(t[0]) != OpTypeInt || wordCountOf(t[0]) < 3 || t[2] == 0) return 1;
    // Rounds the width in bits up to whole words: 16 and 32 bits give 1, 64 bits give (64 + 31) /
    // 32 = 2.
    return (t[2] + 31) / 32;
}

}  // namespace spvfold::detail

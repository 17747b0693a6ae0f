/*
 * Binary searches over the generated grammar tables, plus the skipping of literal strings, for the
 * operand walker in the header. Both searches need the entries they look through sorted ascending
 * by the field compared, and give null when there is no exact match. The string skip moves the
 * caller's cursor and fails when the words run out first.
 */
#include "grammar.h"

#include <algorithm>
#include <iterator>

#if SPVFOLD_HEADER_HAS_OP_TO_STRING
#define SPV_ENABLE_UTILITY_CODE
#include <spirv/unified1/spirv.h>
#endif

namespace spvfold::grammar {

const OpcodeEntry* findOpcode(uint32_t opcode) {
    const auto* begin = std::begin(kOpcodes);
    const auto* end = std::end(kOpcodes);
    const auto* it =
        std::lower_bound(begin, end, opcode, [](const OpcodeEntry& e, uint32_t op) { return e.opcode < op; });
    return (it != end && it->opcode == opcode) ? it : nullptr;
}

const char* opcodeName(uint32_t opcode) {
#if SPVFOLD_HEADER_HAS_OP_TO_STRING
    return SpvOpToString(static_cast<SpvOp>(opcode));
#else
    const OpcodeEntry* e = findOpcode(opcode);
    return e != nullptr ? e->name : "Unknown";
#endif
}

namespace detail {

bool skipString(Cursor& c) {
    while (c.pos < c.count) {
        // "main" fills its word with no zero byte, so the word after it is consumed too.
        const uint32_t w = c.words[c.pos++];
        // The string ends in the first word holding a zero byte.
        if ((w & 0xFFu) == 0 || (w & 0xFF00u) == 0 || (w & 0xFF0000u) == 0 || (w & 0xFF000000u) == 0) return true;
    }
    return false;
}

const EnumValueEntry* findEnumValue(const EnumEntry& e, uint32_t value) {
    const EnumValueEntry* begin = kEnumValues + e.firstValue;
    const EnumValueEntry* end = begin + e.valueCount;
    const EnumValueEntry* it =
        std::lower_bound(begin, end, value, [](const EnumValueEntry& v, uint32_t x) { return v.value < x; });
    return (it != end && it->value == value) ? it : nullptr;
}

}  // namespace detail
}  // namespace spvfold::grammar

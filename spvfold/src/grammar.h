// Opcode names and operand layouts generated from the SPIR-V grammar, and a
// walker over an instruction's id operands that never reads past its end.
#pragma once

#include <cstdint>

namespace spvfold::grammar {

// enumIndex selects an entry of kEnums and is read only when kind is kEnum.
struct OperandEntry {
    uint8_t kind;
    uint8_t quantifier;
    uint16_t enumIndex;
};
// The operands are the operandCount entries of kOperands from firstOperand on, in the order their
// words appear in the instruction.
struct OpcodeEntry {
    uint16_t opcode;
    uint16_t firstOperand;
    uint8_t operandCount;
    const char* name;
};
struct ParamEntry {
    uint8_t kind;
    uint8_t quantifier;
};
struct EnumValueEntry {
    uint32_t value;
    uint16_t firstParam;
    uint8_t paramCount;
};
// A non-zero bitmask makes the operand a set of flags, each looked up on its own; otherwise the
// whole value is looked up once.
struct EnumEntry {
    uint8_t bitmask;
    uint16_t firstValue;
    uint16_t valueCount;
};

enum Kind : uint8_t {
    kId = 0,
    kLiteral = 1,
    kString = 2,
    kRest = 3,
    kPairLiteralId = 4,
    kPairIdLiteral = 5,
    kPairIdId = 6,
    kEnum = 7,
    kResultType = 8,
    kResult = 9,
};
enum Quantifier : uint8_t {
    kOne = 0,
    kOptional = 1,
    kMany = 2,
};

}  // namespace spvfold::grammar

#include "spvfold_grammar.inc"

namespace spvfold::grammar {

const OpcodeEntry* findOpcode(uint32_t opcode);
const char* opcodeName(uint32_t opcode);

// Calls onId(word offset) for every id operand of the instruction at
// `words` (result type and result excluded). False when the operands do
// not fit the instruction's word count exactly, or the opcode is unknown.
template <typename OnId>
bool forEachIdOperand(const uint32_t* words, uint32_t wordCount, OnId&& onId);

namespace detail {

struct Cursor {
    const uint32_t* words;
    uint32_t count;
    uint32_t pos;
};

bool skipString(Cursor& c);
const EnumValueEntry* findEnumValue(const EnumEntry& e, uint32_t value);

// Takes one operand at the cursor and reports the ids in it as offsets from the instruction's
// first word. False when too few words are left or the kind is unknown; ids reported before a
// failure are not taken back.
template <typename OnId>
bool consume(Cursor& c, uint8_t kind, uint16_t enumIndex, OnId& onId) {
    // The subtraction is unsigned, so pos must never pass count or it would wrap to a huge
    // remainder. Each case therefore checks before it advances.
    auto need = [&](uint32_t n) { return c.count - c.pos >= n; };
    switch (kind) {
        case kId:
            if (!need(1)) return false;
            onId(c.pos++);
            return true;
        case kLiteral:
        case kResultType:
        case kResult:
            if (!need(1)) return false;
            c.pos++;
            return true;
        case kString:
            return skipString(c);
        case kRest:
            if (!need(1)) return false;
            c.pos = c.count;
            return true;
        // With the cursor at 3, the literal is word 3, the id reported is offset 4 and the cursor
        // moves to 5.
        case kPairLiteralId:
            if (!need(2)) return false;
            onId(c.pos + 1);
            c.pos += 2;
            return true;
        case kPairIdLiteral:
            if (!need(2)) return false;
            onId(c.pos);
            c.pos += 2;
            return true;
        case kPairIdId:
            if (!need(2)) return false;
            onId(c.pos);
            onId(c.pos + 1);
            c.pos += 2;
            return true;
        case kEnum: {
            if (!need(1)) return false;
            const EnumEntry& e = kEnums[enumIndex];
            const uint32_t value = c.words[c.pos++];
            auto params = [&](const EnumValueEntry* v) {
                // A value the table does not list is accepted as one without parameters, not
                // rejected.
                if (v == nullptr) return true;
                for (uint32_t p = 0; p < v->paramCount; ++p) {
                    const ParamEntry& pe = kParams[v->firstParam + p];
                    if (pe.quantifier == kMany) {
                        // This ends because a successful consume moves the cursor by at least one
                        // word.
                        while (c.pos < c.count)
                            if (!consume(c, pe.kind, 0, onId)) return false;
                    } else if (pe.quantifier == kOptional) {
                        if (c.pos < c.count && !consume(c, pe.kind, 0, onId)) return false;
                    } else if (!consume(c, pe.kind, 0, onId)) {
                        return false;
                    }
                }
                return true;
            };
            if (!e.bitmask) return params(findEnumValue(e, value));
            // Parameters of several flags follow the mask from the lowest bit up, so this order
            // decides which words belong to which flag. A mask of 0x6 reads the parameters of 0x2,
            // then those of 0x4; a mask of 0 takes no more than its own word.
            for (uint32_t bit = 0; bit < 32; ++bit) {
                if ((value & (1u << bit)) && !params(findEnumValue(e, 1u << bit))) return false;
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace detail

// wordCount must be at least 1, as the cursor starts behind the opcode word. onId runs during the
// walk, so a caller may have seen some ids by the time false comes back.
template <typename OnId>
bool forEachIdOperand(const uint32_t* words, uint32_t wordCount, OnId&& onId) {
    const OpcodeEntry* op = findOpcode(words[0] & 0xFFFFu);
    if (op == nullptr) return false;
    detail::Cursor c{words, wordCount, 1};
    for (uint32_t i = 0; i < op->operandCount; ++i) {
        const OperandEntry& o = kOperands[op->firstOperand + i];
        if (o.quantifier == kMany) {
            while (c.pos < c.count)
                if (!detail::consume(c, o.kind, o.enumIndex, onId)) return false;
        } else if (o.quantifier == kOptional) {
            // An optional operand is taken as present whenever words remain, which works because
            // operands are laid out in order.
            if (c.pos < c.count && !detail::consume(c, o.kind, o.enumIndex, onId)) return false;
        } else if (!detail::consume(c, o.kind, o.enumIndex, onId)) {
            return false;
        }
    }
    // Words left over mean the instruction is longer than its layout allows.
    return c.pos == c.count;
}

}  // namespace spvfold::grammar

/*
 * Produces a smaller SPIR-V module by giving specialization constants their values, folding what
 * becomes constant and dropping code that is no longer reached or used. Optimizer::run copies the
 * module's words into per-thread scratch and drives a Run over them: patch first, then fold and
 * compactPhis if dead code is to go, and write last. Instructions are overwritten or shortened in
 * place and never moved, so the word positions recorded by the Shader stay valid. fold walks the
 * Shader's dependency order; a resolved branch or switch queues the references it gave up, and
 * reduce drains those queues before the walk goes on.
 */
#include <climits>
#include <cstring>

#include "grammar.h"
#include "internal.h"

namespace spvfold {

using namespace detail;

namespace {

// Scratch of one thread: grown once, reused by every later run.
struct Scratch {
    // Working copy of the module. Instructions keep their original offsets, so a wordIndex
    // addresses both this copy and the Shader's own words.
    std::vector<uint32_t> words;
    // Indexed by instruction. For a label this is the number of branches and merges that still
    // name it.
    std::vector<uint32_t> inDegrees;
    // Indexed by instruction. Counts the uses left of its result, one per operand, so adding an id
    // to itself holds two.
    std::vector<uint32_t> outDegrees;
    std::vector<Resolution> resolutions;
    // Indexed by instruction. Once an instruction is gone its words in the copy are overwritten,
    // and its opcode has to come from the Shader.
    std::vector<uint8_t> removed;
    std::vector<uint32_t> resultStack;
    std::vector<uint32_t> labelStack;
};

thread_local Scratch t_scratch;

class Run {
public:
    Run(const Shader& shader, Scratch& s) : shader_(shader), s_(s) {}

    bool patch(const SpecConstant* constants, uint32_t count);
    bool fold();
    bool compactPhis();
    void write(std::vector<uint8_t>& output, bool dropDebug) const;

private:
    uint32_t* at(uint32_t index) { return s_.words.data() + shader_.instructions[index].wordIndex; }
    const uint32_t* at(uint32_t index) const { return s_.words.data() + shader_.instructions[index].wordIndex; }
    int32_t definition(uint32_t id) const {
        return id < shader_.results.size() ? shader_.results[id].instructionIndex : -1;
    }
    uint32_t originalOpcode(uint32_t index) const {
        return opcodeOf(shader_.extSpirvWords[shader_.instructions[index].wordIndex]);
    }
    // Removed words are overwritten, so block bounds come from the module.
    bool isBlockEnd(uint32_t index) const {
        const uint32_t op = originalOpcode(index);
        return op == OpLabel || op == OpFunctionEnd;
    }
    // Must not run twice on one instruction, as the length is read from the first word, which is
    // overwritten here. It lowers no counts; removeInstruction is the variant that does.
    void markRemoved(uint32_t index) {
        uint32_t* w = at(index);
        const uint32_t n = wordCountOf(w[0]);
        s_.removed[index] = 1;
        std::fill(w, w + n, kRemovedWord);
    }
    // Frees the tail of an instruction that was rewritten shorter.
    static void shorten(uint32_t* w, uint32_t oldCount, uint32_t newCount, uint32_t opcode) {
        // With oldCount 4 and newCount 2, words 2 and 3 are overwritten and word 0 then states a
        // length of 2, so write copies just those two.
        std::fill(w + newCount, w + oldCount, kRemovedWord);
        w[0] = firstWord(opcode, newCount);
    }

    bool isScalar32(uint32_t typeId, bool allowFloat) const;
    bool evaluate(uint32_t index);
    int32_t labelBefore(uint32_t index) const;
    bool branchesTo(uint32_t labelIndex, uint32_t targetLabel) const;
    bool pairIsLive(uint32_t parentLabel, uint32_t phiLabel) const;
    void resolveBranch(uint32_t index, bool condition);
    void resolveSwitch(uint32_t index, uint32_t selector);
    void loseUse(uint32_t id) { s_.resultStack.push_back(id); }
    void loseReference(uint32_t label) { s_.labelStack.push_back(label); }
    void removeInstruction(uint32_t index);
    void reduce();

    const Shader& shader_;
    Scratch& s_;
};

// Turns the listed specialization constants into ordinary ones. A SpecId the module does not have
// is skipped, while a wrong value count or an unsupported target fails the run before any output
// is written. It has to come before fold, because evaluate leaves a constant that is still
// specializable as Variable.
bool Run::patch(const SpecConstant* constants, uint32_t count) {
    for (uint32_t c = 0; c < count; ++c) {
        const SpecConstant& constant = constants[c];
        const Specialization* spec = shader_.findSpecialization(constant.specId);
        if (spec == nullptr || spec->constantInstructionIndex < 0) continue;
        uint32_t* w = at(static_cast<uint32_t>(spec->constantInstructionIndex));
        // The module's own opcode, so that a SpecId given twice patches twice.
        const uint32_t* original =
            shader_.extSpirvWords + shader_.instructions[spec->constantInstructionIndex].wordIndex;
        const uint32_t op = opcodeOf(original[0]);
        const uint32_t n = wordCountOf(original[0]);
        if (op == OpSpecConstant) {
            if (n < 4) {
                fprintf(stderr, "Optimization error. Specialization constant has less words than expected.\n");
                return false;
            }
            // The opcode word, type id and result id come before the value, so a 32-bit constant
            // has 4 words and takes 1 value, and a 64-bit one has 5 and takes 2.
            if (constant.values.size() != n - 3) {
                fprintf(stderr,
                        "Optimization error. Value count for specialization constant %u differs from the expected "
                        "size.\n",
                        constant.specId);
                return false;
            }
            w[0] = firstWord(OpConstant, n);
            std::copy(constant.values.begin(), constant.values.end(), w + 3);
        } else if (op == OpSpecConstantTrue || op == OpSpecConstantFalse) {
            if (constant.values.size() != 1) {
                fprintf(stderr,
                        "Optimization error. Value count for specialization constant %u differs from the expected "
                        "size.\n",
                        constant.specId);
                return false;
            }
            w[0] = firstWord(constant.values[0] != 0 ? OpConstantTrue : OpConstantFalse, n);
        } else {
            fprintf(stderr, "Optimization error. Can't patch opCode %u.\n", op);
            return false;
        }
        const uint32_t decoration = static_cast<uint32_t>(spec->decorationInstructionIndex);
        // SpecId may only decorate a specialization constant, so it goes with the patch. If a
        // SpecId is given twice the decoration is already gone, and markRemoved would read its
        // length from an overwritten word.
        if (!s_.removed[decoration]) markRemoved(decoration);
    }
    return true;
}

// Whether a value of this type fits the one 32-bit word of a Resolution; booleans do, as 0 or 1.
// Float is accepted on request only, for OpBitcast, which passes the bits on without any float
// arithmetic.
bool Run::isScalar32(uint32_t typeId, bool allowFloat) const {
    const int32_t def = definition(typeId);
    if (def < 0) return false;
    const uint32_t* t = at(static_cast<uint32_t>(def));
    const uint32_t op = opcodeOf(t[0]);
    if (op == OpTypeBool) return true;
    if (op == OpTypeInt || (allowFloat && op == OpTypeFloat)) return wordCountOf(t[0]) >= 3 && t[2] == 32;
    return false;
}

// Walks back over phis only, since they stand at the start of a block; anything else before the
// label gives -1. Opcodes come from the module because an earlier phi may already be overwritten.
int32_t Run::labelBefore(uint32_t index) const {
    for (uint32_t i = index; i-- > 0;) {
        const uint32_t op = opcodeOf(shader_.extSpirvWords[shader_.instructions[i].wordIndex]);
        if (op == OpLabel) return static_cast<int32_t>(i);
        if (op != OpPhi) return -1;
    }
    return -1;
}

// Whether the block of `labelIndex`, as it stands now, ends in a branch to
// the label id `targetLabel`.
bool Run::branchesTo(uint32_t labelIndex, uint32_t targetLabel) const {
    for (uint32_t i = labelIndex + 1; i < shader_.instructions.size(); ++i) {
        if (isBlockEnd(i)) return false;
        if (s_.removed[i]) continue;
        const uint32_t* w = at(i);
        const uint32_t op = opcodeOf(w[0]);
        const uint32_t n = wordCountOf(w[0]);
        if (!isBlockTerminator(op)) continue;
        if (op == OpBranch) return w[1] == targetLabel;
        if (op == OpBranchConditional) return w[2] == targetLabel || w[3] == targetLabel;
        if (op == OpSwitch) {
            if (w[2] == targetLabel) return true;
            // Each case is a literal followed by a label. With one literal word the step is 2 and
            // the labels sit at words 4, 6 and so on; with two the step is 3 and they sit at 5, 8
            // and so on.
            const uint32_t step = switchLiteralWords(shader_, shader_.extSpirvWords, w[1]) + 1;
            for (uint32_t k = 3; k + step - 1 < n; k += step)
                if (w[k + step - 1] == targetLabel) return true;
        }
        return false;
    }
    return false;
}

// A phi pair counts while its parent block lives and still branches here;
// a resolved branch can leave a live parent that no longer does.
bool Run::pairIsLive(uint32_t parentLabel, uint32_t phiLabel) const {
    const int32_t parent = definition(parentLabel);
    return parent >= 0 && !s_.removed[parent] && branchesTo(static_cast<uint32_t>(parent), phiLabel);
}

// Sets the resolution of one result from those of its operands, which the dependency order has
// settled before. What it cannot compute becomes Variable, which is no error. It returns false
// only for an operand that is still Unresolved.
bool Run::evaluate(uint32_t index) {
    const uint32_t* w = at(index);
    const uint32_t op = opcodeOf(w[0]);
    const uint32_t n = wordCountOf(w[0]);
    Resolution& result = s_.resolutions[w[2]];
    result = Resolution{Resolution::Variable, 0};

    if (op == OpPhi) {
        const int32_t label = labelBefore(index);
        if (label < 0) return true;
        const uint32_t labelId = at(static_cast<uint32_t>(label))[1];
        int32_t only = -1;
        // A second live pair ends the search with Variable, even if both values are the same
        // constant. With (%5, %10) and (%6, %11), once %11 no longer branches here only %5 counts.
        // Folding only takes targets away from a terminator, so a dead pair stays dead.
        for (uint32_t k = 3; k + 1 < n; k += 2) {
            if (!pairIsLive(w[k + 1], labelId)) continue;
            if (only >= 0) return true;
            only = static_cast<int32_t>(w[k]);
        }
        if (only >= 0 && s_.resolutions[only].type == Resolution::Constant) result = s_.resolutions[only];
        return true;
    }

    uint32_t arity = 0;
    bool allowFloat = false;
    switch (op) {
        case OpConstantTrue:
            result = {Resolution::Constant, 1};
            return true;
        case OpConstantFalse:
            result = {Resolution::Constant, 0};
            return true;
        case OpConstant:
            if (n == 4 && isScalar32(w[1], false)) result = {Resolution::Constant, w[3]};
            return true;
        case OpBitcast:
            arity = 1;
            allowFloat = true;
            break;
        case OpLogicalNot:
        case OpNot:
            arity = 1;
            break;
        case OpSelect:
            arity = 3;
            break;
        case OpIAdd:
        case OpISub:
        case OpIMul:
        case OpUDiv:
        case OpSDiv:
        case OpShiftRightLogical:
        case OpShiftRightArithmetic:
        case OpShiftLeftLogical:
        case OpBitwiseOr:
        case OpBitwiseXor:
        case OpBitwiseAnd:
            arity = 2;
            break;
        default:
            // The range tests rely on the SPIR-V numbering, where these opcodes are consecutive. A
            // new operation needs an entry in the second switch as well, which otherwise falls
            // back to Variable.
            if (op >= OpLogicalEqual && op <= OpLogicalAnd)
                arity = 2;
            else if (op >= OpIEqual && op <= OpSLessThanEqual)
                arity = 2;
            else
                return true;
            break;
    }
    // Checking the result type is enough, because only 32-bit values and booleans are ever marked
    // Constant. A comparison of 64-bit integers has a boolean result and passes here, then stops
    // at its Variable operands.
    if (n != 3 + arity || !isScalar32(w[1], allowFloat)) return true;

    uint32_t v[3] = {};
    for (uint32_t k = 0; k < arity; ++k) {
        const uint32_t id = w[3 + k];
        const Resolution& r = s_.resolutions[id];
        if (r.type == Resolution::Unresolved) {
            fprintf(stderr, "Error in resolution of the operations. Operand %u was not solved.\n", id);
            return false;
        }
        // One unknown operand is enough to give up, even where the other would decide the answer,
        // as in a logical and with false.
        if (r.type == Resolution::Variable) return true;
        v[k] = r.value;
    }
    // Unsigned arithmetic wraps on overflow, so 0 - 1 gives 0xFFFFFFFF. The signed copies serve
    // signed division, signed ordering and the arithmetic shift.
    const uint32_t a = v[0], b = v[1];
    const auto sa = static_cast<int32_t>(a), sb = static_cast<int32_t>(b);
    uint32_t value = 0;
    switch (op) {
        case OpBitcast:
            value = a;
            break;
        case OpIAdd:
            value = a + b;
            break;
        case OpISub:
            value = a - b;
            break;
        case OpIMul:
            value = a * b;
            break;
        case OpUDiv:
            // Undefined in SPIR-V: left for the driver rather than guessed here.
            if (b == 0) return true;
            value = a / b;
            break;
        case OpSDiv:
            // INT32_MIN / -1 does not fit in 32 bits and is undefined in C++ too, so it stays in
            // the module like a division by zero.
            if (b == 0 || (sa == INT32_MIN && sb == -1)) return true;
            value = static_cast<uint32_t>(sa / sb);
            break;
        case OpLogicalEqual:
            value = (a != 0) == (b != 0);
            break;
        case OpLogicalNotEqual:
            value = (a != 0) != (b != 0);
            break;
        case OpLogicalOr:
            value = (a != 0) || (b != 0);
            break;
        case OpLogicalAnd:
            value = (a != 0) && (b != 0);
            break;
        case OpLogicalNot:
            value = a == 0;
            break;
        case OpSelect:
            value = a != 0 ? v[1] : v[2];
            break;
        case OpIEqual:
            value = a == b;
            break;
        case OpINotEqual:
            value = a != b;
            break;
        case OpUGreaterThan:
            value = a > b;
            break;
        case OpSGreaterThan:
            value = sa > sb;
            break;
        case OpUGreaterThanEqual:
            value = a >= b;
            break;
        case OpSGreaterThanEqual:
            value = sa >= sb;
            break;
        case OpULessThan:
            value = a < b;
            break;
        case OpSLessThan:
            value = sa < sb;
            break;
        case OpULessThanEqual:
            value = a <= b;
            break;
        case OpSLessThanEqual:
            value = sa <= sb;
            break;
        case OpShiftRightLogical:
            // C++ leaves a shift by 32 or more undefined. The modulo keeps the count in range, so
            // 33 shifts by 1, and the next two shifts do the same.
            value = a >> (b % 32);
            break;
        case OpShiftRightArithmetic:
            value = static_cast<uint32_t>(sa >> (b % 32));
            break;
        case OpShiftLeftLogical:
            value = a << (b % 32);
            break;
        case OpBitwiseOr:
            value = a | b;
            break;
        case OpBitwiseXor:
            value = a ^ b;
            break;
        case OpBitwiseAnd:
            value = a & b;
            break;
        case OpNot:
            value = ~a;
            break;
        default:
            return true;
    }
    result = {Resolution::Constant, value};
    return true;
}

// Rewrites a conditional branch as a plain one. All ids are read first, since the rewrite
// overwrites them. If both targets are the same label, one of its two references is lost and one
// kept, so its count does not reach zero here.
void Run::resolveBranch(uint32_t index, bool condition) {
    uint32_t* w = at(index);
    const uint32_t n = wordCountOf(w[0]);
    const uint32_t conditionId = w[1];
    const uint32_t taken = condition ? w[2] : w[3];
    const uint32_t other = condition ? w[3] : w[2];
    w[1] = taken;
    shorten(w, n, 2, OpBranch);
    loseReference(other);
    // A selection merge may only precede a conditional branch or a switch.
    if (index > 0 && !s_.removed[index - 1]) {
        const uint32_t* merge = at(index - 1);
        // A loop merge is left alone, as it may stand before a plain branch too.
        if (opcodeOf(merge[0]) == OpSelectionMerge) {
            const uint32_t mergeLabel = merge[1];
            markRemoved(index - 1);
            loseReference(mergeLabel);
        }
    }
    loseUse(conditionId);
    reduce();
}

// Reduces a switch to a default that points at the block the selector picks. With case 0 to %10,
// case 1 to %11 and default %12, a selector of 1 picks %11, and %12 and %10 lose one reference
// each. Without a matching literal the old default is picked.
void Run::resolveSwitch(uint32_t index, uint32_t selector) {
    uint32_t* w = at(index);
    const uint32_t n = wordCountOf(w[0]);
    const uint32_t selectorId = w[1];
    // A constant selector is 32-bit, so each case is one literal and a label.
    uint32_t chosen = w[2];
    for (uint32_t k = 3; k + 1 < n; k += 2) {
        if (w[k] == selector) {
            chosen = w[k + 1];
            break;
        }
    }
    bool kept = false;
    // The rewritten switch names the chosen label once, so one mention is kept. If two cases share
    // that label, the second mention is given up like any other.
    auto drop = [&](uint32_t label) {
        if (label == chosen && !kept)
            kept = true;
        else
            loseReference(label);
    };
    drop(w[2]);
    for (uint32_t k = 3; k + 1 < n; k += 2) drop(w[k + 1]);

    // The merge before a switch stays valid only with a switch, so this
    // keeps one with the taken block as its default.
    const auto replacement = static_cast<uint32_t>(shader_.defaultSwitchOpConstantInt);
    const int32_t replacementDef = definition(replacement);
    // Raised before reduce runs. If the old selector is this same constant, a count of 1 goes to 2
    // and back to 1 instead of reaching zero.
    if (replacementDef >= 0) s_.outDegrees[replacementDef]++;
    w[1] = replacement;
    w[2] = chosen;
    shorten(w, n, 3, OpSwitch);
    loseUse(selectorId);
    reduce();
}

// Queues the ids an instruction uses and the labels it refers to, then overwrites it. It reads the
// current words, so a shortened branch gives up only the target it has left. Counts change in
// reduce, whose loop picks up the new entries, so no recursion is needed.
void Run::removeInstruction(uint32_t index) {
    uint32_t* w = at(index);
    const uint32_t op = opcodeOf(w[0]);
    const uint32_t n = wordCountOf(w[0]);
    bool hasResult = false, hasType = false;
    resultAndType(op, hasResult, hasType);
    if (hasType) loseUse(w[1]);
    switch (op) {
        case OpPhi:
            // The parent labels are not queued, because a phi does not count as a reference to a
            // block.
            for (uint32_t k = 3; k + 1 < n; k += 2) loseUse(w[k]);
            break;
        case OpLoopMerge:
            loseReference(w[1]);
            loseReference(w[2]);
            break;
        case OpSelectionMerge:
        case OpBranch:
            loseReference(w[1]);
            break;
        case OpBranchConditional:
            loseUse(w[1]);
            loseReference(w[2]);
            loseReference(w[3]);
            break;
        case OpSwitch: {
            loseUse(w[1]);
            loseReference(w[2]);
            // A switch of 3 words has no cases, so the loop does not run and the selector's width
            // need not be looked up.
            const uint32_t step = n == 3 ? 2 : switchLiteralWords(shader_, shader_.extSpirvWords, w[1]) + 1;
            for (uint32_t k = 3; k + step - 1 < n; k += step) loseReference(w[k + step - 1]);
            break;
        }
        default:
            grammar::forEachIdOperand(w, n, [&](uint32_t k) { loseUse(w[k]); });
            break;
    }
    s_.removed[index] = 1;
    std::fill(w, w + n, kRemovedWord);
}

// Results whose last use went away are removed, and blocks nothing
// branches to any more go with everything in them, transitively.
void Run::reduce() {
    while (!s_.resultStack.empty() || !s_.labelStack.empty()) {
        if (!s_.labelStack.empty()) {
            const int32_t label = definition(s_.labelStack.back());
            s_.labelStack.pop_back();
            // The entry block of a function is named by no branch or merge, so its count starts at
            // zero and it is passed over. The test also keeps the unsigned count from wrapping.
            if (label < 0 || s_.inDegrees[label] == 0) continue;
            // Merges count as well, so a block that no branch reaches stays while a merge still
            // names it.
            if (--s_.inDegrees[label] != 0 || s_.removed[label]) continue;
            s_.removed[label] = 1;
            for (uint32_t i = static_cast<uint32_t>(label) + 1; i < shader_.instructions.size(); ++i) {
                if (isBlockEnd(i)) break;
                if (!s_.removed[i]) removeInstruction(i);
            }
            markRemoved(static_cast<uint32_t>(label));
            continue;
        }
        const int32_t def = definition(s_.resultStack.back());
        s_.resultStack.pop_back();
        // Only losing the last use removes a result; one that had no uses from the start is not
        // touched here.
        if (def < 0 || s_.outDegrees[def] == 0) continue;
        if (--s_.outDegrees[def] != 0 || s_.removed[def]) continue;
        const uint32_t op = opcodeOf(at(static_cast<uint32_t>(def))[0]);
        // Unused, yet still part of the structure or of what the code does.
        if (op == OpFunction || op == OpFunctionParameter || op == OpFunctionCall || op == OpLabel) continue;
        removeInstruction(static_cast<uint32_t>(def));
    }
}

// Evaluates results and resolves branches in one pass, which works because a condition comes
// before its branch in the order. Code is removed during the walk, so an instruction may be gone
// by the time its turn comes.
bool Run::fold() {
    const auto& order = shader_.instructionOrder;
    for (uint32_t index : order) {
        const uint32_t* w = at(index);
        bool hasResult = false, hasType = false;
        if (s_.removed[index]) {
            const uint32_t op = opcodeOf(shader_.extSpirvWords[shader_.instructions[index].wordIndex]);
            resultAndType(op, hasResult, hasType);
            if (hasResult) {
                // Settles the id of a removed result, so that an instruction naming it does not
                // fail in evaluate as Unresolved.
                const uint32_t id = shader_.extSpirvWords[shader_.instructions[index].wordIndex + (hasType ? 2 : 1)];
                s_.resolutions[id] = Resolution{Resolution::Variable, 0};
            }
            continue;
        }
        const uint32_t op = opcodeOf(w[0]);
        resultAndType(op, hasResult, hasType);
        if (hasResult) {
            if (hasType) {
                if (!evaluate(index)) return false;
            } else {
                s_.resolutions[w[1]] = Resolution{Resolution::Variable, 0};
            }
        }
        if (op == OpBranchConditional) {
            const Resolution& r = s_.resolutions[w[1]];
            if (r.type == Resolution::Constant) resolveBranch(index, r.value != 0);
        } else if (op == OpSwitch && wordCountOf(w[0]) > 3) {
            const Resolution& r = s_.resolutions[w[1]];
            if (r.type == Resolution::Constant) resolveSwitch(index, r.value);
        }
    }
    // Decorations are swept last, when it is settled which of their targets are gone.
    for (uint32_t d : shader_.decorations) {
        if (s_.removed[d]) continue;
        const int32_t target = definition(at(d)[1]);
        if (target >= 0 && s_.removed[target]) markRemoved(d);
    }
    return true;
}

// Drops phi pairs whose parent is gone or no longer branches here; left in place they could name
// blocks and values missing from the output. It runs after fold, when the branches no longer
// change.
bool Run::compactPhis() {
    for (uint32_t index : shader_.phis) {
        if (s_.removed[index]) continue;
        const int32_t label = labelBefore(index);
        if (label < 0) {
            fprintf(stderr, "Unable to find a label before OpPhi.\n");
            return false;
        }
        const uint32_t labelId = at(static_cast<uint32_t>(label))[1];
        uint32_t* w = at(index);
        const uint32_t n = wordCountOf(w[0]);
        uint32_t out = 3;
        for (uint32_t k = 3; k + 1 < n; k += 2) {
            if (!pairIsLive(w[k + 1], labelId)) continue;
            // Packing in place works because `out` never passes `k`. With 7 words and the first
            // pair dead, the second moves to words 3 and 4 and the phi shrinks to 5 words.
            w[out] = w[k];
            w[out + 1] = w[k + 1];
            out += 2;
        }
        shorten(w, n, out, OpPhi);
    }
    return true;
}

void Run::write(std::vector<uint8_t>& output, bool dropDebug) const {
    // Rewriting never lengthens an instruction, so the original size is an upper bound, cut at the
    // end to the bytes used.
    output.resize(shader_.extSpirvWordCount * sizeof(uint32_t));
    uint8_t* out = output.data();
    std::memcpy(out, s_.words.data(), kHeaderWords * sizeof(uint32_t));
    out += kHeaderWords * sizeof(uint32_t);
    for (uint32_t i = 0; i < shader_.instructions.size(); ++i) {
        if (s_.removed[i]) continue;
        const uint32_t* w = at(i);
        const uint32_t op = opcodeOf(w[0]);
        // fold sweeps decorations but not names, so a name could still point at a removed result.
        if (dropDebug && (op == OpSource || op == OpName || op == OpMemberName)) continue;
        const size_t bytes = wordCountOf(w[0]) * sizeof(uint32_t);
        std::memcpy(out, w, bytes);
        out += bytes;
    }
    output.resize(static_cast<size_t>(out - output.data()));
}

}  // namespace

// The Shader is not changed, so one parsed module can serve many runs with different constants. On
// failure `output` is left as it was, since only write touches it. The buffer given to
// Shader::parse is read again here and must still exist.
bool Optimizer::run(const Shader& shader, const SpecConstant* constants, uint32_t constantCount,
                    std::vector<uint8_t>& output, Options options) {
    if (shader.empty()) {
        fprintf(stderr, "Optimization error. The shader holds no parsed module.\n");
        return false;
    }
    Scratch& s = t_scratch;
    s.words.assign(shader.extSpirvWords, shader.extSpirvWords + shader.extSpirvWordCount);
    s.removed.assign(shader.instructions.size(), 0);
    s.resultStack.clear();
    s.labelStack.clear();
    Run run(shader, s);
    if (constantCount > 0 && constants == nullptr) constantCount = 0;
    if (!run.patch(constants, constantCount)) return false;
    if (options.removeDeadCode) {
        // Fresh copies, because reduce counts them down while the Shader's own counts must serve
        // the next run. patch and write read none of these three arrays, so without dead code
        // removal they are not filled.
        s.inDegrees.assign(shader.instructionInDegrees.begin(), shader.instructionInDegrees.end());
        s.outDegrees.assign(shader.instructionOutDegrees.begin(), shader.instructionOutDegrees.end());
        s.resolutions.assign(shader.results.size(), Resolution{});
        if (!run.fold() || !run.compactPhis()) return false;
    }
    run.write(output, options.removeDeadCode);
    return true;
}

}  // namespace spvfold

/*
 * Turns the words of a SPIR-V module into a dependency graph and an order that follows its edges.
 * Shader::parse chains three steps that need this sequence: parseWords splits the words into
 * instructions and records where ids are defined, process checks operands and links the
 * instructions, and sort counts the edges and orders the instructions. Operands wait for the
 * second pass because an id may be used before its definition. A step returns false at the first
 * problem and parse then clears everything, so a Shader is either complete or empty.
 */
#include <algorithm>
#include <cinttypes>

#include "grammar.h"
#include "internal.h"

namespace spvfold {

using namespace detail;

namespace {

// Opcodes the graph understands; anything else could hide a use the
// optimiser would not see.
bool isAcceptedOpcode(uint32_t op) {
    struct Range {
        uint16_t first, last;
    };
    // Both ends of a range are included, so a lone opcode appears as a pair of equal numbers. One
    // opcode outside the table makes process reject the whole module.
    static constexpr Range kAccepted[] = {
        {1, 1},     {3, 3},     {5, 6},     {10, 12},   {14, 17},   {19, 30},   {32, 33},
        {41, 44},   {46, 46},   {48, 50},   {54, 57},   {59, 59},   {61, 62},   {65, 65},
        {71, 72},   {79, 84},   {86, 100},  {103, 103}, {106, 106}, {109, 112}, {124, 124},
        {126, 152}, {154, 155}, {164, 191}, {194, 205}, {207, 209}, {245, 255}, {400, 400},
    };
    for (const Range& r : kAccepted)
        if (op >= r.first && op <= r.last) return true;
    return false;
}

}  // namespace

// The result of parse is dropped here, so a caller has to ask empty() whether it worked.
Shader::Shader(const void* data, size_t size) { parse(data, size); }

void Shader::clear() {
    extSpirvWords = nullptr;
    extSpirvWordCount = 0;
    instructions.clear();
    listNodes.clear();
    results.clear();
    specializations.clear();
    decorations.clear();
    phis.clear();
    instructionOrder.clear();
    instructionInDegrees.clear();
    instructionOutDegrees.clear();
    defaultSwitchOpConstantInt = -1;
}

bool Shader::empty() const { return extSpirvWords == nullptr; }

// Keeps a pointer to `data`, not a copy, so the caller's buffer must stay alive and unchanged
// while this Shader is in use.
bool Shader::parse(const void* data, size_t size) {
    clear();
    if (parseWords(data, size) && process() && sort()) return true;
    clear();
    return false;
}

// Binary search, which needs the list sorted by SpecId and without duplicates, as process leaves
// it. The pointer leads into that list and is good until the next parse or clear.
const Specialization* Shader::findSpecialization(uint32_t specId) const {
    auto it = std::lower_bound(specializations.begin(), specializations.end(), specId,
                               [](const Specialization& s, uint32_t id) { return s.specId < id; });
    return (it != specializations.end() && it->specId == specId) ? &*it : nullptr;
}

bool Shader::parseWords(const void* data, size_t size) {
    if (data == nullptr || size < kHeaderWords * sizeof(uint32_t)) {
        fprintf(stderr, "Not enough words in SPIR-V.\n");
        return false;
    }
    const auto* words = static_cast<const uint32_t*>(data);
    const size_t wordCount = size / sizeof(uint32_t);
    // Words are read in the machine's byte order, so a module stored in the other order fails here
    // too.
    if (words[0] != kMagic) {
        fprintf(stderr, "Invalid SPIR-V Magic Number on header.\n");
        return false;
    }
    if (words[1] > kMaxVersion) {
        fprintf(stderr, "SPIR-V Version is too new for the library. Max version for the library is 0x%X.\n",
                kMaxVersion);
        return false;
    }
    const uint32_t bound = words[3];
    // The result table is sized by the bound, so a forged header must not
    // make it huge.
    if (bound > kMaxIdBound) {
        fprintf(stderr, "SPIR-V Parsing error. Id bound %u exceeds the limit of %u.\n", bound, kMaxIdBound);
        return false;
    }
    // Ids lie below the bound, so each can index this table directly. process takes a negative
    // instruction index to mean that the id has no definition.
    results.assign(bound, Result{});

    size_t i = kHeaderWords;
    while (i < wordCount) {
        const uint32_t op = opcodeOf(words[i]);
        const uint32_t n = wordCountOf(words[i]);
        // A zero count would never advance, a long one would read past the end.
        if (n == 0 || n > wordCount - i) {
            fprintf(stderr, "SPIR-V Parsing error. Invalid word count %u for %s at word %zu.\n", n,
                    grammar::opcodeName(op), i);
            return false;
        }
        bool hasResult = false, hasType = false;
        resultAndType(op, hasResult, hasType);
        const uint32_t index = static_cast<uint32_t>(instructions.size());
        if (hasResult) {
            // A type id, if there is one, comes before the result id. The length check below also
            // lets process read words 1 and 2 of a typed instruction.
            const uint32_t at = hasType ? 2 : 1;
            if (at >= n) {
                fprintf(stderr, "SPIR-V Parsing error. Invalid word count %u for %s at word %zu.\n", n,
                        grammar::opcodeName(op), i);
                return false;
            }
            const uint32_t id = words[i + at];
            if (id >= bound) {
                fprintf(stderr, "SPIR-V Parsing error. Invalid Result ID: %u.\n", id);
                return false;
            }
            results[id].instructionIndex = static_cast<int32_t>(index);
        }
        if (op == OpDecorate || op == OpMemberDecorate) decorations.push_back(index);
        if (op == OpPhi) phis.push_back(index);
        instructions.push_back(Instruction{static_cast<uint32_t>(i), -1});
        i += n;
    }
    extSpirvWords = words;
    extSpirvWordCount = wordCount;
    return true;
}

// The edges of an instruction form a linked list inside listNodes, chained by index so that growth
// of the vector does not break it. New edges go in front: added to 5 and then 8, they are read as
// 8, 5.
void Shader::addEdge(uint32_t from, uint32_t to) {
    listNodes.push_back(ListNode{to, instructions[from].adjacentListIndex});
    instructions[from].adjacentListIndex = static_cast<int32_t>(listNodes.size() - 1);
}

// Adds one edge per reference, from a definition to its user and from a branch or merge to its
// label. The out-degree of a result is thus its number of uses, and the in-degree of a label the
// number of branches and merges naming it. The optimizer counts both down to find dead code.
bool Shader::process() {
    const uint32_t* words = extSpirvWords;
    const uint32_t bound = static_cast<uint32_t>(results.size());
    bool hasSwitch = false;

    auto malformed = [&](uint32_t op, uint32_t n, uint32_t at) {
        fprintf(stderr, "SPIR-V Parsing error. Invalid word count %u for %s at word %u.\n", n, grammar::opcodeName(op),
                at);
        return false;
    };
    // An id this instruction depends on: edge definition -> instruction.
    auto operand = [&](uint32_t id, uint32_t index) {
        if (id >= bound) {
            fprintf(stderr, "SPIR-V Parsing error. Invalid Operand ID: %u.\n", id);
            return false;
        }
        if (results[id].instructionIndex < 0) {
            fprintf(stderr, "SPIR-V Parsing error. Result %u is not valid.\n", id);
            return false;
        }
        addEdge(static_cast<uint32_t>(results[id].instructionIndex), index);
        return true;
    };
    // A block this instruction branches to: edge instruction -> label.
    auto target = [&](uint32_t id, uint32_t index) {
        if (id >= bound) {
            fprintf(stderr, "SPIR-V Parsing error. Invalid Operand ID: %u.\n", id);
            return false;
        }
        const int32_t def = results[id].instructionIndex;
        if (def < 0 || opcodeOf(words[instructions[def].wordIndex]) != OpLabel) {
            fprintf(stderr, "SPIR-V Parsing error. Result %u is not valid.\n", id);
            return false;
        }
        addEdge(index, static_cast<uint32_t>(def));
        return true;
    };

    for (uint32_t index = 0; index < instructions.size(); ++index) {
        const uint32_t at = instructions[index].wordIndex;
        const uint32_t* w = words + at;
        const uint32_t op = opcodeOf(w[0]);
        const uint32_t n = wordCountOf(w[0]);
        if (!isAcceptedOpcode(op)) {
            fprintf(stderr, "%s is not supported yet.\n", grammar::opcodeName(op));
            return false;
        }
        bool hasResult = false, hasType = false;
        resultAndType(op, hasResult, hasType);
        if (hasType) {
            const uint32_t type = w[1];
            if (type >= bound) {
                fprintf(stderr, "SPIR-V Parsing error. Invalid Type ID: %u.\n", type);
                return false;
            }
            const int32_t def = results[type].instructionIndex;
            if (def < 0) {
                fprintf(stderr, "SPIR-V Parsing error. Result %u is not valid.\n", type);
                return false;
            }
            addEdge(static_cast<uint32_t>(def), index);
            // Keeps the id, not the value, of the first 32-bit integer constant. resolveSwitch
            // makes it the selector of a switch that has only a default, where the value makes no
            // difference.
            if (op == OpConstant && defaultSwitchOpConstantInt < 0) {
                const uint32_t* t = words + instructions[def].wordIndex;
                if (opcodeOf(t[0]) == OpTypeInt && wordCountOf(t[0]) >= 3 && t[2] == 32 && n == 4)
                    defaultSwitchOpConstantInt = static_cast<int32_t>(w[2]);
            }
        }

        switch (op) {
            case OpPhi:
                // Three fixed words and then pairs of value and parent, so 7 words hold two pairs
                // and an even length is malformed.
                if (n < 3 || (n - 3) % 2 != 0) return malformed(op, n, at);
                for (uint32_t k = 3; k < n; k += 2) {
                    if (!operand(w[k], index)) return false;
                    const uint32_t parent = w[k + 1];
                    if (parent >= bound || results[parent].instructionIndex < 0) {
                        fprintf(stderr, "SPIR-V Parsing error. Invalid Parent ID: %u.\n", parent);
                        return false;
                    }
                    // The edge runs from the parent label to the phi, so it does not raise the
                    // in-degree that keeps a block.
                    addEdge(static_cast<uint32_t>(results[parent].instructionIndex), index);
                }
                break;
            case OpLoopMerge:
                if (n < 4) return malformed(op, n, at);
                if (!target(w[1], index) || !target(w[2], index)) return false;
                break;
            case OpSelectionMerge:
                if (n != 3) return malformed(op, n, at);
                if (!target(w[1], index)) return false;
                break;
            case OpBranch:
                if (n != 2) return malformed(op, n, at);
                if (!target(w[1], index)) return false;
                break;
            case OpBranchConditional:
                if (n != 4 && n != 6) return malformed(op, n, at);
                if (!operand(w[1], index) || !target(w[2], index) || !target(w[3], index)) return false;
                break;
            case OpSwitch: {
                if (n < 3) return malformed(op, n, at);
                hasSwitch = true;
                if (!operand(w[1], index) || !target(w[2], index)) return false;
                // Needs the selector's type, so the selector id is checked first. With one-word
                // literals the step is 2: 7 words hold two cases, while 8 leave a remainder of 1
                // and are rejected.
                const uint32_t step = switchLiteralWords(*this, words, w[1]) + 1;
                if ((n - 3) % step != 0) return malformed(op, n, at);
                for (uint32_t k = 3; k < n; k += step)
                    if (!target(w[k + step - 1], index)) return false;
                break;
            }
            default: {
                bool ok = true;
                // The callback has no way to stop the walk, so `ok` holds the first failure and
                // later ids are skipped, which gives one message instead of several.
                const bool fits = grammar::forEachIdOperand(w, n, [&](uint32_t k) {
                    if (ok) ok = operand(w[k], index);
                });
                if (!ok) return false;
                if (!fits) return malformed(op, n, at);
                break;
            }
        }

        if (op == OpDecorate && n >= 4 && w[2] == kDecorationSpecId) {
            // Sparse by SpecId: a huge SpecId costs one entry, not a table
            // that large.
            specializations.push_back(
                Specialization{w[3], results[w[1]].instructionIndex, static_cast<int32_t>(index)});
        }
    }

    // The last decoration of a SpecId wins, as a table indexed by SpecId
    // overwriting its entry would have it.
    std::stable_sort(specializations.begin(), specializations.end(),
                     [](const Specialization& a, const Specialization& b) { return a.specId < b.specId; });
    // The sort is stable, so equal SpecIds stay in module order and the last of a group is the
    // last decoration. SpecIds 3, 1, 3 become 1, 3, 3, and the loop keeps 1 and the second 3.
    size_t kept = 0;
    for (size_t i = 0; i < specializations.size(); ++i) {
        if (i + 1 < specializations.size() && specializations[i + 1].specId == specializations[i].specId) continue;
        specializations[kept++] = specializations[i];
    }
    specializations.resize(kept);

    // Checked while parsing because the optimizer rewrites words in place and cannot insert a
    // constant later. It applies even if no selector turns out to be constant.
    if (hasSwitch && defaultSwitchOpConstantInt < 0) {
        fprintf(stderr,
                "Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction "
                "automatically is not supported yet.\n");
        return false;
    }
    return true;
}

// Repeatedly takes an instruction with no open dependencies and releases those its edges lead to.
// Parallel edges are counted and released one by one, so adding an id to itself waits for two.
bool Shader::sort() {
    const size_t count = instructions.size();
    instructionInDegrees.assign(count, 0);
    instructionOutDegrees.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        for (int32_t node = instructions[i].adjacentListIndex; node >= 0; node = listNodes[node].nextListIndex) {
            instructionOutDegrees[i]++;
            instructionInDegrees[listNodes[node].instructionIndex]++;
        }
    }
    // A copy is counted down, because the optimizer needs the full in-degrees later.
    std::vector<uint32_t> remaining = instructionInDegrees;
    std::vector<uint32_t> ready;
    // Pushed in reverse so that, among independent instructions, module
    // order comes out first.
    for (size_t i = count; i-- > 0;)
        if (remaining[i] == 0) ready.push_back(static_cast<uint32_t>(i));
    instructionOrder.clear();
    instructionOrder.reserve(count);
    while (!ready.empty()) {
        const uint32_t i = ready.back();
        ready.pop_back();
        instructionOrder.push_back(i);
        for (int32_t node = instructions[i].adjacentListIndex; node >= 0; node = listNodes[node].nextListIndex) {
            const uint32_t next = listNodes[node].instructionIndex;
            if (--remaining[next] == 0) ready.push_back(next);
        }
    }
    // Instructions on a cycle never reach zero and are missing from the order. A loop counter does
    // this: the phi takes the incremented value, and the increment takes the phi.
    if (instructionOrder.size() < count) {
        fprintf(stderr,
                "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly "
                "from loop operations).\n");
        return false;
    }
    return true;
}

}  // namespace spvfold

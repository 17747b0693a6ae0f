// spvfold: specialises a SPIR-V module for a set of specialisation-constant
// values without a compiler. A module is parsed once into an instruction
// graph (Shader); Optimizer::run then patches the constants, resolves the
// branches and switches that became constant, removes the code that can no
// longer run and writes a compact module. run only reads the Shader, so one
// Shader may be specialised on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace spvfold {

// Ids of a module must stay below this bound (the SPIR-V universal limit).
inline constexpr uint32_t kMaxIdBound = 4194303;

struct Instruction {
    uint32_t wordIndex = 0;
    int32_t adjacentListIndex = -1;  // head of the list of dependents
};

// An edge A -> B: B uses A's result or type, or B is a block A branches to.
struct ListNode {
    uint32_t instructionIndex = 0;
    int32_t nextListIndex = -1;
};

struct Result {
    int32_t instructionIndex = -1;
};

struct Specialization {
    uint32_t specId = 0;
    int32_t constantInstructionIndex = -1;
    int32_t decorationInstructionIndex = -1;
};

struct SpecConstant {
    uint32_t specId = 0;
    std::vector<uint32_t> values;
};

struct Options {
    bool removeDeadCode = true;
};

struct Resolution {
    enum Type : uint8_t {
        Unresolved = 0,
        Constant = 1,
        Variable = 2,
    };
    Type type = Unresolved;
    uint32_t value = 0;
};

struct Shader {
    // The caller's words: not copied, the caller keeps them alive.
    const uint32_t* extSpirvWords = nullptr;
    size_t extSpirvWordCount = 0;
    std::vector<Instruction> instructions;
    std::vector<ListNode> listNodes;
    std::vector<Result> results;
    // One entry per SpecId the module decorates, sorted by SpecId.
    std::vector<Specialization> specializations;
    std::vector<uint32_t> decorations;
    std::vector<uint32_t> phis;
    std::vector<uint32_t> instructionOrder;
    std::vector<uint32_t> instructionInDegrees;
    std::vector<uint32_t> instructionOutDegrees;
    int32_t defaultSwitchOpConstantInt = -1;

    Shader() = default;
    // Parses at once; check empty() for the outcome.
    Shader(const void* data, size_t size);

    // Replaces whatever was held. False (with a message on standard error)
    // when the module is malformed or uses what spvfold cannot fold; the
    // Shader is then empty.
    bool parse(const void* data, size_t size);
    void clear();
    // True when no module is held, also after a failed parse.
    bool empty() const;

    const Specialization* findSpecialization(uint32_t specId) const;

private:
    bool parseWords(const void* data, size_t size);
    bool process();
    bool sort();
    void addEdge(uint32_t from, uint32_t to);
};

struct Optimizer {
    // Writes the module specialised for `constants` into `output` (bytes).
    // SpecIds the module does not declare are ignored. False, with a message
    // on standard error, when the shader is empty or a value does not fit.
    static bool run(const Shader& shader, const SpecConstant* constants, uint32_t constantCount,
                    std::vector<uint8_t>& output, Options options = {});
};

}  // namespace spvfold

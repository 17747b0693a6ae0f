/*
 * Loads, assembles, checks and rewrites SPIR-V held as vectors of 32-bit words. Loading and
 * assembling throw on failure, while validation and disassembly answer with text that a test can
 * print. The functions that walk a module skip the five header words and step by the word count in
 * the high half of each instruction's first word, with the opcode in the low half. They keep no
 * state between calls.
 */
#include "spirv_util.h"

#include <fstream>
#include <spirv-tools/libspirv.hpp>
#include <stdexcept>

namespace spvfold_test {

namespace {
constexpr uint32_t kOpFunction = 54;
constexpr uint32_t kOpVariable = 59;
constexpr uint32_t kOpLabel = 248;
constexpr uint32_t kOpEntryPoint = 15;
constexpr uint32_t kOpSpecConstantOp = 52;

// Handed to the tools through std::ref: the consumer is a std::function, which would otherwise
// collect the text in a copy of its own.
struct Messages {
    std::string text;
    void operator()(spv_message_level_t, const char*, const spv_position_t& pos, const char* message) {
        text += "word " + std::to_string(pos.index) + ": " + message + "\n";
    }
};
}  // namespace

std::vector<uint32_t> loadSpv(const std::string& name) {
    const std::string path = std::string(SPVFOLD_TEST_SPV_DIR) + "/" + name + ".spv";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Bytes after the last whole word are dropped: 10 bytes give 2 words.
    std::vector<uint32_t> words(bytes.size() / 4);
    std::copy(bytes.begin(), bytes.begin() + words.size() * 4, reinterpret_cast<char*>(words.data()));
    return words;
}

std::vector<uint32_t> assemble(const std::string& text) {
    spvtools::SpirvTools tools(SPV_ENV_UNIVERSAL_1_5);
    Messages messages;
    tools.SetMessageConsumer(std::ref(messages));
    std::vector<uint32_t> words;
    // Keeping numeric ids makes %20 in the source id 20 in the module, so tests can look for that
    // block by number afterwards.
    if (!tools.Assemble(text, &words, SPV_TEXT_TO_BINARY_OPTION_PRESERVE_NUMERIC_IDS))
        throw std::runtime_error("assembly failed: " + messages.text);
    return words;
}

std::string validate(const std::vector<uint32_t>& words) {
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_2);
    Messages messages;
    tools.SetMessageConsumer(std::ref(messages));
    if (tools.Validate(words)) return {};
    // A failure without any message still needs text, since an empty string means valid.
    return messages.text.empty() ? std::string("invalid module") : messages.text;
}

std::string disassemble(const std::vector<uint32_t>& words) {
    spvtools::SpirvTools tools(SPV_ENV_UNIVERSAL_1_6);
    std::string text;
    if (!tools.Disassemble(words, &text,
                           SPV_BINARY_TO_TEXT_OPTION_NO_HEADER | SPV_BINARY_TO_TEXT_OPTION_FRIENDLY_NAMES))
        return "(cannot disassemble)";
    return text;
}

std::vector<uint32_t> toWords(const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> words(bytes.size() / 4);
    std::copy(bytes.begin(), bytes.begin() + words.size() * 4, reinterpret_cast<uint8_t*>(words.data()));
    return words;
}

// Works in two passes: the first takes the constant operations out, the second copies the rest and
// puts them back inside the entry function. Expects a well-formed module, as both walks trust the
// word counts.
std::vector<uint32_t> hoistSpecConstantOps(const std::vector<uint32_t>& words) {
    uint32_t entry = 0;
    std::vector<uint32_t> hoisted;
    std::vector<uint32_t> rest(words.begin(), words.begin() + 5);
    for (size_t i = 5; i < words.size(); i += words[i] >> 16) {
        const uint32_t op = words[i] & 0xFFFF, n = words[i] >> 16;
        // The entry function's id is the third word of OpEntryPoint. With several entry points the
        // last one is used.
        if (op == kOpEntryPoint) entry = words[i + 2];
        // Dropping the embedded opcode shortens the instruction by one word: a six-word
        // OpSpecConstantOp holding OpIEqual becomes a five-word OpIEqual. Module order is kept, so
        // an operation still follows those it uses.
        if (op == kOpSpecConstantOp) {
            // type, result, opcode, operands -> opcode | type, result, operands
            hoisted.push_back(((n - 1) << 16) | words[i + 3]);
            hoisted.push_back(words[i + 1]);
            hoisted.push_back(words[i + 2]);
            hoisted.insert(hoisted.end(), words.begin() + i + 4, words.begin() + i + n);
            continue;
        }
        rest.insert(rest.end(), words.begin() + i, words.begin() + i + n);
    }
    // After the entry function's first label and its variables.
    std::vector<uint32_t> out(rest.begin(), rest.begin() + 5);
    bool inEntry = false, placed = false, afterLabel = false;
    for (size_t i = 5; i < rest.size(); i += rest[i] >> 16) {
        const uint32_t op = rest[i] & 0xFFFF, n = rest[i] >> 16;
        if (op == kOpFunction) inEntry = rest[i + 2] == entry;
        // SPIR-V wants a function's variables first in its first block, so the insertion waits for
        // the first other instruction after the label.
        if (inEntry && !placed && afterLabel && op != kOpVariable) {
            out.insert(out.end(), hoisted.begin(), hoisted.end());
            placed = true;
        }
        // Set after the check above, so the label itself is copied before anything is inserted.
        if (inEntry && op == kOpLabel) afterLabel = true;
        out.insert(out.end(), rest.begin() + i, rest.begin() + i + n);
    }
    return out;
}

size_t countOpcode(const std::vector<uint32_t>& words, uint32_t opcode) {
    size_t count = 0;
    // A zero word count ends the walk, which could not advance past it.
    for (size_t i = 5; i < words.size() && (words[i] >> 16) != 0; i += words[i] >> 16)
        if ((words[i] & 0xFFFF) == opcode) ++count;
    return count;
}

}  // namespace spvfold_test

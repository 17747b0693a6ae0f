/*
 * Checks the parser's refusals and the optimizer's folding on small assembled modules and on a
 * compiled shader, without a GPU. Most modules are the shared prologue plus a function body; they
 * are parsed into a Shader, folded with values keyed by SpecId, and then examined through the
 * validator, opcode counts and disassembled text. Errors are compared through captured stderr,
 * which is process-wide, so the helpers that capture it run on one thread at a time. The last test
 * calls the optimizer directly from several threads on one shared Shader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <spvfold/spvfold.h>
#include <thread>

#include "spirv_util.h"

namespace {

using spvfold::Optimizer;
using spvfold::Shader;
using spvfold::SpecConstant;
using namespace spvfold_test;

constexpr uint32_t kOpSpecConstant = 50;
constexpr uint32_t kOpConstant = 43;
constexpr uint32_t kOpSelectionMerge = 247;
constexpr uint32_t kOpLabel = 248;
constexpr uint32_t kOpBranchConditional = 250;
constexpr uint32_t kOpSwitch = 251;
constexpr uint32_t kOpIEqual = 170;

// Holds everything before the first function, so a test can append more declarations and then its
// functions. %spec has SpecId 5 and default 0. The plain constants %c0 and %c1 also matter to
// switches, which the parser refuses when the module has no integer constant to put in place of
// the selector.
const char* kPrologue = R"(
OpCapability Shader
OpMemoryModel Logical GLSL450
OpEntryPoint GLCompute %main "main"
OpExecutionMode %main LocalSize 1 1 1
OpName %spec "spec"
OpDecorate %spec SpecId 5
%void = OpTypeVoid
%fn = OpTypeFunction %void
%int = OpTypeInt 32 1
%bool = OpTypeBool
%c0 = OpConstant %int 0
%c1 = OpConstant %int 1
%spec = OpSpecConstant %int 0
)";

// if (spec == 1) {%20} else {%21}, merging in %22.
std::vector<uint32_t> ifModule() {
    // Has four labels: the entry, the two arms and the merge block. The arms are numbered so that
    // the disassembly shows which one is left.
    return assemble(std::string(kPrologue) + R"(
%main = OpFunction %void None %fn
%entry = OpLabel
%cmp = OpIEqual %bool %spec %c1
OpSelectionMerge %22 None
OpBranchConditional %cmp %20 %21
%20 = OpLabel
OpBranch %22
%21 = OpLabel
OpBranch %22
%22 = OpLabel
OpReturn
OpFunctionEnd
)");
}

// Words are filled in from the output buffer whether or not the run succeeded, so look at ok
// first.
struct Folded {
    bool ok = false;
    std::vector<uint32_t> words;
    std::string errors;
};

// The shader is taken as const, so one parsed module can be folded again and again with different
// values.
Folded fold(const Shader& shader, const std::vector<SpecConstant>& constants, spvfold::Options options = {}) {
    Folded f;
    std::vector<uint8_t> out;
    // gtest allows one stderr capture at a time, so this must be closed by GetCapturedStderr
    // before another begins.
    testing::internal::CaptureStderr();
    f.ok = Optimizer::run(shader, constants.data(), static_cast<uint32_t>(constants.size()), out, options);
    f.errors = testing::internal::GetCapturedStderr();
    f.words = toWords(out);
    return f;
}

// Also holds every caller to two rules: a parse prints something exactly when it fails, and the
// shader holds a module exactly when it succeeded. Leaving out the byte count passes the whole
// vector.
std::string parseErrors(Shader& shader, const std::vector<uint32_t>& words, size_t bytes = SIZE_MAX) {
    testing::internal::CaptureStderr();
    const bool ok = shader.parse(words.data(), bytes == SIZE_MAX ? words.size() * 4 : bytes);
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, text.empty()) << text;
    EXPECT_EQ(shader.empty(), !ok);
    return text;
}

TEST(SpvfoldParse, RejectsBrokenHeadersAndInstructions) {
    const std::vector<uint32_t> good = ifModule();
    // A null message asks only that some error is printed; the start of those messages is checked
    // after the loop.
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        size_t bytes;
        const char* message;
    };
    // Edits a copy, so each case breaks one thing in an otherwise good module. In the header, word
    // 0 is the magic number, word 1 the version and word 3 the id bound; word 5 is the first
    // instruction.
    auto with = [&](auto edit) {
        std::vector<uint32_t> w = good;
        edit(w);
        return w;
    };
    // First instruction after the header: OpCapability Shader (2 words).
    const std::vector<Case> cases = {
        {"19 bytes", good, 19, "Not enough words in SPIR-V.\n"},
        {"magic", with([](auto& w) { w[0] = 0x03022307; }), SIZE_MAX, "Invalid SPIR-V Magic Number on header.\n"},
        {"version 1.7", with([](auto& w) { w[1] = 0x10700; }), SIZE_MAX,
         "SPIR-V Version is too new for the library. Max version for the library is 0x10600.\n"},
        {"huge bound", with([](auto& w) { w[3] = 0xFFFFFFF0u; }), SIZE_MAX,
         "SPIR-V Parsing error. Id bound 4294967280 exceeds the limit of 4194303.\n"},
        {"word count 0", with([](auto& w) { w[5] = (0u << 16) | 17; }), SIZE_MAX,
         "SPIR-V Parsing error. Invalid word count 0 for OpCapability at word 5.\n"},
        {"past the end", with([](auto& w) { w.back() = (3u << 16) | 56; }), SIZE_MAX, nullptr},
        {"result id over bound", with([](auto& w) { w[3] = 5; }), SIZE_MAX, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh shader for each case, so an empty one cannot be left over from the case before.
        Shader shader;
        const std::string errors = parseErrors(shader, c.words, c.bytes);
        EXPECT_TRUE(shader.empty());
        if (c.message != nullptr)
            EXPECT_EQ(errors, c.message);
        else
            EXPECT_FALSE(errors.empty());
    }
    Shader shader;
    // The module's last word is a one-word OpFunctionEnd; claiming three words makes it run two
    // past the end. Here, rfind with position 0 returning 0 means "starts with", which leaves the
    // rest of the message open.
    EXPECT_EQ(parseErrors(shader, with([](auto& w) { w.back() = (3u << 16) | 56; }))
                  .rfind("SPIR-V Parsing error. Invalid word count 3 for OpFunctionEnd", 0),
              0u);
    EXPECT_EQ(
        parseErrors(shader, with([](auto& w) { w[3] = 5; })).rfind("SPIR-V Parsing error. Invalid Result ID: ", 0), 0u);
}

TEST(SpvfoldParse, OperandsThatOverrunTheirInstructionAreRejected) {
    // OpIAdd needs two operands; this one claims four words and has one.
    std::vector<uint32_t> words = assemble(std::string(kPrologue) + R"(
%main = OpFunction %void None %fn
%entry = OpLabel
%x = OpSNegate %int %spec
OpReturn
OpFunctionEnd
)");
    for (size_t i = 5; i < words.size(); i += words[i] >> 16) {
        // Both forms take four words (opcode, type, result, one operand), so the swap leaves every
        // later instruction in its place. A whole OpIAdd takes five.
        if ((words[i] & 0xFFFF) == 126) {  // OpSNegate -> a short OpIAdd
            words[i] = (4u << 16) | 128;
            break;
        }
    }
    Shader shader;
    EXPECT_EQ(parseErrors(shader, words).rfind("SPIR-V Parsing error. Invalid word count 4 for OpIAdd", 0), 0u);
}

TEST(SpvfoldParse, ReportsWhatItCannotHandle) {
    // One shader goes through all three refusals, so each parse also starts from what a failed one
    // left behind.
    Shader shader;
    // The front end's module-scope constant expressions.
    EXPECT_EQ(parseErrors(shader, loadSpv("branches")), "OpSpecConstantOp is not supported yet.\n");
    // Written out in full because the prologue would supply %c0 and %c1, and this error needs a
    // module without any integer constant.
    EXPECT_EQ(parseErrors(shader, assemble(std::string(R"(
OpCapability Shader
OpMemoryModel Logical GLSL450
OpEntryPoint GLCompute %main "main"
OpExecutionMode %main LocalSize 1 1 1
OpDecorate %spec SpecId 0
%void = OpTypeVoid
%fn = OpTypeFunction %void
%int = OpTypeInt 32 1
%spec = OpSpecConstant %int 0
%main = OpFunction %void None %fn
%entry = OpLabel
OpSelectionMerge %12 None
OpSwitch %spec %11 1 %10
%10 = OpLabel
OpBranch %12
%11 = OpLabel
OpBranch %12
%12 = OpLabel
OpReturn
OpFunctionEnd
)"))),
              "Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction "
              "automatically is not supported yet.\n");
    // A loop-carried phi makes the graph cyclic.
    EXPECT_EQ(parseErrors(shader, assemble(std::string(kPrologue) + R"(
%main = OpFunction %void None %fn
%entry = OpLabel
OpBranch %10
%10 = OpLabel
%i = OpPhi %int %c0 %entry %next %11
OpLoopMerge %12 %11 None
OpBranch %11
%11 = OpLabel
%next = OpIAdd %int %i %c1
%cond = OpSLessThan %bool %next %spec
OpBranchConditional %cond %10 %12
%12 = OpLabel
OpReturn
OpFunctionEnd
)")),
              "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly from "
              "loop operations).\n");
}

TEST(SpvfoldParse, EmptyAnswersWhetherAModuleIsHeld) {
    Shader shader;
    EXPECT_TRUE(shader.empty());
    const std::vector<uint32_t> words = ifModule();
    ASSERT_TRUE(shader.parse(words.data(), words.size() * 4));
    EXPECT_FALSE(shader.empty());
    Shader constructed(words.data(), words.size() * 4);
    EXPECT_FALSE(constructed.empty());
    testing::internal::CaptureStderr();
    // 19 bytes is one short of the five-word header. The failed parse must also drop the module
    // the shader held until now.
    EXPECT_FALSE(shader.parse(words.data(), 19));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(shader.empty());
    // Running on an empty shader is an error even when there are no constants to patch.
    const Folded f = fold(shader, {});
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.errors, "Optimization error. The shader holds no parsed module.\n");
}

TEST(SpvfoldParse, TakesSpirv16) {
    std::vector<uint32_t> words = hoistSpecConstantOps(loadSpv("branches"));
    // Word 1 is the version. 0x10600 is the highest the parser takes; the header test above has
    // 0x10700 refused.
    words[1] = 0x10600;
    Shader shader;
    EXPECT_EQ(parseErrors(shader, words), "");
    EXPECT_EQ(shader.specializations.size(), 4u);
}

TEST(SpvfoldRun, IfOnSpecConstantKeepsOnlyTheTakenBlock) {
    const std::vector<uint32_t> words = ifModule();
    Shader shader(words.data(), words.size() * 4);
    ASSERT_FALSE(shader.empty());
    // 1 makes the comparison true and keeps %20; 2 makes it false and keeps %21. The same parsed
    // shader serves both folds.
    for (int value : {1, 2}) {
        SCOPED_TRACE(value);
        // The 5 is the SpecId from the decoration, not the result id of %spec.
        const Folded f = fold(shader, {{5, {static_cast<uint32_t>(value)}}});
        ASSERT_TRUE(f.ok) << f.errors;
        EXPECT_EQ(validate(f.words), "") << disassemble(f.words);
        const std::string text = disassemble(f.words);
        EXPECT_EQ(countOpcode(f.words, kOpBranchConditional), 0u) << text;
        EXPECT_EQ(countOpcode(f.words, kOpSelectionMerge), 0u) << text;
        // The comparison fed only the branch, so it goes when the branch does.
        EXPECT_EQ(countOpcode(f.words, kOpIEqual), 0u) << text;
        // Three of the four labels are left: the entry, the arm taken and the merge block.
        EXPECT_EQ(countOpcode(f.words, kOpLabel), 3u) << text;
        EXPECT_EQ(countOpcode(f.words, kOpSpecConstant), 0u) << text;
        // Names and the SpecId decoration must go too; a SpecId would have no specialisation
        // constant left to decorate.
        EXPECT_EQ(text.find("OpName"), std::string::npos);
        EXPECT_EQ(text.find("SpecId"), std::string::npos);
        // With the condition known, the entry block jumps straight to the arm taken.
        EXPECT_NE(text.find(value == 1 ? "OpBranch %20" : "OpBranch %21"), std::string::npos) << text;
        EXPECT_EQ(text.find(value == 1 ? "%21 = OpLabel" : "%20 = OpLabel"), std::string::npos) << text;
    }
}

// A call's result used only in a removed block: the call still runs, for
// what else it does.
TEST(SpvfoldRun, CallsSurviveTheLossOfTheirLastUse) {
    std::string prologue = kPrologue;
    // From SPIR-V 1.4 the entry point has to list every global variable it uses, private ones
    // included, and these modules are assembled as 1.5. The 6 is the length of "main" with its
    // quotes.
    prologue.replace(prologue.find("\"main\""), 6, "\"main\" %var");
    const std::vector<uint32_t> words = assemble(prologue + R"(
%ptr = OpTypePointer Private %int
%var = OpVariable %ptr Private
%fni = OpTypeFunction %int
%helper = OpFunction %int None %fni
%10 = OpLabel
OpStore %var %c1
OpReturnValue %c1
OpFunctionEnd
%main = OpFunction %void None %fn
%entry = OpLabel
%r = OpFunctionCall %int %helper
%cmp = OpIEqual %bool %spec %c1
OpSelectionMerge %22 None
OpBranchConditional %cmp %20 %22
%20 = OpLabel
%sum = OpIAdd %int %r %c1
OpStore %var %sum
OpBranch %22
%22 = OpLabel
OpReturn
OpFunctionEnd
)");
    Shader shader(words.data(), words.size() * 4);
    ASSERT_FALSE(shader.empty());
    // With 0 the comparison is false, so %20 is removed, and with it %sum, the only user of %r.
    const Folded f = fold(shader, {{5, {0}}});
    ASSERT_TRUE(f.ok) << f.errors;
    EXPECT_EQ(validate(f.words), "") << disassemble(f.words);
    // Opcode 57 is OpFunctionCall, which must stay because the helper also stores to %var. Opcode
    // 128 is the OpIAdd from the removed block.
    EXPECT_EQ(countOpcode(f.words, 57), 1u) << disassemble(f.words);
    EXPECT_EQ(countOpcode(f.words, 128), 0u) << disassemble(f.words);
}

TEST(SpvfoldRun, WithoutDeadCodeRemovalOnlyPatches) {
    const std::vector<uint32_t> words = ifModule();
    Shader shader(words.data(), words.size() * 4);
    // False turns dead code removal off. The constant still becomes an ordinary one, but the
    // branch on it and the debug names stay.
    const Folded f = fold(shader, {{5, {2}}}, spvfold::Options{false});
    ASSERT_TRUE(f.ok) << f.errors;
    EXPECT_EQ(validate(f.words), "");
    EXPECT_EQ(countOpcode(f.words, kOpBranchConditional), 1u);
    EXPECT_EQ(countOpcode(f.words, kOpSpecConstant), 0u);
    EXPECT_NE(disassemble(f.words).find("OpName"), std::string::npos);
}

TEST(SpvfoldRun, SwitchMatchingNoCaseKeepsOnlyTheDefault) {
    const std::vector<uint32_t> words = assemble(std::string(kPrologue) + R"(
%main = OpFunction %void None %fn
%entry = OpLabel
OpSelectionMerge %13 None
OpSwitch %spec %12 1 %10 2 %11
%10 = OpLabel
OpBranch %13
%11 = OpLabel
OpBranch %13
%12 = OpLabel
OpBranch %13
%13 = OpLabel
OpReturn
OpFunctionEnd
)");
    Shader shader(words.data(), words.size() * 4);
    ASSERT_FALSE(shader.empty());
    // 7 matches neither case 1 nor case 2, so control goes to the default, %12.
    const Folded f = fold(shader, {{5, {7}}});
    ASSERT_TRUE(f.ok) << f.errors;
    const std::string text = disassemble(f.words);
    EXPECT_EQ(validate(f.words), "") << text;
    // Of five labels, the entry, the default and the merge block are left.
    EXPECT_EQ(countOpcode(f.words, kOpLabel), 3u) << text;
    EXPECT_EQ(text.find("%10 = OpLabel"), std::string::npos) << text;
    EXPECT_EQ(text.find("%11 = OpLabel"), std::string::npos) << text;
    // The switch itself stays, with an existing constant as its selector and only the default
    // target. The line feed in the search text shows that no case follows it.
    EXPECT_NE(text.find("OpSwitch %int_0 %12\n"), std::string::npos) << text;
}

TEST(SpvfoldRun, UndeclaredSpecIdChangesNothing) {
    const std::vector<uint32_t> words = ifModule();
    Shader shader(words.data(), words.size() * 4);
    const Folded plain = fold(shader, {});
    // Neither id is declared in the module. Id 6 comes with three values to show that the count is
    // not checked for an id that is not found, while a declared id with a wrong count is an error.
    const Folded unknown = fold(shader, {{99, {1}}, {6, {1, 2, 3}}});
    ASSERT_TRUE(plain.ok && unknown.ok) << unknown.errors;
    EXPECT_EQ(plain.words, unknown.words);
    // Without a value for id 5 the branch stays: the default of 0 is not folded in.
    EXPECT_EQ(countOpcode(plain.words, kOpBranchConditional), 1u);
    EXPECT_EQ(validate(plain.words), "");
}

TEST(SpvfoldRun, HugeSpecIdCostsOneEntry) {
    std::string text = std::string(kPrologue) + R"(
%main = OpFunction %void None %fn
%entry = OpLabel
OpReturn
OpFunctionEnd
)";
    // The 8 is the length of "SpecId 5". The new id is above the signed 32-bit range but fits an
    // unsigned word.
    text.replace(text.find("SpecId 5"), 8, "SpecId 4000000000");
    const std::vector<uint32_t> words = assemble(text);
    Shader shader(words.data(), words.size() * 4);
    ASSERT_FALSE(shader.empty());
    // The table grows with the number of constants declared, not with the largest id.
    ASSERT_EQ(shader.specializations.size(), 1u);
    EXPECT_EQ(shader.specializations[0].specId, 4000000000u);
    const Folded f = fold(shader, {{4000000000u, {42}}});
    ASSERT_TRUE(f.ok) << f.errors;
    EXPECT_EQ(countOpcode(f.words, kOpSpecConstant), 0u);
    EXPECT_NE(disassemble(f.words).find("OpConstant %int 42"), std::string::npos);
}

TEST(SpvfoldRun, PatchErrors) {
    std::string text = std::string(kPrologue) + R"(
OpDecorate %var SpecId 9
%ptr = OpTypePointer Private %int
%var = OpVariable %ptr Private
%main = OpFunction %void None %fn
%entry = OpLabel
OpReturn
OpFunctionEnd
)";
    const std::vector<uint32_t> words = assemble(text);
    Shader shader(words.data(), words.size() * 4);
    ASSERT_FALSE(shader.empty());
    // %spec is a 32-bit integer and takes one word, so two values are refused.
    Folded f = fold(shader, {{5, {1, 2}}});
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.errors,
              "Optimization error. Value count for specialization constant 5 differs from the expected size.\n");
    // Id 9 decorates a variable. It is found by its SpecId, but an OpVariable (opcode 59) has no
    // constant value to patch.
    f = fold(shader, {{9, {1}}});
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.errors, "Optimization error. Can't patch opCode 59.\n");
}

// Division by a constant zero (and the one signed overflow) is undefined in
// SPIR-V: the branch on it stays for the driver to decide.
TEST(SpvfoldRun, UndefinedDivisionsAreNotFolded) {
    // The divisor is signed for both kinds and passed on by its bits, so -1 is 4294967295 in an
    // unsigned row. There 4294967295 / 4294967295 is 1 and can be folded, while -2147483648 / -1
    // does not fit a signed word and cannot.
    struct Case {
        bool isSigned;
        const char* numerator;
        int32_t divisor;
        bool folded;
    };
    const Case cases[] = {
        {true, "100", 0, false},        {false, "100", 0, false},        {true, "-2147483648", -1, false},
        {true, "100", 5, true},         {false, "100", 7, true},         {true, "-7", 2, true},
        {true, "-2147483648", 1, true}, {false, "4294967295", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.isSigned ? "signed " : "unsigned ") + c.numerator + " / " +
                     std::to_string(c.divisor));
        const std::string type = c.isSigned ? "%int" : "%uint";
        // The divisor reaches the division through another instruction, so folding has to follow a
        // chain from %spec. Adding zero keeps the signed value; the unsigned kind needs a bitcast
        // because %spec is signed.
        const std::string divisor = c.isSigned ? "%d = OpIAdd %int %spec %c0" : "%d = OpBitcast %uint %spec";
        // The branch asks whether the quotient is zero. In the rows that fold it is not (-7 / 2
        // gives -3, 100 / 7 gives 14), so the comparison comes out false.
        const std::vector<uint32_t> words = assemble(std::string(kPrologue) + R"(
%uint = OpTypeInt 32 0
%u0 = OpConstant %uint 0
%num = OpConstant )" + type + " " + c.numerator + R"(
%zero = OpConstant )" + type + R"( 0
%main = OpFunction %void None %fn
%entry = OpLabel
)" + divisor + R"(
%q = )" + (c.isSigned ? "OpSDiv" : "OpUDiv") + " " + type +
                                                     R"( %num %d
%cmp = OpIEqual %bool %q %zero
OpSelectionMerge %22 None
OpBranchConditional %cmp %20 %21
%20 = OpLabel
OpBranch %22
%21 = OpLabel
OpBranch %22
%22 = OpLabel
OpReturn
OpFunctionEnd
)");
        Shader shader(words.data(), words.size() * 4);
        ASSERT_FALSE(shader.empty());
        const Folded f = fold(shader, {{5, {static_cast<uint32_t>(c.divisor)}}});
        // An undefined division is no error: the run succeeds and the module stays valid, with its
        // branch still there.
        ASSERT_TRUE(f.ok) << f.errors;
        EXPECT_EQ(validate(f.words), "");
        EXPECT_EQ(countOpcode(f.words, kOpBranchConditional), c.folded ? 0u : 1u) << disassemble(f.words);
    }
}

TEST(SpvfoldRun, ThreadsShareOneShader) {
    const std::vector<uint32_t> words = hoistSpecConstantOps(loadSpv("branches"));
    Shader shader(words.data(), words.size() * 4);
    ASSERT_FALSE(shader.empty());
    // For k = 3 this gives 3, 4, 1 and 0xFFFFFFFE (-2 as signed); for k = 7 it gives 1, 3, 1 and
    // 1. The first two values together repeat only after 30 steps, so the 24 variants all differ.
    auto constantsFor = [](uint32_t k) {
        return std::vector<SpecConstant>{
            {0, {k % 6}}, {1, {k % 5 + 1}}, {2, {k & 1}}, {3, {k % 3 == 0 ? 0xFFFFFFFEu : 1u}}};
    };
    constexpr uint32_t kVariants = 24;
    std::vector<std::vector<uint8_t>> expected(kVariants);
    // The reference results are made on this thread before any other starts, and are only read
    // from then on.
    for (uint32_t k = 0; k < kVariants; ++k) {
        const auto c = constantsFor(k);
        ASSERT_TRUE(Optimizer::run(shader, c.data(), 4, expected[k]));
        ASSERT_EQ(validate(toWords(expected[k])), "") << k;
    }
    std::vector<std::thread> threads;
    // One element per thread, so no two threads write the same one and no lock is needed. The
    // checks are made after the join.
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference.
        threads.emplace_back([&, t] {
            // Kept from round to round, so each run must replace what the last one left in it.
            std::vector<uint8_t> out;
            for (uint32_t round = 0; round < 20; ++round) {
                // 7 and 24 share no factor, so a thread's 20 rounds use 20 different variants:
                // thread 0 takes 0, 7, 14, 21, 4 and so on. In the same round the eight threads
                // are on different variants.
                const uint32_t k = (round * 7 + t) % kVariants;
                const auto c = constantsFor(k);
                if (!Optimizer::run(shader, c.data(), 4, out) || out != expected[k]) mismatches[t]++;
            }
        });
    }
    // Every thread must have ended before the counts are read and before the locals they refer to
    // go away.
    for (auto& th : threads) th.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace

// Folded modules against the driver's own specialisation: both run as
// compute shaders and must write the same values.
#include <gtest/gtest.h>

#include <spvfold/spvfold.h>

#include "spirv_util.h"
#include "vk_runner.h"

namespace {

using namespace spvfold_test;

// The input is this many words and the output buffer twice as many.
constexpr uint32_t kGroupSize = 64;
constexpr uint32_t kOutputWords = 2 * kGroupSize;  // results, then side effects
constexpr uint32_t kOpBranchConditional = 250;
constexpr uint32_t kOpSwitch = 251;

// Skipping in SetUp keeps the test body from running, so the tests use vk_ without a null check.
// The fixture borrows the runner and does not free it.
class FoldVulkan : public ::testing::Test {
protected:
    void SetUp() override {
        vk_ = ComputeRunner::get();
        if (vk_ == nullptr) GTEST_SKIP() << "no Vulkan device";
        // The first 41 entries take each value from 0 to 40 once, in scattered order (0, 6, 12,
        // ...), and the rest start that sequence again.
        for (uint32_t i = 0; i < kGroupSize; ++i) input_.push_back((i * 7919u) % 41u);
    }

    // Folds `folded` into the module, passes `driver` through the
    // specialisation info to both, and compares what they write.
    void expectSameAsDriver(const std::vector<uint32_t>& module, const std::vector<SpecValue>& folded,
                            const std::vector<SpecValue>& driver, bool expectFolding = true) {
        // The reference run gets the untouched module with both sets of values, so the driver does
        // the whole specialisation by itself.
        std::vector<SpecValue> all = folded;
        all.insert(all.end(), driver.begin(), driver.end());
        std::vector<uint32_t> expected, actual;
        ASSERT_EQ(vk_->run(module, all, input_, kOutputWords, 1, expected), "");

        spvfold::Shader shader(module.data(), module.size() * 4);
        ASSERT_FALSE(shader.empty());
        std::vector<spvfold::SpecConstant> constants;
        for (const SpecValue& v : folded) constants.push_back({v.id, {v.value}});
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(spvfold::Optimizer::run(shader, constants.data(), static_cast<uint32_t>(constants.size()), bytes));
        const std::vector<uint32_t> words = toWords(bytes);
        // An invalid result stops here, before it can reach the driver. A fatal failure leaves
        // only this helper, so a caller's loop goes on to its next row.
        ASSERT_EQ(validate(words), "") << disassemble(words);
        // Equal output alone would also pass if nothing had been folded, so at least one
        // conditional branch or switch must have gone.
        if (expectFolding) {
            EXPECT_LT(countOpcode(words, kOpBranchConditional) + countOpcode(words, kOpSwitch),
                      countOpcode(module, kOpBranchConditional) + countOpcode(module, kOpSwitch));
        }
        // Only the driver's share is passed now; the folded values must already be in the words.
        ASSERT_EQ(vk_->run(words, driver, input_, kOutputWords, 1, actual), "");
        EXPECT_EQ(actual, expected) << disassemble(words);
        // Covers both runs. The message after the check is evaluated only on failure, so front()
        // is not called on an empty list.
        const auto errors = vk_->takeValidationErrors();
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    ComputeRunner* vk_ = nullptr;
    std::vector<uint32_t> input_;
};

// Prints values as signed, so 0xFFFFFFFE under id 3 reads "3=-2 ".
std::string describe(const std::vector<SpecValue>& values) {
    std::string s;
    for (const SpecValue& v : values)
        s += std::to_string(v.id) + "=" + std::to_string(static_cast<int32_t>(v.value)) + " ";
    return s;
}

TEST_F(FoldVulkan, BranchesAndSwitches) {
    // Hoisting is needed because the parser refuses OpSpecConstantOp. The reference run uses the
    // hoisted module too, so both sides start from the same code.
    const std::vector<uint32_t> module = hoistSpecConstantOps(loadSpv("branches"));
    ASSERT_EQ(validate(module), "");
    const uint32_t minus2 = static_cast<uint32_t>(-2);
    // MODE, SCALE, FLIP, BIAS
    const uint32_t table[][4] = {
        {0, 1, 0, 0},      {1, 3, 0, 0},      {2, 4, 1, 0}, {3, 6, 0, 3}, {4, 7, 1, minus2}, {5, 2, 0, 0},
        {minus2, 5, 1, 0}, {2, 1, 0, minus2}, {1, 6, 1, 3}, {3, 3, 1, 0}, {0, 8, 0, minus2},
    };
    for (const auto& row : table) {
        // The column is the SpecId: {3, 6, 0, 3} sets id 0 to 3, id 1 to 6, id 2 to 0 and id 3 to
        // 3.
        const std::vector<SpecValue> values = {{0, row[0]}, {1, row[1]}, {2, row[2]}, {3, row[3]}};
        SCOPED_TRACE(describe(values));
        expectSameAsDriver(module, values, {});
    }
}

TEST_F(FoldVulkan, PartialFoldingLeavesTheRestToTheDriver) {
    const std::vector<uint32_t> module = hoistSpecConstantOps(loadSpv("branches"));
    // No id stands on both sides of a split. The last one names id 2 on neither side, so it keeps
    // the module's default in both runs.
    const std::vector<std::pair<std::vector<SpecValue>, std::vector<SpecValue>>> splits = {
        {{{0, 1}}, {{1, 5}, {2, 1}, {3, 0}}},
        {{{0, 3}, {2, 0}}, {{1, 2}, {3, static_cast<uint32_t>(-1)}}},
        {{{1, 4}, {3, 2}}, {{0, 2}}},
    };
    for (const auto& [folded, driver] : splits) {
        SCOPED_TRACE(describe(folded) + "| " + describe(driver));
        expectSameAsDriver(module, folded, driver);
    }
}

TEST_F(FoldVulkan, ShortCircuitPhis) {
    const std::vector<uint32_t> module = hoistSpecConstantOps(loadSpv("phis"));
    ASSERT_EQ(validate(module), "");
    for (uint32_t a = 0; a < 2; ++a) {
        for (uint32_t b = 0; b < 2; ++b) {
            for (uint32_t n : {0u, 2u, 3u}) {
                const std::vector<SpecValue> values = {{0, a}, {1, b}, {2, n}};
                SCOPED_TRACE(describe(values));
                expectSameAsDriver(module, values, {});
            }
        }
    }
}

TEST_F(FoldVulkan, CallsAndLoops) {
    const std::vector<uint32_t> module = hoistSpecConstantOps(loadSpv("calls"));
    ASSERT_EQ(validate(module), "");
    // Each of the eight pairs must lose a branch or switch, those with count 0 included.
    for (uint32_t mode : {0u, 1u, 2u, 3u}) {
        for (uint32_t count : {0u, 3u}) {
            const std::vector<SpecValue> values = {{0, mode}, {1, count}};
            SCOPED_TRACE(describe(values));
            expectSameAsDriver(module, values, {});
        }
    }
}

}  // namespace

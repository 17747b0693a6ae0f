// The mod heap in console memory, through its console entry points.
#include <vector>

#include "zadove/heap.h"
#include "zadove/overlays.h"
#include "zadove/zadove.h"
#include "zadove_test/harness.h"

namespace {

using zadove::test::TranslatedTest;

constexpr uint32_t kHeapEnd = 0xA0000000;

class HeapTest : public TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::set_rom_contents(std::vector<uint8_t>(64, 0));
    }
    uint32_t alloc(uint32_t size) { return static_cast<uint32_t>(caller.call(zadove_alloc, size)); }
    // Allocates blocks of `size` until the heap is full.
    std::vector<uint32_t> fill(uint32_t size) {
        std::vector<uint32_t> blocks;
        while (uint32_t a = alloc(size)) blocks.push_back(a);
        return blocks;
    }
    void init(uint32_t start) {
        testing::internal::CaptureStdout();
        zadove::init_heap(rdram(), start);
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(HeapTest, StartIsRoundedUpAndTheRegionReported) {
    const struct {
        uint32_t start;
        const char* line;
    } cases[] = {
        {0x81000000, "Initializing zadove heap at offset 0x01000000 with size 0x1F000000\n"},
        {0x81000001, "Initializing zadove heap at offset 0x01000010 with size 0x1EFFFFF0\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        zadove::init_heap(rdram(), c.start);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        uint32_t first = alloc(16);
        EXPECT_GE(first, (c.start + 15) & ~15u);
        EXPECT_EQ(first % 16, 0u);
    }
}

TEST_F(HeapTest, NeverHandsOutTheRomCopyButUsesTheSpaceAboveIt) {
    const struct {
        size_t rom_size;
        uint32_t copy_end;
    } cases[] = {{64, 0x91000000}, {0x1400000, 0x91400000}};
    for (const auto& c : cases) {
        zadove::set_rom_contents(std::vector<uint8_t>(c.rom_size, 0));
        init(0x81000000);
        const uint32_t size = 0x400000 - 64;
        std::vector<uint32_t> blocks = fill(size);
        bool above = false;
        for (uint32_t a : blocks) {
            EXPECT_GE(a, 0x81000000u);
            EXPECT_LE(static_cast<uint64_t>(a) + size, kHeapEnd);
            EXPECT_TRUE(a + size <= zadove::kRomCopyAddress || a >= c.copy_end) << std::hex << a;
            above = above || a >= c.copy_end;
        }
        EXPECT_TRUE(above);
        // Released blocks are served again.
        for (uint32_t a : blocks) caller.call(zadove_free, a);
        EXPECT_EQ(fill(size).size(), blocks.size());
    }
}

TEST_F(HeapTest, AHeapStartingInsideTheRomCopyBeginsAfterIt) {
    init(0x90800000);
    std::vector<uint32_t> blocks = fill(0x100000);
    ASSERT_FALSE(blocks.empty());
    for (uint32_t a : blocks) EXPECT_GE(a, 0x91000000u) << std::hex << a;
}

TEST_F(HeapTest, ExhaustionAndNullRelease) {
    init(0x81000000);
    EXPECT_EQ(alloc(0x1F000000), 0u);
    EXPECT_EQ(zadove::alloc(rdram(), 0x20000000), nullptr);
    zadove::test::MemoryWatch watch(0x80000000, 0x1000);
    caller.call(zadove_free, 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    // The heap still serves after a refused request; console callers get a
    // sign-extended address, host callers the same memory by pointer.
    caller.call(zadove_alloc, 100);
    EXPECT_EQ(caller.ctx()->r2 >> 32, 0xFFFFFFFFu);
    void* host = zadove::alloc(rdram(), 100);
    ASSERT_NE(host, nullptr);
    size_t offset = static_cast<uint8_t*>(host) - rdram();
    EXPECT_GE(offset, 0x01000000u);
    EXPECT_LT(offset, 0x20000000u);
    EXPECT_TRUE(offset + 100 <= 0x10000000u || offset >= 0x11000000u);
    zadove::free(rdram(), host);
}

TEST_F(HeapTest, ExportsAreRegisteredUnderTheirNames) {
    zadove::overlays::reset_patch_registries_for_testing();
    zadove::register_heap_exports();
    EXPECT_EQ(zadove::overlays::get_base_export("zadove_alloc"), &zadove_alloc);
    EXPECT_EQ(zadove::overlays::get_base_export("zadove_free"), &zadove_free);
    zadove::overlays::reset_patch_registries_for_testing();
}

}  // namespace

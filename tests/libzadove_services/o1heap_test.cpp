// The constant-time allocator on its own: bounds, alignment, reuse, merging
// and reserved ranges, with its invariants checked after every step.
#include <gtest/gtest.h>
#include <o1heap/o1heap.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Block {
    uint8_t* p;
    size_t size;
};

class O1HeapTest : public ::testing::Test {
protected:
    static constexpr size_t kArena = 1 << 20;
    std::vector<uint8_t> memory = std::vector<uint8_t>(kArena);
    o1heap::Instance* heap = o1heap::init(memory.data(), memory.size());

    bool inside(const Block& b) const { return b.p >= memory.data() && b.p + b.size <= memory.data() + kArena; }
};

TEST_F(O1HeapTest, RejectsRegionsTooSmallAndZeroRequests) {
    uint8_t tiny[64];
    EXPECT_EQ(o1heap::init(tiny, sizeof(tiny)), nullptr);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(o1heap::allocate(heap, 0), nullptr);
    EXPECT_EQ(o1heap::allocate(heap, kArena), nullptr);
    EXPECT_EQ(o1heap::get_diagnostics(heap).oom_count, 1u);
    o1heap::free(heap, nullptr);
    EXPECT_TRUE(o1heap::invariants_hold(heap));
}

TEST_F(O1HeapTest, RandomTrafficKeepsBlocksAlignedDisjointAndIntact) {
    std::mt19937 rng(1234);
    std::vector<Block> live;
    for (int step = 0; step < 4000; step++) {
        if (live.empty() || rng() % 3 != 0) {
            size_t size = 1 + rng() % 3000;
            auto* p = static_cast<uint8_t*>(o1heap::allocate(heap, size));
            if (p == nullptr) continue;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % o1heap::kAlignment, 0u);
            Block b{p, size};
            ASSERT_TRUE(inside(b));
            std::fill(p, p + size, static_cast<uint8_t>(step));
            live.push_back(b);
        } else {
            size_t i = rng() % live.size();
            // Another block's writes would show here.
            uint8_t v = live[i].p[0];
            ASSERT_TRUE(std::all_of(live[i].p, live[i].p + live[i].size, [v](uint8_t x) { return x == v; }));
            o1heap::free(heap, live[i].p);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        }
        ASSERT_TRUE(o1heap::invariants_hold(heap)) << "step " << step;
    }
    std::sort(live.begin(), live.end(), [](const Block& a, const Block& b) { return a.p < b.p; });
    for (size_t i = 1; i < live.size(); i++) ASSERT_LE(live[i - 1].p + live[i - 1].size, live[i].p);
    for (const Block& b : live) o1heap::free(heap, b.p);
    // Everything merged back: the largest block fits again.
    EXPECT_EQ(o1heap::get_diagnostics(heap).allocated, 0u);
    EXPECT_NE(o1heap::allocate(heap, kArena / 2 - 64), nullptr);
}

TEST_F(O1HeapTest, ExhaustionGivesNullAndReleaseMakesRoom) {
    std::vector<void*> blocks;
    while (void* p = o1heap::allocate(heap, 4000)) blocks.push_back(p);
    EXPECT_GT(blocks.size(), 100u);
    EXPECT_EQ(o1heap::allocate(heap, 4000), nullptr);
    o1heap::free(heap, blocks.back());
    EXPECT_NE(o1heap::allocate(heap, 4000), nullptr);
    EXPECT_TRUE(o1heap::invariants_hold(heap));
}

TEST_F(O1HeapTest, ReservedRangeIsNeverHandedOut) {
    const size_t lo = 300000, size = 100000;
    ASSERT_TRUE(o1heap::reserve(heap, lo, size));
    EXPECT_TRUE(o1heap::invariants_hold(heap));
    // A second reservation overlapping the first finds no free fragment.
    EXPECT_FALSE(o1heap::reserve(heap, lo + 10, 16));
    std::vector<void*> blocks;
    while (void* p = o1heap::allocate(heap, 100)) {
        auto* b = static_cast<uint8_t*>(p);
        ASSERT_TRUE(b + 100 <= memory.data() + lo || b >= memory.data() + lo + size);
        blocks.push_back(p);
    }
    for (void* p : blocks) o1heap::free(heap, p);
    EXPECT_TRUE(o1heap::invariants_hold(heap));
}

TEST_F(O1HeapTest, ForeignOrRepeatedReleaseStopsTheProcess) {
    void* p = o1heap::allocate(heap, 32);
    o1heap::free(heap, p);
    EXPECT_DEATH(o1heap::free(heap, p), "o1heap: release of a pointer that is not an allocated block");
    int outside = 0;
    EXPECT_DEATH(o1heap::free(heap, &outside), "o1heap: release of a pointer outside the heap");
}

}  // namespace

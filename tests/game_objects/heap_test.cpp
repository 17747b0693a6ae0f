// The game heap on its real arena.
#include "object_lists_fixture.h"

namespace objects_test {
namespace {

// The name of the fill check's source file.
constexpr uint32_t kFillCheckFile = 0x800B0DA0;

// Each test starts on a heap that heap_init has just set up in the constructor, so it can state
// addresses and byte totals outright. The helpers deal in data pointers, as callers of the heap
// do, and what a block records about itself is read through header(), one header size below the
// data.
class HeapTest : public ObjectsTest {
protected:
    HeapTest() { caller.call(heap_init); }
    uint32_t front(uint32_t n) { return static_cast<uint32_t>(caller.call(heap_alloc, n)); }
    uint32_t back(uint32_t n) { return static_cast<uint32_t>(caller.call(heap_alloc_back, n)); }
    void release(uint32_t p) { caller.call(heap_release, p); }
    // The header in front of the data a caller was given.
    static uint32_t header(uint32_t p) { return p - HeapBlockHeader::kSize; }
    // The recorded size counts the header as well: a front request of 16 bytes reads 32 here.
    uint32_t block_size(uint32_t p) { return get(header(p), HeapBlockHeader::size); }
    uint32_t free_bytes() { return static_cast<uint32_t>(caller.call(heap_free_bytes)); }
    uint32_t used_bytes() { return static_cast<uint32_t>(caller.call(heap_used_bytes)); }
    uint32_t free_blocks() { return static_cast<uint32_t>(caller.call(heap_free_block_count)); }
};

TEST_F(HeapTest, SetUpLeavesOneFreeBlockOfTheWholeArena) {
    EXPECT_EQ(free_bytes(), 2066256u);
    EXPECT_EQ(used_bytes(), 0u);
    EXPECT_EQ(free_blocks(), 1u);
    EXPECT_EQ(get(GameHeap::kSentinel, HeapBlockHeader::next), GameHeap::kArenaStart);
    // The sentinel is marked in use while used_bytes is 0, so it is not part of the used total.
    EXPECT_EQ(get(GameHeap::kSentinel, HeapBlockHeader::in_use), 1u);
}

TEST_F(HeapTest, BlockSizesOfEachEnd) {
    struct Case {
        uint32_t n, front_size, back_size;
    };
    // The front rounds a request up to a multiple of 16 and adds the 16-byte header: 17 becomes 32
    // + 16 = 48. The back comes to 16 bytes more for the same request, so 17 gives 64.
    for (Case c : {Case{0, 16, 32}, Case{1, 32, 48}, Case{16, 32, 48}, Case{17, 48, 64}, Case{100, 128, 144}}) {
        uint32_t f = front(c.n), b = back(c.n);
        EXPECT_EQ(block_size(f), c.front_size) << c.n;
        EXPECT_EQ(block_size(b), c.back_size) << c.n;
        EXPECT_EQ(f, GameHeap::kArenaStart + 16) << "front end takes the low end";
        EXPECT_EQ(b + block_size(b) - HeapBlockHeader::kSize, GameHeap::kArenaEnd) << "back end takes the high end";
        release(f);
        release(b);
        EXPECT_EQ(free_blocks(), 1u);
    }
}

TEST_F(HeapTest, ARestOfExactly32BytesSplitsOnlyAtTheBackEnd) {
    // Carve a free block of 96 bytes between two used ones.
    uint32_t a = front(0), hole = front(80), c = front(0);
    ASSERT_EQ(block_size(hole), 96u);
    // The block c still holds the memory behind the hole, so the hole cannot merge with the
    // arena's rest. As the smaller of the two free blocks, it is the best fit for both requests
    // below.
    release(hole);
    // A request of 48 needs 64 bytes: the front end leaves 32 inside the block.
    uint32_t f = front(48);
    EXPECT_EQ(f, hole);
    EXPECT_EQ(block_size(f), 96u);
    release(f);
    // The back end takes 32 bytes: 96 - 64 = 32 stays a free block.
    uint32_t b = back(32);
    EXPECT_EQ(block_size(b), 64u);
    // The block is cut from the hole's upper 64 bytes, so its header and its data both lie 32
    // bytes above the hole's.
    EXPECT_EQ(b, hole + 32);
    EXPECT_EQ(get(header(hole), HeapBlockHeader::in_use), 0u);
    EXPECT_EQ(get(header(hole), HeapBlockHeader::size), 32u);
    (void)a;
    (void)c;
}

// The used blocks s0, s1 and s2 keep the two 64-byte holes apart from each other and from the
// arena's rest, so both holes fit equally well.
TEST_F(HeapTest, EqualBestSizesGoToTheLowerFromTheFrontAndTheHigherFromTheBack) {
    uint32_t s0 = front(0), h1 = front(48), s1 = front(0), h2 = front(48), s2 = front(0);
    release(h1);
    release(h2);
    EXPECT_EQ(front(48), h1);
    // Both holes must be free again, or the back request would have no tie to settle.
    release(h1);
    uint32_t b = back(0);  // a 32-byte block at the top of the higher hole
    EXPECT_EQ(b, h2 + 32);
    (void)s0;
    (void)s1;
    (void)s2;
}

TEST_F(HeapTest, FreeMergesNeighboursIgnoresSecondFreesAndOverwrittenHeaders) {
    uint32_t a = front(16), b = front(16), c = front(16), d = front(16);
    release(a);
    release(c);
    release(b);
    MemoryWatch watch;
    release(b);  // already merged: not in use
    EXPECT_TRUE(watch.unchanged_outside_allowed());

    // Only the magic changes and the in-use mark stays, so release has to stop at the magic.
    put(header(d), HeapBlockHeader::magic, 0x1234);
    release(d);
    EXPECT_EQ(get(header(d), HeapBlockHeader::in_use), 1u) << "a block with a broken magic leaks";
    for (uint32_t p : {0u, 16u, 0x81000000u + d}) release(p);
    EXPECT_EQ(get(header(d), HeapBlockHeader::in_use), 1u);
}

// The block b is not counted while in use, so joining it to both neighbours takes the count from 3
// (a, c and the arena's rest) to 2.
TEST_F(HeapTest, ThreeFreeBlocksMergeAndTheCountDropsByTwo) {
    uint32_t a = front(16), b = front(16), c = front(16);
    front(16);  // keeps c from merging with the arena's rest
    release(a);
    release(c);
    uint32_t before = free_blocks();
    release(b);
    EXPECT_EQ(free_blocks(), before - 1);  // a, c and b become one: three free blocks turn into one
    EXPECT_EQ(block_size(a), 3 * 32u);
}

TEST_F(HeapTest, ResizeCopiesAndFreesTheOldBlock) {
    uint32_t p = front(8);
    mem().write_words(p, {0x11223344, 0x55667788});
    uint32_t q = static_cast<uint32_t>(caller.call(heap_resize, p, 64u));
    ASSERT_NE(q, 0u);
    EXPECT_EQ(mem().read<uint32_t>(q), 0x11223344u);
    EXPECT_EQ(mem().read<uint32_t>(q + 4), 0x55667788u);
    // Had the data stayed in place, this mark would still be 1.
    EXPECT_EQ(get(header(p), HeapBlockHeader::in_use), 0u);
}

TEST_F(HeapTest, AResizeThatCannotBeHadKeepsTheOldBlock) {
    uint32_t p = front(8);
    mem().write<uint32_t>(p, 0xCAFEF00D);
    // 0x300000 is 3145728 bytes, more than the whole arena of 2066256. The new block has to be
    // secured before the old one is given up.
    EXPECT_EQ(run(heap_resize, p, 0x300000u), 0u);
    EXPECT_EQ(get(header(p), HeapBlockHeader::in_use), 1u);
    EXPECT_EQ(mem().read<uint32_t>(p), 0xCAFEF00Du);
}

TEST_F(HeapTest, LiveTestAndReport) {
    uint32_t p = front(40);
    EXPECT_EQ(run(heap_is_live_pointer, p), 1u);
    EXPECT_EQ(run(heap_is_live_pointer, 0u), 0u);
    EXPECT_EQ(run(heap_is_live_pointer, p | 0x01000000u), 0u);
    EXPECT_EQ(run(heap_is_live_pointer, GameHeap::kArenaEnd - 1), 0u);
    // The 40 bytes round up to 48 and take 64 with the header, which gives the used and free
    // totals below.
    caller.call(heap_report_failure, 0u, 5000u);
    EXPECT_EQ(get(HeapReport::kAddress, HeapReport::requested), 5000u);
    EXPECT_EQ(get(HeapReport::kAddress, HeapReport::free_bytes), 2066256u - 64);
    EXPECT_EQ(get(HeapReport::kAddress, HeapReport::used_bytes), 64u);
    EXPECT_EQ(get(HeapReport::kAddress, HeapReport::free_blocks), 1u);
    caller.call(heap_report_clear);
    EXPECT_EQ(get(HeapReport::kAddress, HeapReport::free_bytes), 0u);
}

TEST_F(HeapTest, FillAndItsCheck) {
    uint32_t p = front(16);
    caller.call(memory_fill_signed_halves, p, 16u, 0x1ABCD);  // cut to 16 bits
    EXPECT_EQ(mem().read<uint16_t>(p + 14), 0xABCDu);
    // The upper half of the expected value is ignored here too, so the sign-extended form matches
    // what was stored.
    caller.call(memory_fill_check, p, 16u, 0xFFFFABCD);
    mem().write<uint16_t>(p + 6, 0);
    EXPECT_HUNG_UP(caller.call(memory_fill_check, p, 16u, 0xABCD), kFillCheckFile, 53);
}

}  // namespace
}  // namespace objects_test

// Records read by id into heap blocks of their own.
#include <vector>

#include "game/records/record_blocks.h"
#include "zadove_test/game_fixture.h"

namespace {

class RecordBlocksTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kEntry = 0x80216000, kHolder = 0x80216100;
    RecordBlocksTest() {
        caller.call(heap_init);  // the game heap
        auto& find = replace<kind_table_entry_find>("find id");
        find.does([this](uint8_t* rdram, zadove_context* ctx) {
            ids.push_back(static_cast<uint32_t>(ctx->r4));
            ctx->r2 = kEntry;
            (void)rdram;
        });
        put(kEntry, game::RecordIdEntry::source, 0x03000040u);
        // The ROM read stands in: the test gives each read its own bytes.
        replace<rom_read_segmented>("rom read").does([this](uint8_t* rdram, zadove_context* ctx) {
            // Counted before the fill, so the first block starts at byte 16 and the second at byte
            // 32, which lets a test tell the two apart.
            reads++;
            EXPECT_EQ(U32(ctx->r5), 0x03000040u);
            EXPECT_EQ(U32(ctx->r6), 24u);
            for (uint32_t i = 0; i < 24; i++)
                wr<uint8_t>(rdram, U32(ctx->r4) + i, static_cast<uint8_t>(reads * 16 + i));
        });
    }
    template <class... A>
    uint32_t run(zadove_func_ptr fn, A... a) {
        return call_u32(fn, a...);
    }
    uint32_t word(uint32_t addr) { return mem().read<uint32_t>(addr); }
    std::vector<uint32_t> ids;
    int reads = 0;
};

TEST_F(RecordBlocksTest, LoadsAreIndependentBlocks) {
    uint32_t a = run(record_block_load, 0xABCD1234);
    uint32_t b = run(record_block_load, 0x1234);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    // Only the low half of the id reaches the search: 0xABCD1234 is looked up as 0x1234.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x1234, 0x1234}));
    EXPECT_EQ(mem().read<uint8_t>(a + 23), 16 + 23);
    // Releasing one block must leave the other intact, so both ends of the second are read
    // afterwards.
    run(record_block_free, a);
    EXPECT_EQ(mem().read<uint8_t>(b), 32);
    EXPECT_EQ(mem().read<uint8_t>(b + 23), 32 + 23);
}

TEST_F(RecordBlocksTest, HolderSetAndReleased) {
    mem().write<uint32_t>(kHolder, 0);
    run(record_block_holder_release, kHolder);  // empty holder: nothing
    EXPECT_EQ(word(kHolder), 0u);
    EXPECT_EQ(run(record_block_holder_load, kHolder, 7), 1u);
    uint32_t block = word(kHolder);
    EXPECT_NE(block, 0u);
    uint32_t free_before = run(heap_free_bytes);
    run(record_block_holder_release, kHolder);
    EXPECT_EQ(word(kHolder), 0u);
    EXPECT_GT(run(heap_free_bytes), free_before);
}

TEST_F(RecordBlocksTest, AFullHeapLeavesTheHolderAsItWas) {
    // Going from large requests to small fills the gaps the bigger sizes leave, until not even a
    // 24-byte record fits.
    for (uint32_t n : {0x10000u, 0x100u, 24u})
        while (run(heap_alloc_back, n) != 0) {
        }
    mem().write<uint32_t>(kHolder, 0x5A5A5A5A);
    EXPECT_EQ(run(record_block_holder_load, kHolder, 7), 0u);
    EXPECT_EQ(word(kHolder), 0x5A5A5A5Au);
    // The block is obtained before the ROM is read, so a failed allocation costs no read and
    // leaves the holder's marker in place.
    EXPECT_EQ(reads, 0);
}

}  // namespace

// Frame records with their sprite tiles.
#include "game/records/frame_record.h"
#include "game/records/heap_block.h"
#include "game/records/image_resources.h"
#include "game/records/s2dex.h"
#include "loading_fixture.h"

namespace loading_test {
namespace {

// Runs the game's sprite and image routines on records laid out by hand in console RAM, then reads
// back what they wrote. One group covers building: scale values, the tiles of a frame, the choice
// of a value handler. The other follows an image holder from resolve to release, where the load
// registry's use count decides when the heap block goes. The RAM addresses are fixed per test,
// while blocks that must be freed come from the game's heap.
constexpr uint32_t kTiles = 0x80200000, kImage = 0x80300000;

class ImageResourcesTest : public LoadingTest {
protected:
    ImageResourcesTest() {
        // The scale routine reads its band limits from game data, so they have to be in place
        // before a test calls it.
        put(ImageData::scale_low, 0.999f);
        put(ImageData::scale_high, 1.001f);
    }
    uint16_t scale(float s) { return static_cast<uint16_t>(call_u32(sprite_scale_value, s)); }
};

// Outside the band the value is 1024 / s with the fraction dropped: 3.0 gives 341, and -2.0 gives
// -512, which is 0xFE00 in 16 bits. Zero and tiny scales such as 1e-9 give 0xFFFF.
TEST_F(ImageResourcesTest, ScalesAreExactInsideTheBandAroundOne) {
    struct Case {
        float s;
        uint16_t v;
    } cases[] = {{1.0f, 1024}, {1.0005f, 1024}, {2.0f, 512},    {0.5f, 2048},
                 {3.0f, 341},  {-2.0f, 0xFE00}, {0.0f, 0xFFFF}, {1e-9f, 0xFFFF}};
    for (const Case& c : cases) EXPECT_EQ(scale(c.s), c.v) << c.s;
}

// The tile data holds the count 2 in its top byte, then five words per tile: x, y, the two scales
// and a word whose upper half is the image step. Step 1 times the 0x100 passed in puts the second
// tile's pixels at kImage + 0x100.
TEST_F(ImageResourcesTest, APresetBuildsTheTilesOfA16BitImage) {
    // Two tiles, the second one image step further and at (10, 20) scaled 2.
    mem().write_words(kTiles, {0x02000000, 0, 0, zadove_float_to_bits(1.0f), zadove_float_to_bits(1.0f), 0, 10, 20,
                               zadove_float_to_bits(2.0f), zadove_float_to_bits(1.0f), 0x00010000});
    const uint32_t rec = call_u32(image_frame_alloc);
    EXPECT_EQ(call_u32(image_frame_build_ia16, rec, 64u, 32u, 5u, 0x100u, kImage, kTiles, 0u), 1u);
    EXPECT_EQ(get(rec, SpriteImage::strip_count), 2);
    const uint32_t tiles = get(rec, SpriteImage::strips);
    const uint32_t block = get(rec, SpriteImage::palette_txtr);
    EXPECT_EQ(tiles, block + 24);
    EXPECT_EQ(mem().read<uint32_t>(block), 0xFFFFFFFFu);
    // Each tile takes 48 bytes, a 24-byte texture part followed by its sprite part, so this skips
    // the first tile.
    const uint32_t t1 = tiles + 48, s1 = t1 + 24;
    EXPECT_EQ(get(t1, UObjTxtr::type), UObjTxtr::kTypeTile);
    EXPECT_EQ(get(t1, UObjTxtr::image), kImage + 0x100);
    EXPECT_EQ(get(t1, UObjTxtr::tsize), 63) << "16 words of line, times 4, minus 1";
    EXPECT_EQ(get(t1, UObjTxtr::tline), 127);
    EXPECT_EQ(get(s1, UObjSprite::stride), 16);
    // Positions are stored in quarter pixels: 10 becomes 40 and 20 becomes 80.
    EXPECT_EQ(get(s1, UObjSprite::x), 40);
    EXPECT_EQ(get(s1, UObjSprite::y), 80);
    EXPECT_EQ(get(s1, UObjSprite::scale_x), 512);
    // The image width carries five fraction bits, hence 64 * 32.
    EXPECT_EQ(get(s1, UObjSprite::image_w), 64 * 32);
    EXPECT_EQ(get(s1, UObjSprite::format), 3);
    EXPECT_EQ(get(s1, UObjSprite::size), 2);
    caller.call(image_frame_free, rec);
    // With the heap returning 0 the allocation must halt instead of handing out a null record.
    EXPECT_HUNG_UP((replace<heap_alloc_back>("alloc").returns(0), caller.call(image_frame_alloc)), 0x800B0C00u, 52);
}

// Just the low byte of the selector picks the handler: 0x312 reaches entry 0x12. The handler at
// 0x02 would catch a lookup that kept four bits only. The selector itself is not passed on, so
// 0x55 arrives as the second argument.
TEST_F(ImageResourcesTest, TheSelectorByteChoosesTheValueHandler) {
    auto& low = fake(0x80280000, "handler 2");
    auto& high = fake(0x80280100, "handler 0x12");
    high.returns(7);
    put(ImageData::value_handlers[0x02], low.addr());
    put(ImageData::value_handlers[0x12], high.addr());
    for (uint32_t selector : {0x12u, 0x312u}) {
        EXPECT_EQ(call_u32(image_value_handler_call, 0x80200000u, selector, 0x55u), 7u) << selector;
        EXPECT_EQ(high.last_call().arg(0), 0x80200000u);
        EXPECT_EQ(high.last_call().arg(1), 0x55u);
    }
    EXPECT_EQ(low.call_count(), 0u);
}

// Holders whose image data is a key of the load registry (their set's load
// found the copy resident and added a use): both take the one shared copy,
// and the copy is freed with the last of them.
TEST_F(ImageResourcesTest, AnImageRegisteredUnderItsKeyIsSharedAndFreedAtTheLastRelease) {
    constexpr uint32_t kKey = 0x01000800, kHolders = 0x80200000;
    const uint32_t copy = call_u32(heap_alloc_back, 0x40u);
    EXPECT_EQ(call_u32(load_registry_share_or_add, kKey, copy), 0u);  // the first user's load
    const auto in_use = [&] { return get(copy - HeapBlockHeader::kSize, HeapBlockHeader::in_use) != 0; };
    const uint32_t holders[] = {kHolders, kHolders + 0x80};
    for (uint32_t r : holders) {
        // A RAM address of 0 is enough here, because the key is known and the call returns the
        // resident copy while adding a use.
        EXPECT_EQ(call_u32(load_registry_share_or_add, kKey, 0u), copy);
        put(r, ImageHolder::image, kKey);
        EXPECT_EQ(call_u32(image_holder_image_resolve, r), 1u);
        EXPECT_EQ(get(r, ImageHolder::image_ram), copy);
        EXPECT_EQ(get(r, ImageHolder::image), 0u);
        EXPECT_NE(get(r, ImageHolder::frame), 0u);
    }
    const uint32_t entry = call_u32(load_registry_find, kKey, 0u);
    // One use from the first load and one for each of the two holders.
    EXPECT_EQ(get(entry, LoadRegistryEntry::uses), 3);
    caller.call(load_registry_address_release, copy);  // the first user lets go
    caller.call(image_holder_release, holders[0]);
    EXPECT_TRUE(in_use());
    EXPECT_EQ(get(holders[0], ImageHolder::image_ram), 0u);
    EXPECT_EQ(get(holders[0], ImageHolder::frame), 0u);
    caller.call(image_holder_release, holders[1]);
    EXPECT_FALSE(in_use());
    EXPECT_EQ(call_u32(load_registry_find, kKey, 0u), 0u);
}

// Image data in RAM is decoded into a block of the strip size, which takes
// over the source's registry entry; the source is freed.
TEST_F(ImageResourcesTest, ARegisteredSourceIsDecodedIntoANewBlockThatTakesItsEntry) {
    constexpr uint32_t kKey = 0x01000900, r = 0x80200000;
    const uint32_t source = call_u32(heap_alloc_back, 0x20u);
    call_u32(load_registry_share_or_add, kKey, source);
    put(r, ImageHolder::image, source);
    put(r, ImageHolder::tile_columns, 3);
    put(r, ImageHolder::tile_source, 0x80210000u);
    put(r, ImageHolder::strip_size[0], 8);
    put(r, ImageHolder::strip_size[1], 6);
    // The decoder is replaced, so this test covers the arguments it gets and not the pixels.
    auto& decode = replace<tile_image_grid_fill>("grid fill");
    EXPECT_EQ(call_u32(image_holder_image_resolve, r), 1u);
    const uint32_t block = get(r, ImageHolder::image_ram);
    ASSERT_EQ(decode.call_count(), 1u);
    const auto& c = decode.last_call();
    EXPECT_EQ(c.arg(0), block);
    EXPECT_EQ(c.arg(1), ImageHolder::strip_size.at(r));
    EXPECT_EQ(c.arg(2), ImageHolder::tile_columns.at(r));
    EXPECT_EQ(c.arg(3), source);
    EXPECT_EQ(c.arg(4), 0x80210000u);
    // Strip size 8 by 6 needs 48 bytes; the heap may round the block up.
    EXPECT_GE(get(block - HeapBlockHeader::kSize, HeapBlockHeader::size), 48u);
    EXPECT_EQ(get(call_u32(load_registry_find, kKey, 0u), LoadRegistryEntry::ram), block);
    EXPECT_EQ(get(source - HeapBlockHeader::kSize, HeapBlockHeader::in_use), 0);
    EXPECT_EQ(get(r, ImageHolder::image), 0u);
}

}  // namespace
}  // namespace loading_test

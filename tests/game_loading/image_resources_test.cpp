// Frame records with their sprite tiles.
#include "game/records/frame_record.h"
#include "game/records/image_resources.h"
#include "game/records/s2dex.h"
#include "loading_fixture.h"

namespace loading_test {
namespace {

constexpr uint32_t kTiles = 0x80200000, kImage = 0x80300000;

class ImageResourcesTest : public LoadingTest {
protected:
    ImageResourcesTest() {
        put(ImageData::scale_low, 0.999f);
        put(ImageData::scale_high, 1.001f);
    }
    uint16_t scale(float s) {
        return static_cast<uint16_t>(call_u32(func_8005B270, s));
    }
};

TEST_F(ImageResourcesTest, ScalesAreExactInsideTheBandAroundOne) {
    struct Case {
        float s;
        uint16_t v;
    } cases[] = {{1.0f, 1024}, {1.0005f, 1024}, {2.0f, 512}, {0.5f, 2048}, {3.0f, 341}};
    for (const Case& c : cases) EXPECT_EQ(scale(c.s), c.v) << c.s;
}

TEST_F(ImageResourcesTest, APresetBuildsTheTilesOfA16BitImage) {
    // Two tiles, the second one image step further and at (10, 20) scaled 2.
    mem().write_words(kTiles, {0x02000000, 0, 0, zadove_float_to_bits(1.0f), zadove_float_to_bits(1.0f), 0,
                               10, 20, zadove_float_to_bits(2.0f), zadove_float_to_bits(1.0f), 0x00010000});
    const uint32_t rec = call_u32(func_8005AB3C);
    EXPECT_EQ(call_u32(func_8005B814, rec, 64u, 32u, 5u, 0x100u, kImage, kTiles, 0u), 1u);
    EXPECT_EQ(get(rec, SpriteImage::strip_count), 2);
    const uint32_t tiles = get(rec, SpriteImage::strips);
    const uint32_t block = get(rec, SpriteImage::palette_txtr);
    EXPECT_EQ(tiles, block + 24);
    EXPECT_EQ(mem().read<uint32_t>(block), 0xFFFFFFFFu);
    const uint32_t t1 = tiles + 48, s1 = t1 + 24;
    EXPECT_EQ(get(t1, UObjTxtr::type), UObjTxtr::kTypeTile);
    EXPECT_EQ(get(t1, UObjTxtr::image), kImage + 0x100);
    EXPECT_EQ(get(t1, UObjTxtr::tsize), 63) << "16 words of line, times 4, minus 1";
    EXPECT_EQ(get(t1, UObjTxtr::tline), 127);
    EXPECT_EQ(get(s1, UObjSprite::stride), 16);
    EXPECT_EQ(get(s1, UObjSprite::x), 40);
    EXPECT_EQ(get(s1, UObjSprite::y), 80);
    EXPECT_EQ(get(s1, UObjSprite::scale_x), 512);
    EXPECT_EQ(get(s1, UObjSprite::image_w), 64 * 32);
    EXPECT_EQ(get(s1, UObjSprite::format), 3);
    EXPECT_EQ(get(s1, UObjSprite::size), 2);
    caller.call(func_8005AB10, rec);
    EXPECT_HUNG_UP((replace<func_80064DD0>("alloc").returns(0), caller.call(func_8005AB3C)), 0x800B0C00u, 52);
}

}  // namespace
}  // namespace loading_test

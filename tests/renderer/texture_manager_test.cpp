// The texture manager over a cache that records what it is asked to upload.
#include <gtest/gtest.h>

#include <xxhash.h>

#include <cstring>
#include <vector>

#include "orva_texture_manager.h"
#include "orva_tmem_hasher.h"
#include "zadove_test/renderer_fixture.h"

namespace zadove::test {
namespace {

// One call to queueGPUUploadTMEM with its arguments. The bytes are an owned copy, so a test may
// change TMEM afterwards without altering what was recorded.
struct QueuedUpload {
    uint64_t hash;
    uint64_t frame;
    std::vector<uint8_t> bytes;
    int width, height;
    uint32_t tlut;
    Orva::LoadTile loadTile;
    bool decode;
};

class RecordingCache : public Orva::TextureCache {
public:
    bool hasReplacement(uint64_t) const override { return false; }
    void queueGPUUploadTMEM(uint64_t hash, uint64_t frame, const uint8_t* bytes, int count, int width, int height,
                            uint32_t tlut, const Orva::LoadTile& loadTile, bool decode) override {
        std::vector<uint8_t> copy;
        // A null pointer is recorded as an empty vector, whatever the count, because a range built
        // from null is undefined for a nonzero count.
        if (bytes != nullptr) copy.assign(bytes, bytes + count);
        uploads.push_back({hash, frame, copy, width, height, tlut, loadTile, decode});
    }
    std::vector<QueuedUpload> uploads;
};

class TextureManagerTest : public RendererTest {
protected:
    TextureManagerTest() {
        // The factor 5 is odd, so 256 consecutive addresses hold 256 different bytes and short
        // neighbouring ranges differ unless a test makes them equal.
        for (uint32_t i = 0; i < 4096; i++) state->rdp->TMEM[i] = uint8_t(i * 5 + 1);
        // An 8-bit CI tile. line and tmem count 8-byte words: rows start 16 bytes apart and the
        // first texel is at byte 32.
        tile.fmt = 2;
        tile.siz = 1;
        tile.line = 2;
        tile.tmem = 4;
    }
    Orva::TextureManager& manager() { return state->textureManager; }

    RecordingCache cache;
    Orva::LoadTile tile;
};

TEST_F(TextureManagerTest, UploadTextureQueuesEachContentOnceUnderTheCurrentHash) {
    const uint64_t first = manager().uploadTexture(*state, tile, &cache, 7, 16, 4, 0x8000);
    // Only the frame differs from the call above and it is no part of the hash, so nothing more is
    // queued and the recorded frame stays 7.
    const uint64_t second = manager().uploadTexture(*state, tile, &cache, 8, 16, 4, 0x8000);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, Orva::TMEMHasher::hash(state->rdp->TMEM, tile, 16, 4, 0x8000, 5));
    ASSERT_EQ(cache.uploads.size(), 1u);
    const QueuedUpload& upload = cache.uploads[0];
    EXPECT_EQ(upload.hash, first);
    EXPECT_EQ(upload.frame, 7u);
    EXPECT_EQ(upload.bytes, std::vector<uint8_t>(state->rdp->TMEM, state->rdp->TMEM + 4096));
    EXPECT_EQ(upload.width, 16);
    EXPECT_EQ(upload.height, 4);
    EXPECT_EQ(upload.tlut, 0x8000u);
    EXPECT_EQ(upload.loadTile.tmem, 4);
    EXPECT_TRUE(upload.decode);

    // Other TMEM contents are another texture.
    state->rdp->TMEM[32] ^= 0xFF;
    // Byte 32 is the tile's first texel (tmem 4 * 8). The changed byte has to be one the hash
    // covers: a palette entry that no texel uses would leave a version 5 hash as it was.
    EXPECT_NE(manager().uploadTexture(*state, tile, &cache, 9, 16, 4, 0x8000), first);
    EXPECT_EQ(cache.uploads.size(), 2u);
}

TEST_F(TextureManagerTest, RemovedHashesAreUploadedAgain) {
    const uint64_t hash = manager().uploadTexture(*state, tile, &cache, 1, 8, 8, 0);
    // 12345 was never uploaded here: an unknown hash in the set must not disturb the removal of a
    // known one.
    manager().removeHashes({hash, 12345});
    EXPECT_FALSE(manager().uploaded(hash));
    EXPECT_EQ(manager().uploadTexture(*state, tile, &cache, 20, 8, 8, 0), hash);
    ASSERT_EQ(cache.uploads.size(), 2u);
    EXPECT_EQ(cache.uploads[1].frame, 20u);
}

TEST_F(TextureManagerTest, RawTMEMIsNamedByItsRangeAndUploadedUndecoded) {
    // Bytes 0..15 and 16..31 made equal: the range tells them apart.
    std::memcpy(state->rdp->TMEM + 16, state->rdp->TMEM, 16);
    const uint64_t low = manager().uploadTMEM(*state, tile, &cache, 3, 0, 16, 16, 1, 0x8000);
    const uint64_t high = manager().uploadTMEM(*state, tile, &cache, 3, 16, 16, 16, 1, 0x8000);
    EXPECT_NE(low, high);
    std::vector<uint8_t> bytes(state->rdp->TMEM, state->rdp->TMEM + 16);
    // The trailer is the start and the byte count, here 16 and 16, each as two bytes with the low
    // one first. Width and height are not in it.
    bytes.insert(bytes.end(), {16, 0, 16, 0});
    EXPECT_EQ(high, XXH3_64bits(bytes.data(), bytes.size()));
    ASSERT_EQ(cache.uploads.size(), 2u);
    for (const QueuedUpload& upload : cache.uploads) {
        EXPECT_FALSE(upload.decode);
        EXPECT_EQ(upload.bytes.size(), 4096u) << "the whole of TMEM goes up";
        EXPECT_EQ(upload.tlut, 0u);
        EXPECT_EQ(upload.loadTile.tmem, 0) << "raw uploads carry an all-zero load tile";
    }
}

TEST_F(TextureManagerTest, ARangePastTheEndOfTMEMNamesOnlyTheBytesTMEMHas) {
    // The last palette bank's 256 bytes run 128 bytes past TMEM.
    const uint64_t hash = manager().uploadTMEM(*state, tile, &cache, 3, 3968, 256, 16, 16, 0);
    std::vector<uint8_t> bytes(state->rdp->TMEM + 3968, state->rdp->TMEM + 4096);
    // Only 128 bytes are hashed, but the trailer keeps the requested count of 256. The start 3968
    // is 0x0F80, so the four bytes are 0x80, 0x0F, 0, 1.
    bytes.insert(bytes.end(), {uint8_t(3968 & 0xFF), uint8_t(3968 >> 8), 0, 1});
    EXPECT_EQ(hash, XXH3_64bits(bytes.data(), bytes.size()));
}

TEST_F(TextureManagerTest, UploadEmptyQueuesOneRawTexelUnderTheGivenHash) {
    manager().uploadEmpty(*state, &cache, 5, 32, 16, 0xABCDEF);
    // The repeat is recognised by the given hash alone, although the frame is a new one.
    manager().uploadEmpty(*state, &cache, 6, 32, 16, 0xABCDEF);
    ASSERT_EQ(cache.uploads.size(), 1u);
    EXPECT_EQ(cache.uploads[0].hash, 0xABCDEFu);
    EXPECT_TRUE(cache.uploads[0].bytes.empty());
    EXPECT_EQ(cache.uploads[0].width, 32);
    EXPECT_FALSE(cache.uploads[0].decode);
}

TEST_F(TextureManagerTest, WithoutACacheNothingIsRemembered) {
    // The hash must not be marked as uploaded when there was no cache to take it, or the next
    // call, with the same contents, would queue nothing.
    const uint64_t hash = manager().uploadTexture(*state, tile, nullptr, 1, 8, 8, 0);
    EXPECT_FALSE(manager().uploaded(hash));
    manager().uploadTexture(*state, tile, &cache, 2, 8, 8, 0);
    EXPECT_EQ(cache.uploads.size(), 1u);
}

}  // namespace
}  // namespace zadove::test

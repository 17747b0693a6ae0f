// The texture cache on the software device: TMEM uploads decoded on the GPU
// and read back, published only once their work has finished, and dropped
// textures kept while a frame holds the lock.
#include "zadove_test/renderer_gpu_fixture.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "orva_gpu_texture_cache.h"

namespace kiln::test {
namespace {

using Orva::GPUTextureCache;
using Orva::LoadTile;

// Builds the tile an upload is decoded with, leaving the fields not named here at LoadTile's
// defaults. line and tmem count 8-byte words: the CI8 case below passes tmem 4 and puts its
// indices at byte 32, and a line of 2 makes rows 16 bytes apart.
LoadTile tileOf(uint8_t fmt, uint8_t siz, uint16_t line, uint16_t tmem = 0, uint8_t palette = 0) {
    LoadTile tile;
    tile.fmt = fmt;
    tile.siz = siz;
    tile.line = line;
    tile.tmem = tmem;
    tile.palette = palette;
    return tile;
}

// The cache is made from raw pointers to the base fixture's worker and library and to copyWorker,
// so all three have to outlive it. Tests queue uploads, call waitForGPUUploads and then look the
// hashes up, since the cache fills its map on a thread of its own.
class TextureCacheTest : public RendererGpuTest {
protected:
    void SetUp() override {
        RendererGpuTest::SetUp();
        setUpLibrary(1);
        copyWorker = std::make_unique<Orva::RenderWorker>(device.get(), "Test Copy", RenderCommandListType::COPY);
        cache = std::make_unique<GPUTextureCache>(worker.get(), copyWorker.get(), 0, library.get());
    }
    void TearDown() override {
        // The cache goes before the copy worker it points to, and both go before the base class
        // takes down the device copyWorker was made from.
        cache.reset();
        copyWorker.reset();
        RendererGpuTest::TearDown();
    }

    // The decoded texels of the texture under the hash, RGBA8.
    std::vector<uint8_t> decoded(uint64_t hash, uint32_t width, uint32_t height) {
        uint32_t index = 0;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a vector.
        EXPECT_TRUE(cache->useTexture(hash, 1, index));
        Orva::Texture* texture = cache->getTextureRecord(index);
        // A record without a decoded texture gives an empty vector, so the caller's comparison
        // fails instead of the test reading through null.
        if (texture == nullptr || texture->texture == nullptr) return {};
        return readTexture(texture->texture.get(), width, height, RenderFormat::R8G8B8A8_UNORM);
    }

    std::unique_ptr<Orva::RenderWorker> copyWorker;
    std::unique_ptr<GPUTextureCache> cache;
};

// One upload and the texels it must decode to. bytes lists just the parts of TMEM that matter, and
// the rest is zero.
struct DecodeCase {
    const char* name;
    LoadTile tile;
    uint32_t width, height, tlut;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> bytes;  // TMEM address, bytes
    std::vector<uint8_t> texels;                                   // RGBA8, row by row
};

TEST_F(TextureCacheTest, UploadsAreDecodedAsTheTextureUnitReadsTMEM) {
    const std::vector<DecodeCase> cases = {
        {"RGBA16, the odd row read through its swapped words",
         tileOf(0, 2, 1),
         2,
         2,
         0,
         {{0, {0xF8, 0x01, 0x07, 0xC1}}, {12, {0x00, 0x3F, 0xFF, 0xFE}}},
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0}},
        {"I4, high nibble first",
         tileOf(4, 0, 1),
         4,
         1,
         0,
         {{0, {0x1F, 0x80}}},
         {17, 17, 17, 17, 255, 255, 255, 255, 136, 136, 136, 136, 0, 0, 0, 0}},
        {"IA8", tileOf(3, 1, 1), 1, 1, 0, {{0, {0xF3}}}, {255, 255, 255, 51}},
        {"IA16", tileOf(3, 2, 1), 1, 1, 0, {{0, {0x80, 0x40}}}, {128, 128, 128, 64}},
        {"RGBA32, blue and alpha from the upper half",
         tileOf(0, 3, 1),
         1,
         2,
         0,
         {{0, {0x11, 0x22}}, {2048, {0x33, 0x44}}, {12, {0x55, 0x66}}, {2060, {0x77, 0x88}}},
         {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
        {"CI8 through an RGBA16 palette",
         tileOf(2, 1, 1, 4),
         2,
         1,
         0x8000,
         {{32, {3, 200}}, {0x800 + 3 * 8, {0xF8, 0x01}}, {0x800 + 200 * 8, {0x00, 0x01}}},
         {255, 0, 0, 255, 0, 0, 0, 255}},
        {"CI4 through an IA16 palette bank",
         tileOf(2, 0, 1, 0, 2),
         2,
         1,
         0xC000,
         {{0, {0x5A}}, {0x800 + 37 * 8, {0x80, 0x40}}, {0x800 + 42 * 8, {0x10, 0xFF}}},
         {128, 128, 128, 64, 16, 16, 16, 255}},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        const DecodeCase& c = cases[i];
        // This buffer dies at the end of the pass while the wait comes after the loop, so the test
        // relies on the queue call keeping its own copy of the bytes.
        std::vector<uint8_t> tmem(4096, 0);
        for (const auto& [at, bytes] : c.bytes) std::memcpy(tmem.data() + at, bytes.data(), bytes.size());
        cache->queueGPUUploadTMEM(100 + i, 1, tmem.data(), 4096, int(c.width), int(c.height), c.tlut, c.tile, true);
    }
    cache->waitForGPUUploads();
    for (size_t i = 0; i < cases.size(); i++) {
        EXPECT_EQ(decoded(100 + i, cases[i].width, cases[i].height), cases[i].texels) << cases[i].name;
    }
}

TEST_F(TextureCacheTest, EveryTexelOfATextureWiderThanOneGroupIsDecoded) {
    // 10 x 3 texels: two groups across, one down.
    std::vector<uint8_t> tmem(4096);
    // Since 3 and 256 share no factor, the bytes repeat only after 256 addresses. The 48 bytes the
    // three rows span all differ, so a texel read from a wrong address shows.
    for (uint32_t i = 0; i < 4096; i++) tmem[i] = uint8_t(i * 3 + 1);
    cache->queueGPUUploadTMEM(7, 1, tmem.data(), 4096, 10, 3, 0, tileOf(4, 1, 2), true);
    cache->waitForGPUUploads();
    const std::vector<uint8_t> texels = decoded(7, 10, 3);
    // ASSERT, because the loops below index into the vector and it is empty when nothing was
    // decoded.
    ASSERT_EQ(texels.size(), 10u * 3u * 4u);
    for (uint32_t y = 0; y < 3; y++) {
        for (uint32_t x = 0; x < 10; x++) {
            // Rows are 16 bytes apart, and odd rows have their 4-byte halves swapped, which
            // flipping bit 2 of the address does. Texel (1, 1) is at 17 ^ 4 = 21, which holds 21 *
            // 3 + 1 = 64.
            const uint32_t at = (y * 16 + x) ^ ((y & 1) != 0 ? 4u : 0u);
            EXPECT_EQ(texels[(y * 10 + x) * 4], tmem[at]) << x << ", " << y;
        }
    }
}

TEST_F(TextureCacheTest, WaitingReturnsOnlyOnceTheMapHoldsEveryQueuedTexture) {
    cache->waitForGPUUploads();  // nothing queued: at once
    std::vector<uint8_t> tmem(4096, 0x5A);
    for (uint64_t round = 0; round < 20; round++) {
        // Three new hashes a round, 1000 to 1002 in the first, so a texture left from an earlier
        // round can't pass for one of this round.
        const uint64_t base = 1000 + round * 3;
        cache->queueGPUUploadTMEM(base, round, tmem.data(), 4096, 8, 4, 0, tileOf(0, 2, 2), true);
        cache->queueGPUUploadTMEM(base + 1, round, tmem.data(), 4096, 16, 1, 0, LoadTile{}, false);
        // No bytes and a null pointer still have to end as a texture in the map, or the lookups
        // below would miss the hash.
        cache->queueGPUUploadTMEM(base + 2, round, nullptr, 0, 32, 32, 0, LoadTile{}, false);
        cache->waitForGPUUploads();
        for (uint64_t hash = base; hash < base + 3; hash++) {
            uint32_t index = 0;
            ASSERT_TRUE(cache->useTexture(hash, round, index)) << "round " << round << ", hash " << hash;
            ASSERT_NE(cache->getTexture(index), nullptr);
        }
    }
    uint32_t index = 0;
    // Hash 1001 is the raw upload of round 0 and 1000 its decoded one. A raw upload has its TMEM
    // resource alone, and a decoded one is shown through its RGBA8 texture.
    ASSERT_TRUE(cache->useTexture(1001, 20, index));
    const Orva::Texture* raw = cache->getTextureRecord(index);
    EXPECT_EQ(raw->format, RenderFormat::R8_UINT);
    EXPECT_EQ(cache->getTexture(index), raw->tmem.get()) << "an undecoded upload is its raw TMEM";
    EXPECT_EQ(raw->texture, nullptr);
    ASSERT_TRUE(cache->useTexture(1000, 20, index));
    EXPECT_EQ(cache->getTextureRecord(index)->format, RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(cache->getTexture(index), cache->getTextureRecord(index)->texture.get());
}

TEST_F(TextureCacheTest, EvictedTexturesAreDeletedWhenTheLastLockIsReleased) {
    std::vector<uint8_t> tmem(4096, 1);
    cache->queueGPUUploadTMEM(55, 100, tmem.data(), 4096, 4, 4, 0, tileOf(0, 2, 1), true);
    cache->waitForGPUUploads();
    uint32_t index = 0;
    ASSERT_TRUE(cache->useTexture(55, 100, index));
    // Two locks stand for two frames in flight. Eviction takes the texture out of the map at once,
    // but the object has to live until both are released.
    cache->incrementLock();
    cache->incrementLock();
    std::vector<uint64_t> hashes;
    // Created and last used in frame 100, the texture has the shortest idle time, 8 frames: 107 is
    // too early and 108 is due.
    EXPECT_FALSE(cache->evict(107, hashes));
    EXPECT_TRUE(cache->evict(108, hashes));
    EXPECT_EQ(hashes, std::vector<uint64_t>{55});
    EXPECT_EQ(cache->getTexture(index), nullptr);
    // Counts the evicted textures not yet deleted, under the map's mutex because the cache's own
    // thread is still running.
    auto waiting = [&] {
        std::lock_guard lock(cache->textureMapMutex);
        return cache->textureMap.evictedTextures.size();
    };
    EXPECT_EQ(waiting(), 1u);
    cache->decrementLock();
    EXPECT_EQ(waiting(), 1u) << "another frame still holds the lock";
    cache->decrementLock();
    EXPECT_EQ(waiting(), 0u);
    // Without a lock held the next eviction's textures wait for the next
    // release to zero.
    cache->queueGPUUploadTMEM(56, 200, tmem.data(), 4096, 4, 4, 0, tileOf(0, 2, 1), true);
    cache->waitForGPUUploads();
    EXPECT_TRUE(cache->evict(300, hashes));
    cache->incrementLock();
    cache->decrementLock();
    EXPECT_EQ(waiting(), 0u);
}

TEST_F(TextureCacheTest, TextureNamesAreNumberedAcrossCaches) {
    // The counters are static and other tests may have moved them, so differences are compared.
    // Both uploads take a TMEM number and the decoded one takes a texture number too, hence +2 and
    // +1.
    const uint32_t tmemBefore = GPUTextureCache::TMEMGlobalCounter;
    const uint32_t rgbaBefore = GPUTextureCache::TextureGlobalCounter;
    std::vector<uint8_t> tmem(4096, 2);
    cache->queueGPUUploadTMEM(1, 0, tmem.data(), 4096, 4, 4, 0, tileOf(0, 2, 1), true);
    cache->queueGPUUploadTMEM(2, 0, tmem.data(), 4096, 4, 4, 0, LoadTile{}, false);
    cache->waitForGPUUploads();
    EXPECT_EQ(GPUTextureCache::TMEMGlobalCounter, tmemBefore + 2);
    EXPECT_EQ(GPUTextureCache::TextureGlobalCounter, rgbaBefore + 1);
    // The new cache is built before the assignment destroys the old one, so for a moment both
    // stand on the same workers.
    cache = std::make_unique<GPUTextureCache>(worker.get(), copyWorker.get(), 0, library.get());
    cache->queueGPUUploadTMEM(3, 0, tmem.data(), 4096, 4, 4, 0, LoadTile{}, false);
    cache->waitForGPUUploads();
    EXPECT_EQ(GPUTextureCache::TMEMGlobalCounter, tmemBefore + 3) << "a new cache goes on counting";
}

TEST_F(TextureCacheTest, UploadSlotsOnlyGrowToTheLargestBatch) {
    std::vector<uint8_t> tmem(4096, 3);
    for (uint64_t hash = 1; hash <= 5; hash++) {
        cache->queueGPUUploadTMEM(hash, 0, tmem.data(), 4096, 4, 4, 0, tileOf(0, 2, 1), true);
    }
    cache->waitForGPUUploads();
    const size_t slots = cache->uploadSlotCount();
    // How the five uploads fall into batches depends on when the upload thread wakes, so any count
    // from 1 to 5 is right. The later single upload fits whatever is there.
    EXPECT_GE(slots, 1u);
    EXPECT_LE(slots, 5u);
    cache->queueGPUUploadTMEM(6, 0, tmem.data(), 4096, 4, 4, 0, tileOf(0, 2, 1), true);
    cache->waitForGPUUploads();
    EXPECT_EQ(cache->uploadSlotCount(), slots) << "a smaller batch reuses the slots";
}

TEST_F(TextureCacheTest, ATileOfNoSizeIsDecodedIntoOneTexel) {
    std::vector<uint8_t> tmem(4096, 0);
    tmem[0] = 0xF8;
    tmem[1] = 0x01;
    // One tile has no width and the other no height. Both must give a 1x1 texture holding the
    // first texel, 0xF801, which is opaque red.
    cache->queueGPUUploadTMEM(11, 0, tmem.data(), 4096, 0, 3, 0, tileOf(0, 2, 1), true);
    cache->queueGPUUploadTMEM(12, 0, tmem.data(), 4096, 2, 0, 0, tileOf(0, 2, 1), true);
    cache->waitForGPUUploads();
    EXPECT_EQ(decoded(11, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(decoded(12, 1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    uint32_t index = 0;
    ASSERT_TRUE(cache->useTexture(11, 0, index));
    EXPECT_EQ(cache->getTextureRecord(index)->width, 0u) << "the record keeps the tile's size";
}

TEST_F(TextureCacheTest, ANegativeByteCountIsRefusedAndQueuesNothing) {
    std::vector<uint8_t> tmem(16, 0);
    EXPECT_THROW(cache->queueGPUUploadTMEM(9, 0, tmem.data(), -1, 4, 4, 0, LoadTile{}, false), std::length_error);
    cache->waitForGPUUploads();
    // Starts at 7 to show that a failed lookup writes 0 and does not leave the caller's value
    // standing.
    uint32_t index = 7;
    EXPECT_FALSE(cache->useTexture(9, 0, index));
    EXPECT_EQ(index, 0u);
}

TEST_F(TextureCacheTest, CachesStartAndStopTheirUploadThreadRepeatedly) {
    std::vector<uint8_t> tmem(4096, 4);
    for (int i = 0; i < 50; i++) {
        GPUTextureCache other(worker.get(), copyWorker.get(), 0, library.get());
        // The remainders of i mix the ways a cache can end: 0 has its upload waited for, 2 is
        // destroyed with one perhaps still pending, and 1 and 3 never queue anything.
        if (i % 2 == 0) other.queueGPUUploadTMEM(uint64_t(i), 0, tmem.data(), 4096, 4, 4, 0, LoadTile{}, false);
        if (i % 4 == 0) other.waitForGPUUploads();
    }
}

}  // namespace
}  // namespace kiln::test

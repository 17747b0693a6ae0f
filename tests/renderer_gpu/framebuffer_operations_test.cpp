// A framebuffer pair's operations recorded on the validating software
// device: CPU changes drawn into the target, tile copies cut out of it at
// any scale and reused by native size, and reinterpretations that read a
// 16-bit copy as 8-bit texels, with the placeholder palette wherever the
// cache has none.
#include "zadove_test/framebuffer_fixture.h"

#include <unordered_set>

#include "orva_render_target.h"
#include "orva_render_target_manager.h"
#include "orva_texture_cache.h"

namespace kiln::test {
namespace {

using Orva::Framebuffer;
using Orva::FramebufferOperation;

constexpr uint32_t kAddress = 0x3000, kWidth = 16, kHeight = 8;
constexpr uint32_t kAllBits[2] = {0xFFFFFFFFu, 0xFFFFFFFFu}, kNoShift[2] = {0, 0};

// A 5-bit channel as the targets hold it, widened by bit replication.
uint8_t widen5(uint32_t channel) { return uint8_t((channel << 3) | (channel >> 2)); }

// A cache that holds no textures at all.
class EmptyTextureCache : public Orva::TextureCache {
public:
    bool hasReplacement(uint64_t) const override { return false; }
    bool useTexture(uint64_t hash, uint64_t, uint32_t&) override {
        asked.push_back(hash);
        return false;
    }
    std::vector<uint64_t> asked;
};

Orva::FramebufferTile tileOf(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    Orva::FramebufferTile tile;
    tile.address = kAddress;
    tile.siz = 2;
    tile.left = left;
    tile.top = top;
    tile.right = right;
    tile.bottom = bottom;
    tile.lineWidth = right - left;
    return tile;
}

class FramebufferOperationsTest : public FramebufferGpuTest {
protected:
    void SetUp() override {
        FramebufferGpuTest::SetUp();
        if (HasFatalFailure()) return;
        fillImage(kAddress, kWidth * 2 * kHeight, 3);
        framebuffer = &registerImage(kAddress, 2, 0, kWidth, kHeight);
        recorder = std::make_unique<Orva::FramebufferOperationRecorder>(manager);
    }
    void TearDown() override {
        recorder.reset();
        targets = Orva::RenderTargetManager();
        FramebufferGpuTest::TearDown();
    }

    uint16_t nativePixel(uint32_t x, uint32_t y) const {
        const uint32_t at = kAddress + (y * kWidth + x) * 2;
        return uint16_t((rdram[at ^ 3] << 8) | rdram[(at + 1) ^ 3]);
    }

    // The image written into its target (colour, or depth for a depth
    // image) through an uploaded change, then the operations, all at the
    // scale.
    void perform(std::vector<FramebufferOperation> operations, hlslpp::float2 scale,
                 Orva::TextureCache* cache = nullptr) {
        run([&](Orva::RenderWorker* w) {
            uint32_t scaledWidth = 0, scaledHeight = 0, misalignment = 0;
            Orva::RenderTarget::computeScaledSize(kWidth, kHeight, scale, scaledWidth, scaledHeight, misalignment);
            for (Framebuffer::Type type : {Framebuffer::Type::Color, Framebuffer::Type::Depth}) {
                if (type == Framebuffer::Type::Depth && !framebuffer->usedAsDepth) continue;
                Orva::RenderTarget& target = targets.get(Orva::RenderTargetKey(kAddress, kWidth, 2, type));
                target.resolutionScale = scale;
                target.resize(w, scaledWidth, scaledHeight);
            }
            Framebuffer* list[] = {framebuffer};
            std::vector<FramebufferOperation> writes;
            std::vector<uint32_t> discards;
            recorder->uploadRAM(w, list, 1, manager.framebufferChangePool(), rdram.data(), false, writes, discards,
                                library.get());
            writes.insert(writes.end(), operations.begin(), operations.end());
            std::unordered_set<Orva::RenderTarget*> resized;
            recorder->performOperations(w, manager.framebufferChangePool(), storage, library.get(), cache, writes,
                                        targets, scale, 0, 0, resized);
        });
    }

    // Copies native pixels [2, 10) x [1, 5) and reads the copy as 8-bit
    // texels of the format (palette `tlutHash` for CI); returns the ids of
    // the copy and of the read.
    std::pair<uint64_t, uint64_t> copyAndRead(hlslpp::float2 scale, uint8_t fmt = 4, uint64_t tlutHash = 0,
                                              Orva::TextureCache* cache = nullptr) {
        const uint64_t copyId = manager.findTileCopyId(8, 4);
        const uint64_t readId = manager.findTileCopyId(16, 4);
        perform({manager.makeTileCopyTMEM(copyId, tileOf(2, 1, 10, 5)),
                 manager.makeTileReintepretation(copyId, 2, 0, readId, 1, fmt, true, false, kNoShift, kAllBits,
                                                 tlutHash, 0)},
                scale, cache);
        return {copyId, readId};
    }

    std::vector<uint8_t> readCopy(uint64_t id, uint32_t width, uint32_t height) {
        const Orva::FramebufferManager::TileCopy& copy = manager.tileCopies().at(id);
        return readTexture(copy.images->texture.get(), width, height, RenderFormat::R8G8B8A8_UNORM);
    }

    Framebuffer* framebuffer = nullptr;
    Orva::FramebufferStorage storage;
    Orva::RenderTargetManager targets;
    std::unique_ptr<Orva::FramebufferOperationRecorder> recorder;
};

TEST_F(FramebufferOperationsTest, A16BitCopyReadAs8BitDoublesItsWidth) {
    const auto [copyId, readId] = copyAndRead(hlslpp::float2(1.0f, 1.0f));

    const auto& copies = manager.tileCopies();
    EXPECT_EQ(copies.at(readId).width, 16u);
    EXPECT_EQ(copies.at(readId).height, 4u);
    EXPECT_FLOAT_EQ(copies.at(readId).sampleScale, 0.5f);
    const std::vector<uint8_t> copied = readCopy(copyId, 8, 4);
    const std::vector<uint8_t> read = readCopy(readId, 16, 4);
    for (uint32_t y = 0; y < 4; y++) {
        for (uint32_t x = 0; x < 8; x++) {
            const uint16_t pixel = nativePixel(2 + x, 1 + y);
            const uint8_t* texel = &copied[(y * 8 + x) * 4];
            ASSERT_EQ(texel[0], widen5((pixel >> 11) & 31)) << x << "," << y;
            ASSERT_EQ(texel[3], (pixel & 1) ? 255 : 0);
            // Each 16-bit texel is two intensities, high byte first.
            ASSERT_EQ(read[(y * 16 + 2 * x) * 4], pixel >> 8) << x << "," << y;
            ASSERT_EQ(read[(y * 16 + 2 * x + 1) * 4], pixel & 0xFF) << x << "," << y;
        }
    }
}

// A drawn 16-bit image read back as a texture gives the bits the console
// wrote: each channel's top five bits when the image was not dithered.
TEST_F(FramebufferOperationsTest, AnUnditheredCopyReadAs8BitHoldsTheTruncatedChannels) {
    constexpr uint32_t kWide = kAddress + 0x1000;
    // What the frame drew into the 16-bit image's target, from a 32-bit image.
    const uint8_t drawn[2][4] = {{200, 100, 50, 255}, {200, 7, 255, 255}};
    const uint16_t console[2] = {0xCB0D, 0xC83F};
    for (uint32_t y = 0; y < kHeight; y++)
        for (uint32_t x = 0; x < kWidth; x++)
            for (uint32_t i = 0; i < 4; i++) rdram[(kWide + (y * kWidth + x) * 4 + i) ^ 3] = drawn[x & 1][i];
    Framebuffer& wide = registerImage(kWide, 3, 0, kWidth, kHeight);
    Orva::FramebufferTile tile = tileOf(2, 1, 10, 5);
    tile.ditherPattern = 3;
    const uint64_t copyId = manager.findTileCopyId(8, 4);
    const uint64_t readId = manager.findTileCopyId(16, 4);
    const std::vector<FramebufferOperation> operations = {
        manager.makeTileCopyTMEM(copyId, tile),
        manager.makeTileReintepretation(copyId, 2, 0, readId, 1, 4, true, false, kNoShift, kAllBits, 0, 0)};
    run([&](Orva::RenderWorker* w) {
        Orva::RenderTarget& target = targets.get(Orva::RenderTargetKey(kAddress, kWidth, 2, Framebuffer::Type::Color));
        target.resolutionScale = hlslpp::float2(1.0f, 1.0f);
        target.resize(w, kWidth, kHeight);
        Orva::FramebufferChange* change =
            Orva::readChangeFromBytes(w, wide, manager.framebufferChangePool(), Framebuffer::Type::Color, 0,
                                      rdram.data() + kWide, rdram.size() - kWide, 0, kHeight, library.get());
        ASSERT_NE(change, nullptr);
        target.copyFromChanges(w, *change, kWidth, kHeight, 0, library.get());
        std::unordered_set<Orva::RenderTarget*> resized;
        recorder->performOperations(w, manager.framebufferChangePool(), storage, library.get(), nullptr, operations,
                                    targets, hlslpp::float2(1.0f, 1.0f), 0, 0, resized);
    });
    const std::vector<uint8_t> read = readCopy(readId, 16, 4);
    for (uint32_t y = 0; y < 4; y++) {
        for (uint32_t x = 0; x < 8; x++) {
            const uint16_t word = console[(2 + x) & 1];
            ASSERT_EQ(read[(y * 16 + 2 * x) * 4], word >> 8) << x << "," << y;
            ASSERT_EQ(read[(y * 16 + 2 * x + 1) * 4], word & 0xFF) << x << "," << y;
        }
    }
}

TEST_F(FramebufferOperationsTest, CopiesAtAScaleAreReusedByTheirNativeSize) {
    const auto [id, readId] = copyAndRead(hlslpp::float2(2.0f, 2.0f));
    const Orva::FramebufferManager::TileCopy& copy = manager.tileCopies().at(id);
    EXPECT_EQ(copy.left, 4u);
    EXPECT_EQ(copy.top, 2u);
    EXPECT_EQ(copy.width, 16u);
    EXPECT_EQ(copy.height, 8u);
    ASSERT_NE(copy.images, nullptr);
    EXPECT_EQ(copy.images->width, 32u);
    // Read as 8-bit, each native 16-bit pixel gives two native 8-bit
    // pixels of two by two scaled texels each.
    EXPECT_EQ(manager.tileCopies().at(readId).width, 32u);
    const std::vector<uint8_t> read = readCopy(readId, 32, 8);
    const uint16_t first = nativePixel(2, 1);
    for (uint32_t x = 0; x < 4; x++) EXPECT_EQ(read[x * 4], x < 2 ? first >> 8 : first & 0xFF) << x;
    // The next frame asks by native size again and gets the same copies.
    manager.clearUsedTileCopies();
    EXPECT_EQ(manager.findTileCopyId(8, 4), id);
    EXPECT_EQ(manager.findTileCopyId(16, 4), readId);
    EXPECT_EQ(manager.tileCopies().size(), 2u);
    // Each native pixel stands as two by two scaled ones.
    const std::vector<uint8_t> copied = readCopy(id, 16, 8);
    const uint16_t pixel = nativePixel(2 + 3, 1 + 2);
    for (uint32_t dy = 0; dy < 2; dy++)
        for (uint32_t dx = 0; dx < 2; dx++)
            EXPECT_EQ(copied[((4 + dy) * 16 + 6 + dx) * 4 + 1], widen5((pixel >> 6) & 31));
}

TEST_F(FramebufferOperationsTest, ATargetMadeForTheCopyIsFilledFromTheSnapshot) {
    // The snapshot of the pair's moment, then the CPU draws over RDRAM:
    // the copy shows what the image held at the snapshot.
    manager.storeRAM(storage, rdram.data(), 0);
    const uint16_t snapshot = nativePixel(4, 2);
    rdram[(kAddress + (2 * kWidth + 4) * 2) ^ 3] ^= 0xFF;
    const uint64_t id = manager.findTileCopyId(8, 4);
    const std::vector<FramebufferOperation> operations = {manager.makeTileCopyTMEM(id, tileOf(2, 1, 10, 5))};
    run([&](Orva::RenderWorker* w) {
        std::unordered_set<Orva::RenderTarget*> resized;
        recorder->performOperations(w, manager.framebufferChangePool(), storage, library.get(), nullptr, operations,
                                    targets, hlslpp::float2(1.0f, 1.0f), 0, 0, resized);
        EXPECT_EQ(resized.size(), 1u);
    });
    EXPECT_TRUE(manager.tileCopies().at(id).readColorFromStorage);
    const std::vector<uint8_t> copied = readCopy(id, 8, 4);
    const uint8_t* texel = &copied[(1 * 8 + 2) * 4];
    EXPECT_EQ(texel[0], widen5((snapshot >> 11) & 31));
    EXPECT_EQ(texel[2], widen5((snapshot >> 1) & 31));
}

TEST_F(FramebufferOperationsTest, ACopyOfADepthImageReadsItsDepthWordsAsColour) {
    framebuffer->lastWriteFmt = 5;
    framebuffer->lastWriteType = Framebuffer::Type::Depth;
    framebuffer->usedAsDepth = true;
    framebuffer->lastWriteRect = Orva::FixedRect(0, 0, kWidth * 4, kHeight * 4);
    const uint64_t id = manager.findTileCopyId(8, 4);
    perform({manager.makeTileCopyTMEM(id, tileOf(2, 1, 10, 5))}, hlslpp::float2(1.0f, 1.0f));
    // The copy took the depth into the colour target; the write is spent.
    EXPECT_EQ(framebuffer->lastWriteType, Framebuffer::Type::None);
    const std::vector<uint8_t> copied = readCopy(id, 8, 4);
    for (uint32_t y = 0; y < 4; y++) {
        for (uint32_t x = 0; x < 8; x++) {
            // The target keeps no depth slope: those two bits read as zero.
            const uint16_t word = nativePixel(2 + x, 1 + y) & ~3u;
            const uint8_t* texel = &copied[(y * 8 + x) * 4];
            ASSERT_EQ(texel[0], widen5((word >> 11) & 31)) << x << "," << y;
            ASSERT_EQ(texel[1], widen5((word >> 6) & 31)) << x << "," << y;
            ASSERT_EQ(texel[2], widen5((word >> 1) & 31)) << x << "," << y;
            ASSERT_EQ(texel[3], 0);
        }
    }
}

TEST_F(FramebufferOperationsTest, APaletteTheCacheLacksReadsThePlaceholder) {
    EmptyTextureCache cache;
    const uint64_t readId = copyAndRead(hlslpp::float2(1.0f, 1.0f), 2, 0x1234, &cache).second;
    EXPECT_EQ(cache.asked, std::vector<uint64_t>{0x1234});
    ASSERT_NE(recorder->placeholderPalette(), nullptr);
    // Every entry of the placeholder is zero, whatever the indices.
    const std::vector<uint8_t> read = readCopy(readId, 16, 4);
    for (size_t i = 0; i < read.size(); i++) ASSERT_EQ(read[i], 0) << i;
}

TEST_F(FramebufferOperationsTest, CopiesOfUntrackedImagesAndTheirReadsAreSkipped) {
    const uint64_t copyId = manager.findTileCopyId(8, 4);
    const uint64_t readId = manager.findTileCopyId(16, 4);
    Orva::FramebufferTile tile = tileOf(0, 0, 8, 4);
    tile.address = 0x9000;
    const FramebufferOperation operations[] = {
        manager.makeTileCopyTMEM(copyId, tile),
        manager.makeTileReintepretation(copyId, 2, 0, readId, 1, 4, true, false, kNoShift, kAllBits, 0, 0),
    };
    perform({std::begin(operations), std::end(operations)}, hlslpp::float2(1.0f, 1.0f));
    EXPECT_TRUE(manager.tileCopies().at(copyId).ignore);
    EXPECT_EQ(manager.tileCopies().at(copyId).images, nullptr);
    EXPECT_EQ(manager.tileCopies().at(readId).images, nullptr);
}

}  // namespace
}  // namespace kiln::test

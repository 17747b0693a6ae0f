// The framebuffer side of rendering into RDRAM on the validating software
// device: which pairs wait for the ones before them, the targets a pair
// draws into, and the drawn rows written back at the image's address.
#include "zadove_test/framebuffer_fixture.h"

#include "orva_render_target.h"
#include "orva_render_target_manager.h"
#include "orva_render_to_ram.h"

namespace kiln::test {
namespace {

using Orva::RenderToRAM;

// At 16 bits a pixel a row takes 32 bytes, so even the tallest pair here, 8 rows, ends at 0x4100,
// far below the depth image. Neither image can spill into the other, and each can be checked on
// its own.
constexpr uint32_t kColor = 0x4000, kDepth = 0x8000, kWidth = 16;

class RenderToRAMTest : public FramebufferGpuTest {
protected:
    // The members hold objects made from the fixture's device. They would otherwise be destroyed
    // only with the fixture object, after the base's TearDown has run, so they go first. The
    // target manager is a plain value and is emptied by assigning a fresh one.
    void TearDown() override {
        renderToRAM.reset();
        objects.reset();
        targets = Orva::RenderTargetManager();
        FramebufferGpuTest::TearDown();
    }

    // A pair that drew `rows` rows of a 16-bit image, with or without
    // writing its depth image.
    static Orva::FramebufferPair pairOf(uint32_t rows, bool depthWrite) {
        Orva::FramebufferPair pair;
        pair.colorImage.address = kColor;
        pair.colorImage.siz = 2;
        pair.colorImage.width = kWidth;
        pair.depthImage.address = kDepth;
        pair.depthWrite = depthWrite ? 1 : 0;
        // Rectangles are in quarter pixels: 5 rows of 16 columns give (0, 0, 64, 20). With 0 rows
        // the rectangle is empty, which is how a test gets a pair that drew nothing.
        pair.drawColorRect = Orva::FixedRect(0, 0, int32_t(kWidth * 4), int32_t(rows * 4));
        pair.drawDepthRect = pair.drawColorRect;
        return pair;
    }

    Orva::RenderTargetManager targets;
    std::unique_ptr<Orva::RenderFramebufferManager> objects =
        std::make_unique<Orva::RenderFramebufferManager>(device.get());
    std::unique_ptr<RenderToRAM> renderToRAM = std::make_unique<RenderToRAM>();
};

TEST(RenderToRAMBatches, PairsWaitForEarlierOutputAsTheCopyModeSays) {
    struct Case {
        uint32_t index;
        bool copyWithGPU;
        uint8_t syncFlag;
        bool first;
        uint8_t flagAfter;
    };
    // Without GPU copies every pair but the first waits, and the flag is raised to say so. With
    // GPU copies the flag alone decides, whatever the index: a flagged pair 0 waits, an unflagged
    // pair 3 does not.
    const Case cases[] = {
        {0, false, 0, false, 0}, {1, false, 0, true, 1}, {2, false, 1, true, 1},
        {0, true, 1, true, 1},   {3, true, 0, false, 0}, {3, true, 1, true, 1},
    };
    for (const Case& c : cases) {
        // The call takes the flag as input and may raise it, so it works on a copy of the case's
        // value.
        uint8_t flag = c.syncFlag;
        EXPECT_EQ(RenderToRAM::mustRenderFirst(c.index, c.copyWithGPU, flag), c.first) << c.index << c.copyWithGPU;
        EXPECT_EQ(flag, c.flagAfter) << c.index << c.copyWithGPU;
    }
}

TEST(RenderToRAMBatches, CopiesOnTheCPUSplitTheFrameAtEveryPair) {
    struct Case {
        const char* name;
        bool copyWithGPU;
        std::vector<uint8_t> syncFlags;
        std::vector<uint32_t> ends;
    };
    // Each end is exclusive. Flags {0, 0, 1, 0} give the batches [0, 2) and [2, 4), as pair 2
    // needs the output of the ones before it. A flag on the first pair adds no end at 0, since
    // that batch would be empty.
    const Case cases[] = {
        {"without GPU copies", false, {0, 0, 0}, {1, 2, 3}},
        {"with GPU copies, one sampled pair", true, {0, 0, 1, 0}, {2, 4}},
        {"with GPU copies, the first sampled", true, {1, 0}, {2}},
        {"with GPU copies, none sampled", true, {0, 0, 0}, {3}},
        {"no pairs", false, {}, {}},
    };
    for (const Case& c : cases) {
        // One pair more than the count passed in, so the result has to follow the count and not
        // the size of the vector.
        std::vector<Orva::FramebufferPair> pairs(c.syncFlags.size() + 1);
        for (size_t i = 0; i < c.syncFlags.size(); i++) pairs[i].syncRequired = c.syncFlags[i];
        EXPECT_EQ(RenderToRAM::batchEnds(pairs, uint32_t(c.syncFlags.size()), c.copyWithGPU), c.ends) << c.name;
    }
}

TEST_F(RenderToRAMTest, AOneRowSpanRegistersOnlyTheColumnsItDrew) {
    Orva::FramebufferPair pair = pairOf(1, false);
    // The right edge is 22 quarter pixels, or 5.5 pixels, which rounds up to 6 columns although
    // the image is 16 wide.
    pair.drawColorRect = Orva::FixedRect(0, 0, 6 * 4 - 2, 4);
    Orva::RenderToRAMPair images;
    run([&](Orva::RenderWorker* w) { ASSERT_TRUE(renderToRAM->prepare(w, pair, manager, targets, *objects, images)); });
    EXPECT_EQ(images.color->width, 6u);
    EXPECT_EQ(images.color->height, 1u);
}

TEST_F(RenderToRAMTest, APairThatDrewNothingIsNeitherPreparedNorWritten) {
    Orva::RenderToRAMPair images;
    Orva::FramebufferPair pair = pairOf(0, false);
    run([&](Orva::RenderWorker* w) {
        EXPECT_FALSE(renderToRAM->prepare(w, pair, manager, targets, *objects, images));
    });
    EXPECT_TRUE(manager.framebuffers().empty());
    EXPECT_EQ(images.colorTarget, nullptr);
    const std::vector<uint8_t> before = rdram;
    // The images were never filled in, so writing them back must leave every byte of memory as it
    // was.
    renderToRAM->writeBack(images, rdram.data(), rdram.size());
    EXPECT_EQ(rdram, before);
}

TEST_F(RenderToRAMTest, DrawnRowsReachRDRAMThroughTheSharedDepthTarget) {
    // A filler that neither the cleared colour nor the cleared depth produces, so written and
    // untouched bytes can be told apart.
    std::fill(rdram.begin(), rdram.end(), 0xEE);
    Orva::FramebufferPair pair = pairOf(5, false);
    Orva::RenderToRAMPair images;
    run([&](Orva::RenderWorker* w) {
        ASSERT_TRUE(renderToRAM->prepare(w, pair, manager, targets, *objects, images));
        // Stands for the pair's draws: the cleared colour is opaque black.
        images.colorTarget->clearColorTarget(w);
        renderToRAM->convert(w, pair, images, manager, library.get());
    });
    // A pair that doesn't write depth gets no depth framebuffer, yet it still has a depth target
    // to draw with: the shared one.
    ASSERT_NE(renderToRAM->sharedDepthTarget(), nullptr);
    EXPECT_EQ(images.depthTarget, renderToRAM->sharedDepthTarget());
    EXPECT_EQ(images.depth, nullptr);
    EXPECT_EQ(images.colorTarget->width, kWidth);
    EXPECT_EQ(images.depthTarget->height, 5u);
    EXPECT_EQ(images.color->lastWriteType, Orva::Framebuffer::Type::Color);
    EXPECT_EQ(images.color->lastWriteTimestamp, 1u);

    renderToRAM->writeBack(images, rdram.data(), rdram.size());
    for (uint32_t pixel = 0; pixel < kWidth * 5; pixel++) {
        const uint32_t at = kColor + pixel * 2;
        // Opaque black is 0x0001 in 16 bits, high byte first. RDRAM is held with the bytes of each
        // 32-bit word reversed, hence the ^ 3: address 0x4000 is found at index 0x4003 and 0x4001
        // at 0x4002.
        ASSERT_EQ(rdram[at ^ 3], 0x00) << pixel;
        ASSERT_EQ(rdram[(at + 1) ^ 3], 0x01) << pixel;
    }
    // The first byte after the fifth row, at 0x4000 + 160, keeps the filler, and so does the depth
    // image, which this pair didn't write.
    EXPECT_EQ(rdram[(kColor + kWidth * 5 * 2) ^ 3], 0xEE);
    EXPECT_EQ(rdram[kDepth ^ 3], 0xEE);

    // The next pair without depth draws with the same depth target.
    Orva::RenderToRAMPair again;
    run([&](Orva::RenderWorker* w) {
        ASSERT_TRUE(renderToRAM->prepare(w, pairOf(8, false), manager, targets, *objects, again));
    });
    EXPECT_EQ(again.depthTarget, images.depthTarget);
    // The target was 5 rows high for the first pair and is now 8, while the pointer stays the
    // same.
    EXPECT_EQ(again.depthTarget->height, 8u);
}

TEST_F(RenderToRAMTest, APairThatWritesDepthStoresItsDepthImageToo) {
    std::fill(rdram.begin(), rdram.end(), 0xEE);
    Orva::FramebufferPair pair = pairOf(3, true);
    Orva::RenderToRAMPair images;
    run([&](Orva::RenderWorker* w) {
        ASSERT_TRUE(renderToRAM->prepare(w, pair, manager, targets, *objects, images));
        images.colorTarget->clearColorTarget(w);
        images.depthTarget->clearDepthTarget(w);
        renderToRAM->convert(w, pair, images, manager, library.get());
    });
    ASSERT_NE(images.depth, nullptr);
    EXPECT_EQ(renderToRAM->sharedDepthTarget(), nullptr);
    EXPECT_TRUE(images.depth->usedAsDepth);
    renderToRAM->writeBack(images, rdram.data(), rdram.size());
    // Depth 1.0 is the largest compressed depth, 0x3FFF, above slope 0.
    for (uint32_t pixel = 0; pixel < kWidth * 3; pixel++) {
        const uint32_t at = kDepth + pixel * 2;
        // The compressed depth sits above two slope bits: 0x3FFF << 2 is 0xFFFC, stored as 0xFF
        // and 0xFC.
        ASSERT_EQ(rdram[at ^ 3], 0xFF) << pixel;
        ASSERT_EQ(rdram[(at + 1) ^ 3], 0xFC) << pixel;
    }
    EXPECT_EQ(rdram[(kDepth + kWidth * 3 * 2) ^ 3], 0xEE);
}

}  // namespace
}  // namespace kiln::test

// The render-target cache with its overrides, and the framebuffer-object
// cache that pairs colour and depth targets.
#include "zadove_test/renderer_gpu_fixture.h"

#include "orva_render_target_manager.h"

namespace kiln::test {
namespace {

using Orva::Framebuffer;
using Orva::RenderFramebufferKey;
using Orva::RenderFramebufferManager;
using Orva::RenderTarget;
using Orva::RenderTargetKey;
using Orva::RenderTargetManager;

// The three keys agree in width and in the third argument. The two colour keys differ only in
// address, and the depth key differs from both in address and type, so no two of them name the
// same target.
const RenderTargetKey kColor(0x100000, 320, 2, Framebuffer::Type::Color);
const RenderTargetKey kDepth(0x200000, 320, 2, Framebuffer::Type::Depth);
const RenderTargetKey kOtherColor(0x300000, 320, 2, Framebuffer::Type::Color);

TEST(RenderTargetManagerTest, OverridesStandInUntilRemovedOrIgnored) {
    RenderTargetManager manager;
    RenderTarget& own = manager.get(kColor);
    EXPECT_EQ(&manager.get(kColor), &own);
    EXPECT_EQ(own.address, 0x100000u);
    EXPECT_EQ(own.type, Framebuffer::Type::Color);
    EXPECT_TRUE(own.isEmpty());  // no GPU image before the first resize

    RenderTarget stand(0x999999, Framebuffer::Type::Color, {}, false);
    manager.removeOverride(kColor);  // none yet: nothing changes
    manager.setOverride(kColor, &stand);
    EXPECT_EQ(&manager.get(kColor), &stand);
    // Passing true skips the override and reaches the manager's own target, which stays in place
    // underneath.
    EXPECT_EQ(&manager.get(kColor, true), &own);
    // This frees the target behind own, so the reference must not be used from here on. The last
    // check therefore compares the new target only with stand.
    manager.destroyAll();
    EXPECT_EQ(&manager.get(kColor), &stand);  // overrides outlive the owned targets
    manager.removeOverride(kColor);
    EXPECT_NE(&manager.get(kColor), &stand);
}

TEST(RenderTargetManagerTest, LaterSettingsApplyToNewTargetsOnly) {
    RenderTargetManager manager;
    // This reference is read again after a second get(), so adding a target must not move the ones
    // already handed out.
    RenderTarget& before = manager.get(kColor);
    RenderMultisampling four;
    four.sampleCount = 4;
    manager.setUsesHDR(true);
    manager.setMultisampling(four);
    RenderTarget& after = manager.get(kOtherColor);
    EXPECT_FALSE(before.usesHDR);
    EXPECT_EQ(before.multisampling.sampleCount, 1u);
    EXPECT_TRUE(after.usesHDR);
    EXPECT_EQ(after.multisampling.sampleCount, 4u);
}

class RenderFramebufferManagerTest : public RendererGpuTest {
protected:
    void SetUp() override {
        RendererGpuTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked here before its results are used.
        if (HasFatalFailure()) return;
        setUpLibrary(1, true);
        // HDR has to be set before the first get(), because a target keeps the setting it was made
        // with. It matches the HDR library set up above.
        targets.setUsesHDR(true);
        for (const RenderTargetKey& key : {kColor, kDepth, kOtherColor}) targets.get(key).resize(worker.get(), 8, 8);
    }
    void TearDown() override {
        // The member's own destructor would run only after the whole TearDown, so the textures are
        // released here, ahead of the base fixture's teardown.
        targets.destroyAll();
        RendererGpuTest::TearDown();
    }

    RenderTargetManager targets;
};

TEST_F(RenderFramebufferManagerTest, DepthOnlyPairsHaveNoColourAndAReadOnlyVariant) {
    RenderFramebufferManager manager(device.get());
    RenderTarget* depth = &targets.get(kDepth);
    RenderFramebufferKey key;
    key.depthTargetKey = kDepth;
    const Orva::RenderFramebufferStorage& storage = manager.get(key, nullptr, depth);
    ASSERT_NE(storage.framebuffer, nullptr);
    EXPECT_TRUE(storage.framebuffer->isValid());
    ASSERT_NE(storage.depthReadFramebuffer, nullptr);
    EXPECT_TRUE(storage.depthReadFramebuffer->isValid());
    EXPECT_EQ(storage.depthTarget, depth);
    EXPECT_EQ(storage.colorTarget, nullptr);
    EXPECT_EQ(storage.depthTargetRevision, depth->textureRevision);
    // A target's first image has revision 1, so 0 stands for no target at all.
    EXPECT_EQ(storage.colorTargetRevision, 0u);
    // Made once per key.
    EXPECT_EQ(manager.get(key, nullptr, depth).framebuffer.get(), storage.framebuffer.get());
}

TEST_F(RenderFramebufferManagerTest, DestroyingByDepthTargetDropsEveryPairOfIt) {
    RenderFramebufferManager manager(device.get());
    RenderTarget* depth = &targets.get(kDepth);
    RenderTarget* colors[] = {&targets.get(kColor), &targets.get(kOtherColor)};
    const RenderTargetKey colorKeys[] = {kColor, kOtherColor};
    RenderFramebufferKey keys[3];
    for (int i = 0; i < 2; i++) {
        keys[i].colorTargetKey = colorKeys[i];
        keys[i].depthTargetKey = kDepth;
        EXPECT_TRUE(manager.get(keys[i], colors[i], depth).framebuffer->isValid());
    }
    // This pair shares its colour target with keys[0] but has no depth target, so it must get an
    // entry of its own and survive the removal below.
    keys[2].colorTargetKey = kColor;
    manager.get(keys[2], colors[0], nullptr);
    // The read-only variant concerns depth alone, so a pair without depth has none. Asking for the
    // same key again adds no entry, and the count stays at three.
    EXPECT_EQ(manager.get(keys[2], colors[0], nullptr).depthReadFramebuffer, nullptr);
    ASSERT_EQ(manager.storages.size(), 3u);

    // The depth target grows: its pairs go, and come back made afresh.
    depth->resize(worker.get(), 16, 16);
    // The resize gave the depth target a new texture, while both stored pairs were built on the
    // old one. Only the colour-only pair is left.
    manager.destroyAllWithRenderTarget(depth);
    EXPECT_EQ(manager.storages.size(), 1u);
    EXPECT_EQ(manager.storages.count(keys[2].hash()), 1u);
    const Orva::RenderFramebufferStorage& again = manager.get(keys[0], colors[0], depth);
    // The 8x8 image was revision 1 and the 16x16 one is revision 2, which shows that the pair was
    // built from the new texture.
    EXPECT_EQ(again.depthTargetRevision, 2u);
    EXPECT_TRUE(again.framebuffer->isValid());
}

}  // namespace
}  // namespace kiln::test

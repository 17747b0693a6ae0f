// The layered image burst in a scene on the real object core, pools, heap
// and image blocks, at its link address and elsewhere: the kinds' entries
// make the pools and offer the spawn; two animations run at once with five
// layers each and a third is refused; each plays its frames once and goes
// with its layers, their image blocks given back to the heap.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layered_image.h"
#include "game/records/object_list.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::LayeredImageOverlay;
using W = game::LayeredImageWork;

// Used for both the load and the kinds' registration, so the two always name the same overlay; the
// link address is one of the two places it is loaded at.
constexpr uint32_t kRom = 0xE1A000, kLink = 0x80710F70;
constexpr uint32_t kFrames = 2, kFrameTicks = 3;

// The parameter is the load address, so whatever the fixture writes into the overlay is reached
// from base.
class LayeredImageScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    LayeredImageScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Entry 0 is the state the animation enters after its set-up, entry 1 the layer's. Both
        // must stand before the first step runs an init.
        mem().write<uint32_t>(base + D::kStateTable, game::address_of<layered_image_state_run>());
        mem().write<uint32_t>(base + D::kStateTable + 4, game::address_of<image_layer_state_idle>());
        mem().write<float>(base + D::kSpawnDepth, 5.0f);
        mem().write<float>(base + D::kLayerDepth, 0.0f);
        mem().write<float>(base + D::kLayerDepthStep, 0.5f);
        // Durations take one byte a frame and ids two, so for two frames the ids fill their four
        // bytes exactly; more frames need larger blocks.
        const uint32_t durations = scene_memory(4), ids = scene_memory(4);
        for (uint32_t i = 0; i < kFrames; i++) {
            mem().write<uint8_t>(durations + i, kFrameTicks);
            mem().write<int16_t>(ids + 2 * i, static_cast<int16_t>(i));
        }
        const uint32_t anim = base + D::kAnimations;
        put(anim, game::LayeredImageAnimation::durations, durations);
        put(anim, game::LayeredImageAnimation::frame_count, uint8_t{kFrames});
        put(anim, game::LayeredImageAnimation::frame_ids, ids);
        // Ids 0 and 1 each take five consecutive parts. With x = 4p, frame 0 puts its layers at 0
        // to 16 and frame 1 starts again from part 5, at 20.
        for (uint32_t p = 0; p < kFrames * D::kLayers; p++) {
            const uint32_t part = base + D::kParts + D::kPartSize * p;
            put(part, game::LayeredImagePart::x, static_cast<int16_t>(4 * p));
            put(part, game::LayeredImagePart::scale_x, 1.0f);
            put(part, game::LayeredImagePart::scale_y, 1.0f);
        }
        add_overlay_kind(D::kLayerKind, kRom);
        add_overlay_kind(D::kAnimationKind, kRom);
    }
    // Goes through the registry's slot as a caller in the game would, so it also proves that the
    // kind's entry has run.
    uint32_t spawn(float x, float y) {
        const uint32_t slots = get(get(GameGlobals::kAddress, GameGlobals::service_registry), game::ObjList::slots);
        const uint32_t service = mem().read<uint32_t>(slots + 4 * D::kServiceSlot);
        EXPECT_EQ(service, game::address_of<layered_image_spawn>()) << "the entry offers the spawn";
        const uint32_t pair = scene_memory(8);
        mem().write<float>(pair, x);
        mem().write<float>(pair + 4, y);
        return static_cast<uint32_t>(caller.call_addr(service, pair, 0u, 0u));
    }
    uint32_t base = 0;
};

TEST_P(LayeredImageScene, TwoAnimationsPlayOnceAndGoWithTheirLayers) {
    // Both baselines come before the first spawn, so the equalities at the end catch even one
    // record or block left behind.
    const int16_t records_before = records_in_use();
    const uint32_t heap_before = heap_free();
    const uint32_t a = spawn(100.0f, 80.0f), b = spawn(200.0f, 80.0f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(spawn(300.0f, 80.0f), 0u) << "two at a time";
    EXPECT_FLOAT_EQ(get(a, GameObject::local_pos[2]), 5.0f);
    // The layers and their blocks are made by the init in this first step, not by the spawn.
    step();
    for (const uint32_t o : {a, b}) {
        ASSERT_TRUE(live(o));
        EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<layered_image_state_run>());
        const std::vector<uint32_t> layers = children(o);
        ASSERT_EQ(layers.size(), D::kLayers) << "each layer has its image block";
        const uint32_t w = get(o, GameObject::work);
        for (uint32_t k = 0; k < D::kLayers; k++) {
            const uint32_t layer = get(w, W::layers[k]);
            EXPECT_EQ(get(layer, GameObject::kind_code), D::kLayerKind);
            EXPECT_EQ(get(layer, GameObject::parent), o);
            EXPECT_NE(get(get(layer, GameObject::work), game::ImageLayerWork::block), 0u);
            EXPECT_FLOAT_EQ(get(layer, GameObject::local_pos[2]), 0.5f * static_cast<float>(k));
            EXPECT_FLOAT_EQ(get(layer, GameObject::local_pos[0]), 4.0f * static_cast<float>(k));
        }
    }
    EXPECT_LT(heap_free(), heap_before);
    // Frame 0 has had its three ticks, so layer 0 now shows part 5: x = 4 * 5 = 20.
    step(kFrameTicks);
    const uint32_t first = get(get(a, GameObject::work), W::layers[0]);
    EXPECT_FLOAT_EQ(get(first, GameObject::local_pos[0]), 4.0f * D::kLayers) << "frame 1's parts";
    // Nine steps, where the last frame needs about three; the rest leaves room for the removal to
    // finish.
    step(kFrameTicks * kFrames + 3);
    EXPECT_FALSE(live(a));
    EXPECT_FALSE(live(b));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "the image blocks went with the layers";
    // The pool has room again.
    EXPECT_NE(spawn(120.0f, 90.0f), 0u);
}

// The second address makes an address that was not relocated show up as a failure.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LayeredImageScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace

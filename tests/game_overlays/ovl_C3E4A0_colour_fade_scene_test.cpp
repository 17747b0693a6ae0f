// The colour-fading sprites in a scene on the real object core, pool and
// step routines, at the overlay's link address and elsewhere: the kinds'
// build offers the service; a request makes a sprite in the shared pool in
// the colours given. The blending kind starts its blend from them when it
// enters the list and heads for the kind's two colours, starting again at
// each end of its sequence; the steady kind keeps them. Neither goes on its
// own: that is its maker's to say. Destroyed, they give their elements back.
#include <vector>

#include "game/records/colour_fade_effect.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/view.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjPool;
using D = game::ColourFadeOverlay;

constexpr uint32_t kRom = 0xC3E4A0, kLink = 0x804E9970;
constexpr uint32_t kSequenceFrames = 12;

class ColourFadeScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ColourFadeScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t motions = scene_memory(game::MotionDescriptor::kSize);
        const uint32_t entry = forward_entry({2}, kSequenceFrames);
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * D::kModeRunning + 4u * D::kSubKindSteady,
                              game::address_of<colour_fade_state_steady>());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * D::kModeRunning + 4u * D::kSubKindBlending,
                              game::address_of<colour_fade_state_blending>());
        for (uint8_t sub : {D::kSubKindSteady, D::kSubKindBlending}) {
            mem().write<uint32_t>(base + D::kMotions + 4u * sub, motions);
            mem().write<uint32_t>(base + D::kEntries + 4u * sub, entry);
        }
        for (uint32_t i = 0; i < D::kColourBytes; i++) mem().write<uint8_t>(base + D::kTargetColours + i, 0x80);
        mem().write<float>(base + D::kBlendStep, 0.25f);
        mem().write<float>(base + D::kBlendLimit, 0.9f);
        // The camera pans (its view marked moved): what is made in the middle
        // of a frame is projected anew on its first one.
        put(get(GameGlobals::kAddress, GameGlobals::view), game::ViewRecord::moved, 1u);
        add_overlay_kind(D::kKindSteady, kRom);
        add_overlay_kind(D::kKindBlending, kRom);
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    uint32_t make(uint16_t kind, uint8_t colour) {
        const uint32_t position = scene_memory(12), colours = scene_memory(8);
        mem().write<float>(position, 120.0f);
        mem().write<float>(position + 4, 90.0f);
        for (uint32_t i = 0; i < 8; i++) mem().write<uint8_t>(colours + i, colour);
        return static_cast<uint32_t>(caller.call_addr(service(), position, 0u, kind, colours));
    }
    uint8_t red(uint32_t o) { return get(get(o, GameObject::gfx), ObjGfx::prim_colour[0]); }
    int16_t in_pool() { return get(base + D::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(ColourFadeScene, TheBlendingKindHeadsFromItsGivenColoursToTheKindsAndStartsAgain) {
    ASSERT_EQ(service(), game::address_of<colour_fade_service_make>()) << "the build offered the service";
    const uint32_t heap_before = heap_free();
    const uint32_t o = make(D::kKindBlending, 0x00);
    ASSERT_NE(o, 0u);
    step();
    ASSERT_TRUE(live(o));
    std::vector<uint8_t> reds;
    for (int i = 0; i < 6; i++) {
        step();
        reds.push_back(red(o));
    }
    EXPECT_EQ(reds, (std::vector<uint8_t>{0x00, 0x20, 0x40, 0x60, 0x80, 0x80}))
        << "from the service's colours, held at the end";
    EXPECT_EQ(get(get(o, GameObject::gfx), ObjGfx::env_colour[3]), 0x80);
    // The sequence's end starts the blend again, a step into it.
    uint32_t frames = 0;
    while (red(o) == 0x80 && frames < 2 * kSequenceFrames) {
        step();
        frames++;
    }
    EXPECT_EQ(red(o), 0x20);
    EXPECT_LE(frames, kSequenceFrames);
    step(50);
    EXPECT_TRUE(live(o)) << "it goes only when its maker says";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_EQ(in_pool(), 0);
    EXPECT_EQ(heap_free(), heap_before) << "the element and the work given back";
}

TEST_P(ColourFadeScene, TheSteadyKindKeepsItsColoursOnScreenAndOff) {
    const uint32_t o = make(D::kKindSteady, 0x33);
    ASSERT_NE(o, 0u);
    step(40);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(red(o), 0x33);
    EXPECT_EQ(get(o, GameObject::frame_id), 2);
    put(o, GameObject::local_pos[0], 5000.0f);
    step(5);
    EXPECT_TRUE(live(o));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ColourFadeScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace

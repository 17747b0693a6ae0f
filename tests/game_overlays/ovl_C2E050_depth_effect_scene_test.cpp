// The depth effects in a scene on the real object core, pool and step
// routines, at the overlay's link address and elsewhere: the kinds' build
// offers the service; a request makes an effect of either kind in the
// shared pool at the player's depth, in the stage's colours or the ones
// given; it plays its entry once and goes, or goes at once off screen, giving
// its element back.
#include <vector>

#include "game/records/depth_effect.h"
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
using D = game::DepthEffectOverlay;

constexpr uint32_t kRom = 0xC2E050, kLink = 0x804D6300;

class DepthEffectScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DepthEffectScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t motions = scene_memory(game::MotionDescriptor::kSize);
        for (uint8_t sub : {D::kSubKindA, D::kSubKindB}) {
            mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * D::kModeRunning + 4u * sub,
                                  game::address_of<depth_effect_state_play>());
            mem().write<uint32_t>(base + D::kMotions + 4u * sub, motions);
        }
        // Kind A plays three poses of two frames, kind B one of four.
        mem().write<uint32_t>(base + D::kEntries + 4u * D::kSubKindA, forward_entry({1, 2, 3}, 2));
        mem().write<uint32_t>(base + D::kEntries + 4u * D::kSubKindB, forward_entry({9}, 4));
        mem().write<float>(base + D::kDepthOffset, 0.5f);
        for (uint32_t i = 0; i < D::kColourEntrySize; i++)
            mem().write<uint8_t>(base + D::kColourTable + i, static_cast<uint8_t>(0x10 + i));
        put(player, GameObject::local_pos[2], 3.0f);
        // The camera pans (its view marked moved): what is made in the middle
        // of a frame is projected anew on its first one.
        put(get(GameGlobals::kAddress, GameGlobals::view), game::ViewRecord::moved, 1u);
        add_overlay_kind(D::kKindA, kRom);
        add_overlay_kind(D::kKindB, kRom);
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    uint32_t make(uint16_t kind, float at_x, float at_y, uint32_t colours = 0) {
        const uint32_t position = scene_memory(8);
        mem().write<float>(position, at_x);
        mem().write<float>(position + 4, at_y);
        return static_cast<uint32_t>(caller.call_addr(service(), kind, position, colours));
    }
    int16_t in_pool() { return get(base + D::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(DepthEffectScene, AnEffectAtThePlayersDepthPlaysItsEntryOnceAndGoes) {
    ASSERT_EQ(service(), game::address_of<depth_effect_service_make>()) << "the build offered the service";
    step();  // the player's world position brought up to date
    const uint32_t heap_before = heap_free();
    const uint32_t o = make(D::kKindA, 100.0f, 80.0f);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(in_pool(), 1);
    EXPECT_EQ(get(o, GameObject::local_pos[2]), get(player, GameObject::world_pos[2]) - 0.5f);
    const uint32_t gfx = get(o, GameObject::gfx);
    EXPECT_EQ(get(gfx, ObjGfx::prim_colour[0]), 0x10) << "the stage's colours";
    EXPECT_EQ(get(gfx, ObjGfx::env_colour[2]), 0x16);
    std::vector<uint16_t> shown;
    for (int i = 0; i < 10 && (i == 0 || live(o)); i++) {
        step();
        shown.push_back(get(o, GameObject::frame_id));
    }
    EXPECT_FALSE(live(o)) << "its entry played once";
    EXPECT_GE(shown.size(), 5u);
    EXPECT_LE(shown.size(), 7u);
    EXPECT_EQ(shown[0], 1);
    step(3);
    EXPECT_TRUE(objects_of_kind(D::kKindA).empty());
    EXPECT_EQ(in_pool(), 0) << "the element given back";
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(DepthEffectScene, EitherKindInTheOnePoolInTheColoursGivenAndOffScreenGoesAtOnce) {
    const uint32_t colours = scene_memory(8);
    for (uint32_t i = 0; i < 8; i++) mem().write<uint8_t>(colours + i, static_cast<uint8_t>(0xA0 + i));
    const uint32_t b = make(D::kKindB, 120.0f, 80.0f, colours);
    const uint32_t far = make(D::kKindA, 5000.0f, 80.0f);
    ASSERT_NE(b, 0u);
    ASSERT_NE(far, 0u);
    EXPECT_EQ(in_pool(), 2);
    EXPECT_EQ(get(get(b, GameObject::gfx), ObjGfx::prim_colour[3]), 0xA3);
    EXPECT_EQ(get(get(b, GameObject::gfx), ObjGfx::env_colour[0]), 0xA4);
    step(2);
    EXPECT_TRUE(live(b));
    EXPECT_EQ(get(b, GameObject::frame_id), 9);
    EXPECT_FALSE(live(far)) << "off screen";
    step(8);
    EXPECT_FALSE(live(b));
    step(3);
    EXPECT_EQ(in_pool(), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DepthEffectScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace

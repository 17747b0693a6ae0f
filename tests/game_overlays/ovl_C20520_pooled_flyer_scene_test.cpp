// The pooled flyer in a scene on the real object core, at its link address
// and elsewhere, with the coloured light's overlay loaded beside it: the
// kind's build offers the service, a flyer made through it takes its light
// as a companion through the game's own child creation, feeds it the
// brightness its pose gives, eases to the speed its angle and facing give,
// and goes with its light when destroyed, giving its pool element back.
#include "game/overlay_functions/ovl_C23320.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/light_source.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/pooled_flyer.h"
#include "game/records/screen_draw_state.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjList;
using game::ObjPool;
using game::ObjStateEntry;
using D = game::PooledFlyerOverlay;

constexpr uint32_t kRom = 0xC20520, kLink = 0x804C0A60;
constexpr uint32_t kLightRom = 0xC23320, kLightAt = 0x80650000;
using L = game::LightSourceOverlay;

class PooledFlyerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PooledFlyerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 4, game::address_of<pooled_flyer_state_fly>());
        mem().write<float>(base + D::kCosFactor, 2.0f);
        mem().write<float>(base + D::kSinFactor, 1.0f);
        // Entry 0: poses 1 and 2 in turn, three frames each.
        const uint32_t poses = scene_memory(4);
        wr<uint16_t>(rdram(), poses, 1);
        wr<uint16_t>(rdram(), poses + 2, 2);
        mem().write<uint32_t>(base + D::kPoseEntries, 2u);
        put(base + D::kPoseEntries, ObjStateEntry::step_length, 3u);
        put(base + D::kPoseEntries, ObjStateEntry::start_routine, game::address_of<object_steps_start_forward>());
        put(base + D::kPoseEntries, ObjStateEntry::frame_ids, poses);
        // The brightness handed to the light at each pose.
        mem().write<float>(base + D::kChildValues + 4 * 1, 0.5f);
        mem().write<float>(base + D::kChildValues + 4 * 2, 0.75f);
        add_overlay_kind(D::kKind, kRom);
        const uint32_t light = load_overlay(kLightRom, kLightAt);
        mem().write<uint32_t>(light + L::kStateTable + 4, game::address_of<light_source_state_shine>());
        add_overlay_kind(L::kColouredKind, kLightRom);
        // The screen overlay is on: companions are made.
        uint32_t screen = get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
        if (screen == 0) {
            screen = scene_memory(0x80);
            put(GameGlobals::kAddress, GameGlobals::screen_draw_state, screen);
        }
        put(screen, game::ScreenDrawState::overlay_on, uint8_t{1});
    }
    uint32_t make(float x, float y) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        const uint32_t service = rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
        EXPECT_EQ(service, game::address_of<pooled_flyer_service_make>()) << "the build offered the service";
        const uint32_t position = scene_memory(12);
        wr<float>(rdram(), position, x);
        wr<float>(rdram(), position + 4, y);
        return static_cast<uint32_t>(caller.call_addr(service, position));
    }
    uint32_t base = 0;
};

TEST_P(PooledFlyerScene, FliesOffWithItsCompanionAndGivesEverythingBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = make(200.0f, 80.0f);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 1);
    step();
    ASSERT_TRUE(live(o));
    const std::vector<uint32_t> held = children(o);
    ASSERT_EQ(held.size(), 1u);
    const uint32_t light = held[0];
    EXPECT_EQ(get(light, GameObject::kind_code), L::kColouredKind);
    EXPECT_EQ(rd<uint32_t>(rdram(), get(o, GameObject::work)), light) << "its work names the light";
    EXPECT_EQ(records_in_use(), records_before + 1) << "the light in a main record";
    // Made with the flyer's number 3: the third of the light's colours.
    const uint32_t light_gfx = get(light, GameObject::gfx);
    EXPECT_EQ(get(light_gfx, ObjGfx::prim_colour[0]), 64);
    EXPECT_EQ(get(light_gfx, ObjGfx::prim_colour[1]), 255);
    EXPECT_EQ(get(light_gfx, ObjGfx::prim_colour[2]), 255);
    const uint32_t light_work = get(light, GameObject::work);
    ASSERT_NE(light_work, 0u) << "its own work record, not the number it was made with";

    // Facing 0 at angle 0: toward the left at 2 a frame, eased in by 2.
    std::vector<int> poses;
    std::vector<float> brightness;
    for (int frame = 0; frame < 8; frame++) {
        step();
        poses.push_back(get(o, GameObject::frame_id));
        brightness.push_back(get(light_work, game::LightSourceWork::brightness));
    }
    EXPECT_EQ(get(o, GameObject::velocity[0]), -2.0f);
    EXPECT_LT(x(o), 200.0f - 2.0f * 6);
    EXPECT_EQ(y(o), 80.0f);
    EXPECT_EQ(world_x(light), world_x(o)) << "the light rides along";
    EXPECT_EQ(poses, (std::vector<int>{1, 1, 2, 2, 2, 1, 1, 1}));
    EXPECT_EQ(brightness, (std::vector<float>{0.5f, 0.5f, 0.75f, 0.75f, 0.75f, 0.5f, 0.5f, 0.5f}));

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(light));
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0) << "the pool element given back";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PooledFlyerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace

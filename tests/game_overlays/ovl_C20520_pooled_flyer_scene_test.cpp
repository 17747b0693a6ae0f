// The pooled flyer in a scene on the real object core, at its link address
// and elsewhere: the kind's build offers the service, a flyer made through
// it takes a companion child through the game's own child creation, eases
// to the speed its angle and facing give, and goes with its child when
// destroyed, giving its pool element back.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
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
using game::ObjList;
using game::ObjPool;
using game::ObjStateEntry;
using D = game::PooledFlyerOverlay;

constexpr uint32_t kRom = 0xC20520, kLink = 0x804C0A60;
constexpr uint16_t kCompanionKind = 0x405F;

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
        add_overlay_kind(D::kKind, kRom);
        // The companion's code is in an overlay of its own, not loaded here.
        add_kind_with_init(kCompanionKind, routine("companion").addr());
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
    EXPECT_EQ(get(held[0], GameObject::kind_code), kCompanionKind);
    EXPECT_EQ(rd<uint32_t>(rdram(), get(o, GameObject::work)), held[0]) << "its work names the companion";
    EXPECT_EQ(records_in_use(), records_before + 1) << "the companion in a main record";

    // Facing 0 at angle 0: toward the left at 2 a frame, eased in by 2.
    std::vector<int> poses;
    for (int frame = 0; frame < 8; frame++) {
        step();
        poses.push_back(get(o, GameObject::frame_id));
    }
    EXPECT_EQ(get(o, GameObject::velocity[0]), -2.0f);
    EXPECT_LT(x(o), 200.0f - 2.0f * 6);
    EXPECT_EQ(y(o), 80.0f);
    EXPECT_EQ(world_x(held[0]), world_x(o)) << "the companion rides along";
    EXPECT_EQ(poses, (std::vector<int>{1, 1, 2, 2, 2, 1, 1, 1}));

    caller.call(func_800445A4, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(live(held[0]));
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0) << "the pool element given back";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PooledFlyerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace

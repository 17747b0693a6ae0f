// The pacer in a scene on the real object core, pool, creation, probes,
// tile floor and category lists, at its link address and elsewhere: made
// through the hook its entry installs (once: the pool holds one), it falls
// onto the floor, stands facing the player and steps its poses with him;
// sent walking it keeps away from him; once destroyed its pool element is
// free for the next. Its step effect goes through the real flash overlay's
// hook and hangs flashes on it only on every eighth frame.
#include <bit>
#include <set>
#include <vector>

#include "game/records/attached_flash.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/trail_pacer.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjPool;
using Data = game::TrailPacerOverlay;
using Flash = game::AttachedFlashOverlay;

constexpr uint32_t kRom = 0xE8E670, kLink = 0x8078F190;
constexpr uint32_t kFlashRom = 0xE97BA0, kFlashAt = 0x80650000;
constexpr float kPlayerX = 64.0f;

class TrailPacerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TrailPacerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[4] = {
            game::address_of<trail_pacer_state_stand>(), game::address_of<trail_pacer_state_walk>(),
            game::address_of<trail_pacer_state_fall>(), game::address_of<trail_pacer_state_thrown>()};
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + Data::kStateTable + 4 * i, routines[i]);
        for (uint32_t i = 0; i < 2; i++) {
            mem().write<uint32_t>(base + Data::kFacings + 4 * i, i);
            mem().write<float>(base + Data::kWalkSpeeds + 4 * i, i == 0 ? -1.0f : 1.0f);
        }
        mem().write<float>(base + Data::kStartStepX, 0.25f);
        mem().write<float>(base + Data::kStartGravity, 0.5f);
        // Probe 0 above, 1 below, then the two sides; the kind bits pick the
        // game's standard probe-and-step from its handler table.
        set_probe_points(Data::kKind, {{0, -8, 0}, {0, 8, 0}, {-6, 0, 0}, {6, 0, 0}}, game::ProbeHeader::kFloorStop);
        place_standard_probe_handler();
        add_overlay_kind(Data::kKind, kRom);
    }
    uint32_t spawn(float x, float y) {
        const uint32_t hook = get(GameGlobals::kAddress, GameGlobals::pooled_spawn_hook);
        EXPECT_EQ(hook, game::address_of<trail_pacer_spawn>()) << "the entry installed its hook";
        return static_cast<uint32_t>(caller.call_addr(hook, x, y, std::bit_cast<uint32_t>(0.0f)));
    }
    uint32_t base = 0;
};

TEST_P(TrailPacerScene, OneAtATimeItLandsStandsByThePlayerAndWalksAway) {
    const uint32_t pacer = spawn(160.0f, 100.0f);
    ASSERT_NE(pacer, 0u);
    EXPECT_EQ(get(pacer, GameObject::id), Data::kId);
    EXPECT_EQ(spawn(200.0f, 100.0f), 0u) << "the pool holds one";
    EXPECT_EQ(get(base + Data::kPool, ObjPool::in_use), 1);

    int frames = 0;
    for (; frames < 120 &&
           (get(get(pacer, GameObject::probe_set), game::ObjProbeSet::contact) & game::ObjProbeSet::kFloorContact) == 0;
         frames++)
        step();
    ASSERT_LT(frames, 120) << "it never landed";
    ASSERT_TRUE(live(pacer));
    step(2);
    const float landed_y = y(pacer);
    EXPECT_EQ(get(pacer, GameObject::sub_state), Data::kStand);
    EXPECT_EQ(get(pacer, GameObject::pose), 0) << "facing the player on its left";
    // With no follow slot joined it steps by the standing pace, 280 a frame.
    std::set<uint16_t> poses;
    for (int i = 0; i < 16; i++) {
        step();
        poses.insert(get(pacer, GameObject::frame_id));
    }
    EXPECT_EQ(poses.size(), Data::kSteps) << "all eight poses in turn";
    EXPECT_FLOAT_EQ(y(pacer), landed_y) << "on the floor";

    caller.call_addr(get(pacer, GameObject::message_routine), pacer, uint32_t{Data::kMessageWalk});
    EXPECT_EQ(get(pacer, GameObject::sub_state), Data::kWalk);
    EXPECT_NE(get(GameGlobals::kAddress, GameGlobals::stage_flags) & Data::kWalkSlotBit, 0u);
    const float from = x(pacer);
    step(40);
    EXPECT_GT(x(pacer), from + 20.0f) << "away from the player";
    EXPECT_FLOAT_EQ(get(pacer, GameObject::velocity[0]), 1.0f);
    EXPECT_EQ(get(pacer, GameObject::pose), 1);
    EXPECT_FLOAT_EQ(y(pacer), landed_y);

    caller.call(object_destroy, pacer);
    step(3);
    EXPECT_FALSE(live(pacer));
    EXPECT_EQ(get(base + Data::kPool, ObjPool::in_use), 0) << "the element given back";
    EXPECT_NE(spawn(100.0f, 100.0f), 0u);
}

TEST_P(TrailPacerScene, ItsStepEffectHangsFlashesOnItOnEveryEighthFrame) {
    load_overlay(kFlashRom, kFlashAt);
    add_overlay_kind(Flash::kKind, kFlashRom);
    ASSERT_NE(get(GameGlobals::kAddress, GameGlobals::trail_effect_hook), 0u) << "the flash overlay installed its hook";
    const uint32_t pacer = spawn(160.0f, 140.0f);
    ASSERT_NE(pacer, 0u);
    step(20);
    ASSERT_TRUE(live(pacer));
    // A joined follow slot whose trail entry is plain ground: it steps with
    // the player's phase flag, and each step sends its effect.
    const uint32_t pw = get(player, GameObject::work);
    put(game::ObjWork::followers.at(pw, 0), game::FollowerSlot::state, uint8_t{2});
    put(pw, game::ObjWork::phase_flag, uint8_t{1});
    std::vector<int32_t> flash_frames;
    for (int i = 0; i < 24; i++) {
        const size_t before = objects_of_kind(Flash::kKind).size();
        step();
        if (objects_of_kind(Flash::kKind).size() > before)
            flash_frames.push_back(get(GameGlobals::kAddress, GameGlobals::frame_counter));
    }
    ASSERT_EQ(flash_frames.size(), 3u);
    for (size_t i = 1; i < flash_frames.size(); i++) EXPECT_EQ(flash_frames[i] - flash_frames[i - 1], 8);
    for (const uint32_t flash : objects_of_kind(Flash::kKind)) EXPECT_EQ(get(flash, GameObject::parent), pacer);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrailPacerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace

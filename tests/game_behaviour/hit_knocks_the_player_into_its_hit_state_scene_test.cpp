// A hit on the standing player in a scene on the game's object run,
// collision, tile floor, gauge, step chains, state switch and sound
// requests: the hit decision takes the gauge's charge and knocks the player
// back into its hit state, which flies it off the floor, counts down from
// its landing and hands it back to the ground state; boosted, the hit only
// bounces it; with an empty gauge, the lift takes it over.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kHitMode = 9;
constexpr int32_t kHitSound = 25, kGaugeSound = 607, kLiftSound = 134;
constexpr uint8_t kKnockedStand = 14, kLifted = 17, kKnockedBack = 10;

class HitScene : public player_state_scene::PlayerStateScene {
protected:
    HitScene() {
        start_player_scene(140.0f);
        place_ground_data();
        put(game::MotionData::knock_back_factor, 0.0f);
        put(game::MotionData::knock_back_rise, -1.5f);
        put(game::MotionData::fall_step_y, 0.25f);
        put(game::EntryData::bounce_speeds_x[0], 2.5f);
        put(game::EntryData::bounce_speeds_x[1], -2.5f);
        put(game::EntryData::bounce_speed_y, -3.0f);
        // The knock-down chain: two poses of four frames, played once
        // round before it reports done.
        const uint32_t entry = forward_entry({1, 2}, 4);
        for (uint32_t i = 0; i < game::ObjStateEntry::kSize; i += 4)
            mem().write<uint32_t>(game::HandlerChains::kKnockDown + i, mem().read<uint32_t>(entry + i));
        put(player, GameObject::target_velocity[1], 2.0f);
        put(player, GameObject::velocity_step[1], 2.0f);
        player_frame = [this](uint32_t p) {
            caller.call(speed_approach, p);
            caller.call(behaviour_step_full, p);
        };
        step(20);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(0));
        step();
        put(G, GameGlobals::current_slot, 0);
        put(G, GameGlobals::slot_counters[0], 6);
        put(w, ObjWork::trigger_side, static_cast<uint8_t>(0));
        sounds_before = one_shots().size();
    }
    bool standing() const { return (get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0; }
    uint8_t mode() const { return get(player, GameObject::mode); }
    std::vector<int32_t> new_one_shots() const {
        const std::vector<int32_t> all = one_shots();
        return {all.begin() + static_cast<long>(std::min(all.size(), sounds_before)), all.end()};
    }
    size_t sounds_before = 0;
};

TEST_F(HitScene, AChargedGaugeTakesTheHitAndTheHitStateRunsFromTheLandingToItsEnd) {
    ASSERT_TRUE(standing());
    const float floor_y = y(player), from_x = x(player);
    put(w, ObjWork::level, 26000);
    caller.call(hit_decision_fall, player);
    EXPECT_EQ(mode(), kHitMode);
    EXPECT_EQ(get(G, GameGlobals::slot_counters[0]), 3) << "the hit costs three";
    EXPECT_EQ(get(w, ObjWork::level), 28800) << "raised, and held at its cap";
    EXPECT_EQ(new_one_shots(), (std::vector<int32_t>{kGaugeSound, kHitSound}));
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<hit_state_frame>);
    // Knocked away from the side it was hit from, and up.
    EXPECT_EQ(get(player, GameObject::velocity[0]), 1.5f);
    EXPECT_EQ(get(player, GameObject::velocity[1]), -1.5f);

    // Off the floor; the first landing starts the countdown of 48.
    int left = -1, landed = -1, ended = -1;
    float top = floor_y;
    for (int frame = 0; frame < 200 && ended < 0; frame++) {
        step();
        top = std::min(top, y(player));
        if (left < 0 && !standing()) left = frame;
        if (left >= 0 && landed < 0 && standing()) {
            landed = frame;
            EXPECT_EQ(get(w, ObjWork::block_timer), 48);
        }
        if (mode() != kHitMode) ended = frame;
    }
    ASSERT_GE(landed, 0) << "it never landed";
    ASSERT_GE(ended, 0) << "the hit state never ended";
    EXPECT_LT(top, floor_y) << "it was knocked up";
    EXPECT_GT(x(player), from_x) << "away from the hit";
    // Once the countdown ran out, it lasts while the knock-down chain has
    // not come round (two poses of four frames).
    EXPECT_GE(ended - landed, 48);
    EXPECT_LT(ended - landed, 48 + 8);
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(get(w, ObjWork::block_timer), 64) << "hits refused for a while";
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(player, GameObject::motion_routine), game::function_address<motion_standard>);
    EXPECT_NEAR(y(player), floor_y, 0.5f) << "on the floor";
    EXPECT_EQ(new_one_shots(), (std::vector<int32_t>{kGaugeSound, kHitSound}));
}

TEST_F(HitScene, TheBoostAndTheGaugeDecideWhatTheHitDoes) {
    struct Case {
        const char* what;
        uint32_t decision;
        int32_t boost, gauge;
        uint8_t mode, sub_state;
        int32_t gauge_after;
        std::vector<int32_t> sounds;
        std::pair<int32_t, int32_t> table_sound;
    };
    const uint32_t fall = game::function_address<hit_decision_fall>;
    const uint32_t knock = game::function_address<hit_decision_knock_back>;
    const std::vector<Case> cases = {
        {"boosted: a bounce", fall, 30, 6, 1, kKnockedStand, 6, {}, {-1, -1}},
        {"boosted, the other decision: a bounce", knock, 30, 6, 1, kKnockedStand, 6, {}, {-1, -1}},
        {"charged: the hit state", fall, 0, 6, kHitMode, 0, 3, {kGaugeSound, kHitSound}, {-1, -1}},
        {"charged, the other decision: the hit state", knock, 0, 4, kHitMode, 0, 1, {kGaugeSound, kHitSound}, {-1, -1}},
        {"empty: the lift", fall, 0, 0, 10, kLifted, 0, {kLiftSound, kHitSound}, {22, 0}},
        {"empty, the other decision: knocked back", knock, 0, 0, 10, kKnockedBack, 0, {kHitSound}, {35, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(G, GameGlobals::boost_timer, c.boost);
        put(G, GameGlobals::slot_counters[0], c.gauge);
        sounds_before = one_shots().size();
        caller.call_addr(c.decision, player);
        EXPECT_EQ(mode(), c.mode);
        if (c.mode != kHitMode) {
            EXPECT_EQ(get(player, GameObject::sub_state), c.sub_state);
        }
        EXPECT_EQ(get(G, GameGlobals::slot_counters[0]), c.gauge_after);
        EXPECT_EQ(new_one_shots(), c.sounds);
        if (c.table_sound.first >= 0) {
            const auto playing = table_sounds_playing();
            EXPECT_NE(std::find(playing.begin(), playing.end(), c.table_sound), playing.end());
        }
        if (c.boost != 0) {
            EXPECT_EQ(get(player, GameObject::velocity[0]), 2.5f);
            EXPECT_EQ(get(player, GameObject::velocity[1]), -3.0f);
            EXPECT_EQ(get(w, ObjWork::block_timer), 16);
        }
    }
}

}  // namespace

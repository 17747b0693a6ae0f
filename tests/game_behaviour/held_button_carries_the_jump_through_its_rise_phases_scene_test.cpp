// The jump's rise in a scene on the game's object run, collision, tile
// floor, state switch, speed approach and sound requests: the climb starts
// the rise with the row its stick lift chose, the first phase speeds the
// player up toward that row's target, the second holds it rising while
// the button stays held, and letting go ends the sequence at once; the
// rise's own state keeps the climb's looping sound going until the rise
// ends; the player comes down on the floor again.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "game/records/state_handler_data.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::JumpData;
using game::ObjWork;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kClimb = 19, kStand = 14, kEnded = 2;

class JumpRiseScene : public player_state_scene::PlayerStateScene {
protected:
    JumpRiseScene() {
        start_player_scene(140.0f);
        place_ground_data();
        // Two rows: the low jump and the one with the stick pushed up.
        put(game::EntryData::climb_phase[0], static_cast<uint8_t>(0));
        put(game::EntryData::climb_phase[1], static_cast<uint8_t>(1));
        put(JumpData::first_targets[0], -3.0f);
        put(JumpData::first_targets[1], -4.0f);
        put(JumpData::rise_targets[0], -1.0f);
        put(JumpData::rise_targets[1], -2.0f);
        put(JumpData::rise_step, 0.125f);
        put(JumpData::first_fast, -2.0f);
        put(JumpData::first_step_fast, 0.25f);
        put(JumpData::first_step_slow, 1.0f);
        put(player, GameObject::target_velocity[1], 2.0f);
        put(player, GameObject::velocity_step[1], 2.0f);
        player_frame = [this](uint32_t p) {
            if (rising && in_its_state) {
                // The rise's own state routine: the step, the checks, the
                // phases, and its looping sound.
                caller.call(speed_approach, p);
                results.push_back(call_u32(state_step_rising_loop_sound, p));
                if (get(w, ObjWork::loop_bank) >= kEnded) rising = false;
                return;
            }
            if (rising) {
                phases.push_back(get(w, ObjWork::loop_bank));
                results.push_back(call_u32(jump_rise_phase, p));
                if (get(w, ObjWork::loop_bank) >= kEnded) {
                    // Down again, no faster than the floor's probes can
                    // catch the player.
                    rising = false;
                    put(p, GameObject::target_velocity[1], 2.0f);
                    put(p, GameObject::velocity_step[1], 0.125f);
                }
            }
            caller.call(speed_approach, p);
            caller.call(behaviour_step_full, p);
        };
        // Where it stands on the floor.
        step(20);
        floor_y = y(player);
    }
    // In the air above the floor, falling in an air state, as a re-launch
    // finds it.
    void in_the_air() {
        caller.call(mode_sub_state_set, player, 1u, 5u, 1u);
        put(player, GameObject::local_pos[1], kStartY);
        put(player, GameObject::velocity[1], 0.5f);
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(1));
        step();
    }
    void hold(bool held) { put(G, GameGlobals::button_flags[0], static_cast<uint8_t>(held)); }
    void jump(int16_t stick_y) {
        in_the_air();
        put(GameGlobals::stick.at(G), game::StickInput::y, stick_y);
        caller.call(sub_state_climb, player);
        rising = true;
        start_y = y(player);
    }
    // The highest point of the next frames, and the sub-state the rise
    // ended in.
    float rise(int frames) {
        float top = start_y;
        for (int i = 0; i < frames; i++) {
            step();
            top = std::min(top, y(player));
            if (!rising && ended_in == 0) ended_in = get(player, GameObject::sub_state);
        }
        return top;
    }
    static constexpr float kStartY = 60.0f;
    bool rising = false, in_its_state = false;
    uint8_t ended_in = 0;
    float floor_y = 0.0f, start_y = 0.0f;
    std::vector<uint8_t> phases;
    std::vector<uint32_t> results;
};

TEST_F(JumpRiseScene, HeldThroughoutTheRiseRunsBothPhasesAndTheStickLiftJumpsHigher) {
    struct Case {
        int16_t stick_y;
        uint8_t row;
    };
    std::vector<float> heights;
    for (const Case c : {Case{30, 0}, Case{31, 1}}) {
        SCOPED_TRACE(c.stick_y);
        phases.clear();
        results.clear();
        ended_in = 0;
        hold(true);
        jump(c.stick_y);
        EXPECT_EQ(get(player, GameObject::sub_state), kClimb);
        EXPECT_EQ(get(w, ObjWork::phase_flag), c.row);
        EXPECT_EQ(get(w, ObjWork::loop_bank), 0);
        heights.push_back(start_y - rise(150));
        ASSERT_FALSE(rising) << "the rise never ended";
        // The first phase until the row's target speed is reached, the
        // second until the speed falls back to its hold target; then over.
        ASSERT_GE(phases.size(), 3u);
        EXPECT_EQ(phases.front(), 0);
        EXPECT_EQ(phases.back(), 1);
        EXPECT_TRUE(std::is_sorted(phases.begin(), phases.end()));
        EXPECT_EQ(std::count(results.begin(), results.end(), 1u), 1) << "reported once, at its end";
        EXPECT_EQ(results.back(), 1u);
        EXPECT_EQ(get(w, ObjWork::loop_bank), kEnded);
        EXPECT_EQ(get(w, ObjWork::phase_flag), 0);
        EXPECT_EQ(ended_in, kStand) << "re-posed after the rise";
        EXPECT_NEAR(y(player), floor_y, 0.5f) << "down on the floor again";
        EXPECT_GE(get(player, GameObject::sub_state), kFirstMoveSubState) << "and the landing chose a move";
    }
    EXPECT_GT(heights[0], 16.0f);
    EXPECT_GT(heights[1], heights[0] + 8.0f);
}

TEST_F(JumpRiseScene, LettingGoInTheFirstPhaseEndsTheRiseOnTheNextFrame) {
    hold(true);
    jump(0);
    step(2);
    ASSERT_EQ(phases, (std::vector<uint8_t>{0, 0}));
    hold(false);
    step();
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(get(w, ObjWork::loop_bank), kEnded);
    EXPECT_EQ(get(player, GameObject::sub_state), kStand);
    // Nothing more runs once it ended.
    EXPECT_EQ(call_u32(jump_rise_phase, player), 0u);
    rise(150);
    EXPECT_NEAR(y(player), floor_y, 0.5f) << "down on the floor";
}

TEST_F(JumpRiseScene, TheRisesStateKeepsItsLoopingSoundUntilTheRiseEnds) {
    using zadove::test::SoundRequest;
    hold(true);
    in_its_state = true;
    jump(0);
    ASSERT_EQ(table_sounds_playing(), (std::vector<std::pair<int32_t, int32_t>>{{5, 0}})) << "the climb starts it";
    rise(150);
    ASSERT_FALSE(rising);
    EXPECT_EQ(results.back(), 0u);
    EXPECT_EQ(std::count(results.begin(), results.end(), 0u), 1) << "1 on every rising frame";
    EXPECT_TRUE(table_sounds_playing().empty()) << "stopped with the rise";
    // Updated on each frame of the rise, then stopped once.
    int updates = 0, stops = 0;
    for (const SoundRequest& r : sounds()) {
        if (r.id != 5) continue;
        if (r.kind == SoundRequest::kTableUpdate) updates++;
        if (r.kind == SoundRequest::kTableStop) stops++;
    }
    EXPECT_EQ(updates, static_cast<int>(results.size()) - 1);
    EXPECT_EQ(stops, 1);
}

TEST_F(JumpRiseScene, ASpeedExactlyAtTheTargetAdvancesThePhase) {
    hold(true);
    jump(0);
    rising = false;
    put(player, GameObject::velocity[1], -3.0f);
    EXPECT_EQ(call_u32(jump_rise_phase, player), 0u);
    EXPECT_EQ(get(w, ObjWork::loop_bank), 1);
    EXPECT_EQ(get(player, GameObject::target_velocity[1]), -3.0f);
}

}  // namespace

// The step-height lift in a scene on the game's object run, step chains
// and motion: while a chain of steps plays once forward, the stick chooses
// the lift mode, and each step the chain comes to lifts the player by the
// height of the step it left; the mode stays until the chain's run has no
// steps left, and the lift button held keeps the stick from choosing.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjStepBlock;
using game::ObjWork;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kLower = 1, kRaise = 2;

class StepLiftScene : public player_state_scene::PlayerStateScene {
protected:
    StepLiftScene() {
        start_player_scene(100.0f);
        const float heights[] = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
        for (uint32_t i = 0; i < 8; i++) put(game::MotionRoutineData::step_heights[i], heights[i]);
        // A chain of four steps, two frames each, played once forward.
        steps = scene_memory(game::StepChain::kSize);
        record<game::StepChain>(steps)
            .set(game::StepChain::step_count, 4u)
            .set(game::StepChain::ticks_per_step, 2u)
            .set(game::StepChain::entry_routine, game::function_address<step_once_forward_enter>)
            .set(game::StepChain::pose_numbers, scene_memory(8));
        player_frame = [this](uint32_t p) {
            caller.call(lift_mode_from_stick, p);
            caller.call(step_chain_run, p);
            caller.call(lift_step_height, p);
            modes.push_back(get(w, ObjWork::lift_mode));
            ys.push_back(y(p));
        };
    }
    void start_chain() { caller.call(step_chain_pair_start, player, steps, steps); }
    void stick_y(int16_t y) { put(GameGlobals::stick.at(G), game::StickInput::y, y); }
    uint32_t steps = 0;
    std::vector<uint8_t> modes;
    std::vector<float> ys;
};

TEST_F(StepLiftScene, TheStickPushedUpLiftsThePlayerStepByStepUntilTheRunEnds) {
    start_chain();
    stick_y(20);
    const float from = y(player);
    step(8);
    // Each step the chain comes to lifts it by the height of the step left.
    EXPECT_EQ(ys, (std::vector<float>{from, from - 2.0f, from - 2.0f, from - 5.0f, from - 5.0f, from - 9.0f,
                                      from - 9.0f, from - 9.0f}));
    // The mode stays while the run has steps left; the frame after its end
    // it is cleared and none chosen in the same call, and then the stick
    // chooses again.
    EXPECT_EQ(modes, std::vector<uint8_t>(8, kLower));
    EXPECT_EQ(get(GameObject::step_block.at(player), ObjStepBlock::counter), 0);
    step();
    EXPECT_EQ(modes.back(), 0);
    step();
    EXPECT_EQ(modes.back(), kLower);
    EXPECT_EQ(ys.back(), from - 9.0f) << "no lift once the run has ended";
}

TEST_F(StepLiftScene, AChosenModeIgnoresTheStickAndTheLiftButtonKeepsItFromChoosing) {
    struct Case {
        uint8_t mode;
        uint8_t counter;
        uint16_t buttons;
        int16_t y;
        uint8_t after;
    };
    const Case cases[] = {
        {kRaise, 3, 0, 40, kRaise},                           // a run going on: kept whatever the stick
        {kRaise, 0, 0, 40, 0},                                // no steps left: cleared, none chosen
        {0, 3, game::MotionRoutineData::kLiftButton, 40, 0},  // the button held: none chosen
        {5, 3, 0, -10, kRaise},                               // no lift: the stick chooses
        {0, 3, 0, 10, kLower},
        {0, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 1000 + c.y);
        put(w, ObjWork::lift_mode, c.mode);
        put(GameObject::step_block.at(player), ObjStepBlock::counter, c.counter);
        put(pad(), game::PadState::buttons, c.buttons);
        stick_y(c.y);
        caller.call(lift_mode_from_stick, player);
        EXPECT_EQ(get(w, ObjWork::lift_mode), c.after);
    }
}

}  // namespace

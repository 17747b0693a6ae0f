// A shared state left pending for the player while it aims or carries, in a
// scene on the game's object run, step chains, mode entries and frames: the
// aiming frame and the carrier's own frame run it the next frame whatever
// its priority, once, in place of their own work (the aiming chain takes a
// frame longer), and clear the slot, a priority of 2 or more outliving the
// run.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "action_modes_scene.h"

namespace {

using game::GameObject;
using game::HandlerChains;
using game::ObjStepBlock;
using game::ObjWork;

constexpr uint8_t kAiming = 3, kCarrying = 2;

class PendingStateScene : public action_modes_scene::ActionModesScene {
protected:
    PendingStateScene() {
        handler =
            routine("shared state")
                .does([this](uint8_t* rdram, zadove_context* ctx) { handled.push_back(game::arg_u32(rdram, ctx, 0)); })
                .addr();
    }
    void leave_pending(int32_t priority) {
        put(w, ObjWork::shared_state, handler);
        put(w, ObjWork::shared_state_priority, priority);
    }
    uint32_t handler = 0;
    std::vector<uint32_t> handled;
};

TEST_F(PendingStateScene, TheAimingFrameRunsAPendingStateOfAnyPriorityInPlaceOfItsOwnWork) {
    struct Case {
        int32_t priority, after;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        handled.clear();
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        caller.call(aiming_state_enter, player);
        ASSERT_EQ(mode(), kAiming);
        leave_pending(c.priority);
        step();
        EXPECT_EQ(handled, std::vector<uint32_t>{player});
        EXPECT_EQ(get(w, ObjWork::shared_state), 0u);
        EXPECT_EQ(get(w, ObjWork::shared_state_priority), c.after);
        EXPECT_EQ(get(ObjWork::second_steps.at(w), ObjStepBlock::chain), HandlerChains::kAim);
        // The aiming chain went on from the next frame: the seven frames
        // of its run after the one the state took.
        EXPECT_EQ(frames_in(kAiming), 7);
        EXPECT_EQ(mode(), 1);
        EXPECT_EQ(handled.size(), 1u) << "run once";
    }
}

TEST_F(PendingStateScene, TheCarriersFrameRunsAPendingStateOfAnyPriorityAndClearsTheSlot) {
    struct Case {
        int32_t priority, after;
    };
    const Case cases[] = {{1, 0}, {2, 2}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        handled.clear();
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        caller.call(carry_mode_enter, player, 0u);
        ASSERT_EQ(mode(), kCarrying);
        ASSERT_EQ(get(player, GameObject::state_routine), game::function_address<carrier_own_frame>);
        leave_pending(c.priority);
        step();
        EXPECT_EQ(handled, std::vector<uint32_t>{player});
        EXPECT_EQ(get(w, ObjWork::shared_state), 0u);
        EXPECT_EQ(get(w, ObjWork::shared_state_priority), c.after);
        step(3);
        EXPECT_EQ(handled.size(), 1u) << "run once";
    }
}

}  // namespace

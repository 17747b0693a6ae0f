// The restored-mode frame as the player's per-frame routine in a scene on
// the real object core: the hooks of its sub-state's parameter block, which
// the state switch copies into the work record, run in their order each
// frame; a pending gain of 1 is consumed without a reaction; a larger one
// takes the frame with the hit reaction, whose sub-state's hooks then run
// instead, stopped by its second hook; and while reactions are off the
// pick-up window counts down and then drops the pending gain.
#include <string>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/shared_states.h"
#include "player_state_scene.h"

namespace {

using game::GameObject;
using game::ObjWork;
using game::SubStateTables;
using zadove::test::SoundRequest;

constexpr uint8_t kRunning = 5, kHitReaction = 45;

class RestoredFrameScene : public player_state_scene::PlayerStateScene {
protected:
    RestoredFrameScene() {
        start_player_scene();
        // Each sub-state's parameter block holds its hooks (the kind's
        // set-up data): the running one lets all of them run, the hit
        // reaction's second hook stops the rest.
        auto hook = [this](const std::string& name, uint32_t result) {
            return routine(name)
                .does([this, name, result](uint8_t*, zadove_context* ctx) {
                    ran.push_back(name);
                    game::ret(ctx, result);
                })
                .addr();
        };
        const uint32_t first = hook("first", 0), go_on = hook("second", 1), stop = hook("second, stopping", 0),
                       third = hook("third", 0), aiming_third = hook("aiming third", 0), fourth = hook("fourth", 0),
                       fifth = hook("fifth", 0);
        const uint32_t running = scene_memory(24), reaction = scene_memory(24), other = scene_memory(24);
        const uint32_t running_hooks[6] = {first, go_on, third, aiming_third, fourth, fifth};
        const uint32_t reaction_hooks[6] = {first, stop, third, aiming_third, fourth, fifth};
        for (uint32_t i = 0; i < 6; i++) {
            mem().write<uint32_t>(running + 4 * i, running_hooks[i]);
            mem().write<uint32_t>(reaction + 4 * i, reaction_hooks[i]);
            mem().write<uint32_t>(other + 4 * i, running_hooks[i]);
        }
        for (uint32_t i = 0; i < SubStateTables::kCount; i++)
            put(SubStateTables::blocks[i], i == kRunning ? running : i == kHitReaction ? reaction : other);
        // Reactions are on in the running sub-state (its flag is the
        // sounding flag, so leaving it sounds), off in the reaction.
        put(SubStateTables::sounding[kRunning], uint8_t{1});
        caller.call(mode_sub_state_set, player, 1u, kRunning, 0u);
        put(player, GameObject::state_routine, game::function_address<restored_mode_frame>);
    }
    std::vector<int32_t> events() const {
        std::vector<int32_t> out;
        for (const SoundRequest& r : sounds())
            if (r.kind == SoundRequest::kEvent) out.push_back(r.id);
        return out;
    }
    std::vector<std::string> ran;
};

TEST_F(RestoredFrameScene, HooksRunInOrderAndAPendingGainTakesTheFrameWithTheReaction) {
    const std::vector<std::string> all = {"first", "second", "third", "fourth", "fifth"};
    step();
    EXPECT_EQ(ran, all);

    // A gain of 1 is consumed and the frame goes on.
    ran.clear();
    put(w, ObjWork::last_gain, 1);
    step();
    EXPECT_EQ(get(w, ObjWork::last_gain), 0);
    EXPECT_EQ(ran, all);
    EXPECT_EQ(get(player, GameObject::sub_state), kRunning);

    // A gain of 3, as a pick-up leaves it: the reaction takes the frame.
    ran.clear();
    put(w, ObjWork::last_gain, 3);
    put(w, ObjWork::pickup_timer, 180);
    step();
    EXPECT_TRUE(ran.empty()) << ran.front();
    EXPECT_EQ(get(player, GameObject::sub_state), kHitReaction);
    EXPECT_EQ(get(w, ObjWork::prev_sub_state), kRunning);
    EXPECT_EQ(get(w, ObjWork::pickup_timer), 0);
    EXPECT_EQ(events(), std::vector<int32_t>{24}) << "leaving the running sub-state";

    // The reaction's own hooks from now on; its second hook stops the rest.
    ran.clear();
    step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second, stopping"}));

    // Reactions are off here: a pending gain waits out the pick-up window
    // and is dropped when it has run out.
    put(w, ObjWork::last_gain, 5);
    put(w, ObjWork::pickup_timer, 3);
    step(3);
    EXPECT_EQ(get(w, ObjWork::last_gain), 5);
    EXPECT_EQ(get(w, ObjWork::pickup_timer), 0);
    step();
    EXPECT_EQ(get(w, ObjWork::last_gain), 0);
    EXPECT_EQ(get(player, GameObject::sub_state), kHitReaction);
}

}  // namespace

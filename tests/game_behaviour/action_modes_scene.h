// A scene whose player plays its actions on its second step block: each
// action's chain a counted run of three poses, two frames a step, and the
// player on its sub-state's chain in the restored mode.
#pragma once

#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "player_state_scene.h"

namespace action_modes_scene {

class ActionModesScene : public player_state_scene::PlayerStateScene {
protected:
    ActionModesScene() {
        start_player_scene(152.0f);
        // Each action's chain: a counted run of three on the second block,
        // two frames a step.
        const uint32_t poses = scene_memory(6);
        for (uint32_t i = 0; i < 3; i++) mem().write<uint16_t>(poses + 2 * i, static_cast<uint16_t>(7 + i));
        for (uint32_t at : {game::HandlerChains::kAim, game::HandlerChains::kAimAlternative,
                            game::HandlerChains::kCarryHold, game::HandlerChains::kCarryHoldTaken}) {
            record<game::StepChain>(at)
                .set(game::StepChain::step_count, 3u)
                .set(game::StepChain::ticks_per_step, 2u)
                .set(game::StepChain::entry_routine, game::function_address<step_second_block_3_enter>)
                .set(game::StepChain::pose_numbers, poses);
        }
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        caller.call(step_chain_sub_state_start, player);
        put(player, game::GameObject::state_routine, game::function_address<restored_mode_frame>);
    }
    uint8_t mode() const { return get(player, game::GameObject::mode); }
    uint32_t second_chain() const { return get(game::ObjWork::second_steps.at(w), game::ObjStepBlock::chain); }
    uint32_t own_chain() const { return get(game::GameObject::step_block.at(player), game::ObjStepBlock::chain); }
    // Frames until the mode is no longer `m`, -1 when it stays.
    int frames_in(uint8_t m, int limit = 60) {
        for (int frame = 1; frame <= limit; frame++) {
            step();
            if (mode() != m) return frame;
        }
        return -1;
    }
};

}  // namespace action_modes_scene

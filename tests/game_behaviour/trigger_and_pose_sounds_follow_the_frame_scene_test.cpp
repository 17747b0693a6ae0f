// The looping sounds of the player's frame extras in a scene on the real
// object core, the player's restored-mode frame and the game's table-sound
// requests: pressing the R trigger swaps the release sound for the press
// sound once, holding it keeps the press sound alone, letting go swaps them
// back; and a pose's looping sound started with its sub-state lasts only
// while the player stays in that sub-state.
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "player_state_scene.h"

namespace {

using game::GameObject;
using game::ObjWork;
using Playing = std::vector<std::pair<int32_t, int32_t>>;

constexpr uint16_t kTriggerR = 0x0010;
constexpr int32_t kPressSound = 60, kReleaseSound = 61, kRunLoop = 5;
constexpr uint8_t kRunning = 0x13;

class FrameSoundsScene : public player_state_scene::PlayerStateScene {
protected:
    FrameSoundsScene() {
        start_player_scene();
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(player, GameObject::state_routine, game::function_address<restored_mode_frame>);
    }
    void trigger(bool held) { put(pad(), game::PadState::buttons, static_cast<uint16_t>(held ? kTriggerR : 0)); }
};

TEST_F(FrameSoundsScene, TheRTriggerSwapsItsTwoSoundsOnPressAndRelease) {
    put(w, ObjWork::depth_setting, 1);  // released
    trigger(false);
    step(2);
    EXPECT_EQ(table_sounds_playing(), Playing{}) << "nothing while it stays released";

    trigger(true);
    step();
    EXPECT_EQ(table_sounds_playing(), (Playing{{kPressSound, 0}}));
    EXPECT_EQ(get(w, ObjWork::depth_setting), 0);
    EXPECT_EQ(get(w, ObjWork::best_distance), 320.0f);
    const size_t requests = sounds().size();
    step(3);
    EXPECT_EQ(sounds().size(), requests) << "held, nothing more is asked";

    trigger(false);
    step();
    EXPECT_EQ(table_sounds_playing(), (Playing{{kReleaseSound, 0}})) << "the press sound stopped";
    EXPECT_EQ(get(w, ObjWork::depth_setting), 1);
    trigger(true);
    step();
    EXPECT_EQ(table_sounds_playing(), (Playing{{kPressSound, 0}}));
}

TEST_F(FrameSoundsScene, APoseLoopLastsWhileItsSubStateDoes) {
    put(w, ObjWork::depth_setting, 1);
    trigger(false);
    caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kRunning), 1u);
    caller.call(sound_request_table_start, static_cast<uint32_t>(kRunLoop), 0u, 0u);
    step(3);
    EXPECT_EQ(table_sounds_playing(), (Playing{{kRunLoop, 0}})) << "kept while running";
    caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
    step();
    EXPECT_EQ(table_sounds_playing(), Playing{}) << "stopped once it left the sub-state";
}

}  // namespace

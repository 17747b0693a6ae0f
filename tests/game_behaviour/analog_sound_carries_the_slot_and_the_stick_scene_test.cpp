// The sub-state whose sound follows the stick, in a scene on the game's
// state switch, stick input, sound argument builders and sound requests:
// switching the player into it starts its table sound with the current
// slot's sound word as the request's class and the stick's x, scaled to
// -127..127 and truncated, as its level.
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/pad.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::StickInput;
using zadove::test::SoundRequest;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kAnalogSubState = 26;
constexpr int32_t kAnalogRow = 55;

class AnalogSoundScene : public player_state_scene::PlayerStateScene {
protected:
    AnalogSoundScene() {
        start_player_scene();
        for (uint32_t slot = 0; slot < game::FacingData::slot_sound.count; slot++)
            put(game::FacingData::slot_sound[slot], 2u << slot);
    }
    // The sub-state entered; the table sound it started.
    SoundRequest enter() {
        const size_t before = sounds().size();
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kAnalogSubState), 1u);
        EXPECT_EQ(sounds().size(), before + 1);
        const SoundRequest r = sounds().back();
        EXPECT_EQ(r.kind, SoundRequest::kTableStart);
        EXPECT_EQ(r.id, kAnalogRow);
        EXPECT_EQ(r.column, 0);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        return r;
    }
};

TEST_F(AnalogSoundScene, TheLevelIsTheStickScaledAndTruncatedTheClassTheSlotsWord) {
    struct Case {
        int32_t slot;
        int16_t stick_x;
        int32_t level;
    };
    const Case cases[] = {
        {0, 54, 127}, {0, 55, 127}, {0, -60, -127}, {0, 1, 2}, {0, -1, -2}, {3, 27, 63}, {5, 0, 0}, {7, -54, -127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "slot " << c.slot << ", stick " << c.stick_x);
        put(G, GameGlobals::current_slot, c.slot);
        put(GameGlobals::stick.at(G), StickInput::x, c.stick_x);
        const SoundRequest r = enter();
        EXPECT_EQ(r.param, c.level);
        EXPECT_EQ(r.object_class, 2 << c.slot);
    }
}

TEST_F(AnalogSoundScene, AStickPushedPastItsRimGivesTheFullLevel) {
    // The input code's own processing: past the rim it snaps to full. It
    // measures the stick's angle in degrees.
    place_math_constants();
    put(game::StickData::test_degrees, 3.14159265f);
    put(game::StickData::angle_degrees, 3.14159265f);
    caller.call(stick_input_install);
    for (const int8_t raw : {int8_t{80}, int8_t{-80}}) {
        put(pad(), game::PadState::stick_x, raw);
        put(pad(), game::PadState::stick_y, static_cast<int8_t>(0));
        caller.call_addr(get(G, GameGlobals::input_hook));
        put(G, GameGlobals::current_slot, 1);
        const SoundRequest r = enter();
        EXPECT_EQ(r.param, raw > 0 ? 127 : -127);
        EXPECT_EQ(r.object_class, 4);
    }
}

}  // namespace

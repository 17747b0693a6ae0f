// The stick choosing the player's next ground move in a scene on the real
// object core: the move chosen from the stick runs the move table's
// routine, which here, as in the game's data, is the state switch with its
// sub-state, so each choice shows as the sub-state the player ends up in;
// the moves that start with a sound play it.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::StickInput;

constexpr uint32_t G = GameGlobals::kAddress;

class StickMovesScene : public player_state_scene::PlayerStateScene {
protected:
    StickMovesScene() {
        start_player_scene();
        // Every move is a switch to a sub-state of its own.
        place_move_tables();
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);  // facing positive x
    }
    // The move the stick chose, by the sub-state it led to.
    int move(int16_t x, int16_t y, uint8_t side) {
        put(GameGlobals::stick.at(G), StickInput::x, x);
        put(GameGlobals::stick.at(G), StickInput::y, y);
        put(GameGlobals::stick.at(G), StickInput::side, side);
        caller.call(move_dispatch, player);
        return get(player, GameObject::sub_state) - kFirstMoveSubState;
    }
};

TEST_F(StickMovesScene, AtRestTheVerticalStickChoosesAndAgainstTheFacingTheTurnWithItsSound) {
    const uint8_t facing = static_cast<uint8_t>(get(player, GameObject::pose));
    struct Case {
        int16_t x, y;
        bool along;
        int move;
    };
    // Still, the stick only up or down: stand, look up or crouch; held
    // against the facing while slow: the turn.
    const Case cases[] = {{0, 0, true, 0}, {0, -50, true, 4}, {0, 50, true, 8}, {-60, 0, false, 16}};
    for (const Case& c : cases) {
        const uint8_t side = c.along ? facing : static_cast<uint8_t>(facing ^ 1);
        EXPECT_EQ(move(c.x, c.y, side), c.move) << c.x << "," << c.y;
    }
    // Of these, only the turn's sub-state starts with the step sound.
    EXPECT_EQ(one_shots(), std::vector<int32_t>{10});
    step();
    EXPECT_EQ(get(player, GameObject::sub_state), kFirstMoveSubState + 16);
}

}  // namespace

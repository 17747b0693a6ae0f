// The ground follow-up tests of a carrying player in a scene on the game's
// object run, collision, tile floor, state switch and sound requests: the
// carry action's step routine runs the full object step, then the floor
// test reads the real tile map at the player and, on a fresh press of the
// jump button, throws the player up off the floor with its sound; the tile
// above the player and the support it stands on may refuse the move, and
// without a press the action just goes on, its hold counter let down when
// the button is let go.
#include <algorithm>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/move_data.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr int kFloorRow = 10;
constexpr uint8_t kKnockedUp = 14;
constexpr int32_t kJumpSound = 4, kJumpAfterSlideSound = 104, kLandingSound = 2;

class CarrierOnTheFloorScene : public player_state_scene::PlayerStateScene {
protected:
    CarrierOnTheFloorScene() {
        start_player_scene(140.0f);
        place_ground_data();
        put(player, GameObject::target_velocity[1], 2.0f);
        put(player, GameObject::velocity_step[1], 2.0f);
        player_frame = [this](uint32_t p) {
            caller.call(speed_approach, p);
            results.push_back(call_u32(carry_action_ground_test, p));
        };
        step(20);  // it falls onto the floor and stands there
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(0));
        // Carrying: the action goes on, its hold counter up.
        put(w, ObjWork::action_step, static_cast<uint8_t>(1));
        put(w, ObjWork::extension_state, static_cast<uint8_t>(3));
        results.clear();
        sounds_before = sounds().size();
    }
    // The input of the next frame: the jump button newly pressed, the carry
    // button held.
    void buttons(bool jump_pressed, bool carry_held) {
        put(G, GameGlobals::button_flags[1], static_cast<uint8_t>(jump_pressed));
        put(G, GameGlobals::button_flags[2], static_cast<uint8_t>(carry_held));
    }
    // The cell the floor test reads: the one around the player's upper half.
    void tile_above(uint16_t code) {
        grid().set(static_cast<int>(world_x(player)) / 16, static_cast<int>(world_y(player) - 8.0f) / 16, code);
    }
    bool standing() const { return (get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0; }
    std::vector<int32_t> new_one_shots() const {
        const std::vector<int32_t> all = one_shots();
        return {all.begin() + static_cast<long>(std::min(all.size(), sounds_before)), all.end()};
    }
    std::vector<uint32_t> results;
    size_t sounds_before = 0;
};

TEST_F(CarrierOnTheFloorScene, WithoutAPressTheActionGoesOnAndLettingGoLowersTheHold) {
    ASSERT_TRUE(standing());
    buttons(false, true);
    step(2);
    EXPECT_EQ(get(w, ObjWork::extension_state), 3) << "held, the counter stays";
    buttons(false, false);
    step();
    EXPECT_EQ(get(w, ObjWork::extension_state), 1) << "let go, it drops to 1";
    EXPECT_EQ(results, (std::vector<uint32_t>{1, 1, 1}));
    EXPECT_EQ(get(player, GameObject::sub_state), 0);
    EXPECT_TRUE(standing());
    EXPECT_TRUE(new_one_shots().empty());
}

TEST_F(CarrierOnTheFloorScene, AFreshPressThrowsThePlayerUpAndItLandsAgain) {
    ASSERT_TRUE(standing());
    const float floor_y = y(player);
    put(w, ObjWork::rides_parent, static_cast<uint8_t>(1));
    buttons(true, true);
    step();
    EXPECT_EQ(results, (std::vector<uint32_t>{1}));
    EXPECT_EQ(get(player, GameObject::sub_state), kKnockedUp);
    EXPECT_EQ(get(player, GameObject::velocity[1]), -7.0f);
    EXPECT_EQ(get(w, ObjWork::rides_parent), 0);
    EXPECT_EQ(get(w, ObjWork::camera_flag), 1) << "in the air";
    EXPECT_EQ(new_one_shots(), (std::vector<int32_t>{kJumpSound}));

    // Up, then down again onto the floor, where the landing sounds.
    buttons(false, true);
    float top = floor_y;
    bool landed = false;
    for (int frame = 0; frame < 60 && !landed; frame++) {
        step();
        top = std::min(top, y(player));
        landed = standing() && get(player, GameObject::sub_state) != kKnockedUp;
    }
    EXPECT_LT(top, floor_y - 10.0f) << "it rose off the floor";
    ASSERT_TRUE(landed) << "it never landed";
    EXPECT_EQ(y(player), floor_y);
    EXPECT_EQ(new_one_shots(), (std::vector<int32_t>{kJumpSound, kLandingSound}));
}

TEST_F(CarrierOnTheFloorScene, TheTileAboveAndTheLayerDecideWhetherThePressMoves) {
    struct Case {
        const char* what;
        uint16_t tile;
        uint8_t layer;
        bool moves;
    };
    const Case cases[] = {
        {"nothing above", 0x0000, 0, true},
        {"a tile of an even kind", 0x0200, 0, true},
        {"a tile of an odd kind", 0x0100, 0, false},
        {"an odd slope tile", 0x3900, 0, true},
        {"an odd tile of the other layer", 0x2900, 1, true},
        {"an odd tile of its own layer", 0x2900, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(get(player, GameObject::probe_set), game::ObjProbeSet::layer, c.layer);
        tile_above(c.tile);
        buttons(true, true);
        const uint32_t r = call_u32(ground_drop_through_test, player);
        EXPECT_EQ(r, c.moves ? 1u : 0u);
        EXPECT_EQ(get(player, GameObject::sub_state), c.moves ? kKnockedUp : 0);
        tile_above(0);
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(0));
    }
}

TEST_F(CarrierOnTheFloorScene, AJumpFromTheSlideHasItsOwnSound) {
    caller.call(mode_sub_state_set, player, 1u, 54u, 1u);
    put(w, ObjWork::camera_flag, static_cast<uint8_t>(0));
    buttons(true, false);
    EXPECT_EQ(call_u32(ground_drop_through_test, player), 1u);
    EXPECT_EQ(new_one_shots(), (std::vector<int32_t>{kJumpAfterSlideSound}));
}

}  // namespace

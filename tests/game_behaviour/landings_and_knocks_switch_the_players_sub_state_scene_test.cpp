// The sub-state changes of the ground decisions in a scene on the game's
// object run, collision, tile floor, state switch, step chains and sound
// requests: let off an extension's end, the player flies toward the
// extension's holder and its landing sounds as a landing from there; a
// hard landing in the bounce sub-state bounces on, a soft one stands; a
// bump from below, being thrown off, a heavy landing and a landing in an
// action each switch the player with their own speeds and sound.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/handled_objects.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/rumble.h"
#include "game/records/state_handler_data.h"
#include "player_state_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using zadove::test::SoundRequest;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kHolderKind = 0x4172, kExtensionKind = 0x4173, kEndKind = 0x4174;
// In this scene kBounce is reached in two ways that only the sound tells apart: a heavy landing
// enters it with sound 5, and a hard landing while already in it repeats it with sound 6.
constexpr uint8_t kOffExtension = 32, kThrownOff = 33, kBounce = 15, kStand = 14;
constexpr int32_t kLandingSound = 2, kLandingFromExtensionSound = 26, kBounceOnSound = 6;
constexpr int32_t kBumpSound = 60, kThrownSound = 62, kHeavySound = 5;

// Each test starts from a player at rest on the tile floor in mode 1, sub-state 0. A test either
// calls a decision routine directly and reads the fields it leaves, or steps frames through
// player_frame.
class SubStateScene : public player_state_scene::PlayerStateScene {
protected:
    SubStateScene() {
        start_player_scene(140.0f);
        place_ground_data();
        // Multiplied by the horizontal distance to the holder when the extension lets go: 40 *
        // 0.125 gives the 5.0 expected as the player's sideways speed.
        put(game::EntryData::off_support_factor, 0.125f);
        add_kind_with_init(kHolderKind, routine("the holder's own frame").addr());
        add_kind_with_init(kExtensionKind, routine("the extension's own frame").addr());
        add_kind_with_init(kEndKind, routine("the extension end's own frame").addr());
        set_probe_points(kEndKind, {{0, 0, 0}});
        // Downward is positive. With target and step both 2, the speed gains 2 a frame up to 2,
        // which the bump test's exact rise depends on.
        put(player, GameObject::target_velocity[1], 2.0f);
        put(player, GameObject::velocity_step[1], 2.0f);
        // The flag is read on each frame, so a test can swap the routine mid-scene. Only the
        // hanging branch records results.
        player_frame = [this](uint32_t p) {
            caller.call(speed_approach, p);
            if (hanging) {
                results.push_back(call_u32(carry_hang_extension_test, p));
            } else {
                caller.call(behaviour_step_full, p);
            }
        };
        // Twenty frames let the player drop and settle before its sub-state is reset; the extra
        // step after the reset lets the floor contact be taken again before anything is measured.
        step(20);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(0));
        step();
        // Measured, not computed from the tile grid, so the tests compare heights with where the
        // collision really holds the player.
        floor_y = y(player);
        // Taken last, so sounds from the settling and the reset do not count as new.
        sounded = sounds().size();
    }
    bool standing() const { return (get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0; }
    uint8_t sub_state() const { return get(player, GameObject::sub_state); }
    // The index counts sound requests of every kind, so it must be set from sounds().size(). A
    // count of one-shots alone would start the scan too early once other kinds have been
    // requested.
    std::vector<int32_t> new_one_shots() const {
        std::vector<int32_t> out;
        for (size_t i = sounded; i < sounds().size(); i++)
            if (sounds()[i].kind == SoundRequest::kOneShot) out.push_back(sounds()[i].id);
        return out;
    }
    bool hanging = false;
    float floor_y = 0.0f;
    size_t sounded = 0;
    std::vector<uint32_t> results;
};

TEST_F(SubStateScene, LetOffTheExtensionsEndThePlayerFliesToItsHolderAndLandsFromThere) {
    // The extension's end caught by a holder 40 to the right, the player
    // hanging from the extension.
    constexpr float kHang = 40.0f;
    // The holder is 40 to the right and, since y grows downward, 16 above the height the player
    // will hang at.
    const uint32_t holder = place(kHolderKind, x(player) + 40.0f, floor_y - kHang - 16.0f);
    const uint32_t extension = create(new_id(kExtensionKind), 0.0f, 0.0f);
    const uint32_t end = create(new_id(kEndKind), 0.0f, 0.0f);
    ASSERT_NE(extension, 0u);
    ASSERT_NE(end, 0u);
    for (uint32_t o : {extension, end}) ASSERT_NE(call_u32(object_work_alloc, o, game::ReachWork::kSize), 0u);
    // The pair at rest under the player, then its end caught by the holder:
    // the game's re-rooting hangs the player from it.
    caller.call(object_child_attach, player, extension);
    // The chain now runs player, extension, end. Re-rooting turns it round, so that the player
    // becomes the child; the assertions after it stop the test if that did not happen.
    caller.call(object_child_attach, extension, end);
    put(w, ObjWork::extension_object, extension);
    put(w, ObjWork::extension_end, end);
    caller.call(mode_sub_state_set, player, 1u, 5u, 1u);
    put(player, GameObject::local_pos[1], floor_y - kHang);
    put(player, GameObject::velocity[1], 0.0f);
    // Cancels the fixture's downward target, which would otherwise pull on the player while it
    // hangs.
    put(player, GameObject::target_velocity[1], 0.0f);
    put(w, ObjWork::camera_flag, static_cast<uint8_t>(1));
    step();
    caller.call(reach_hook_reroot, end, holder);
    ASSERT_EQ(get(player, GameObject::parent), extension);
    ASSERT_EQ(get(end, GameObject::parent), holder);
    put(w, ObjWork::extension_state, static_cast<uint8_t>(1));
    put(w, ObjWork::action_step, static_cast<uint8_t>(1));
    put(player, GameObject::motion_index, 1);
    // Raised only after the re-rooting, so the results hold exactly the three hanging frames that
    // follow.
    hanging = true;
    step(3);
    EXPECT_EQ(results, (std::vector<uint32_t>{1, 1, 1})) << "hanging while the extension holds";
    EXPECT_EQ(sub_state(), 5);
    // The player is now a child of the extension, so its height is compared in world space.
    EXPECT_NEAR(world_y(player), floor_y - kHang, 0.5f);

    put(w, ObjWork::extension_state, static_cast<uint8_t>(0));
    step();
    EXPECT_EQ(results.back(), 0u);
    EXPECT_EQ(sub_state(), kOffExtension);
    EXPECT_EQ(get(player, GameObject::pose), 1) << "the motion's side";
    EXPECT_EQ(get(player, GameObject::velocity[1]), -7.0f);
    EXPECT_FLOAT_EQ(get(player, GameObject::velocity[0]), 40.0f * 0.125f);
    EXPECT_EQ(get(w, ObjWork::action_step), 0);
    EXPECT_EQ(table_sounds_playing(), (std::vector<std::pair<int32_t, int32_t>>{{4, 0}}));
    // The pair is back at rest under the player.
    EXPECT_EQ(get(extension, GameObject::parent), player);
    EXPECT_EQ(get(end, GameObject::parent), extension);

    // Through the air (its air state's fall), onto the floor again.
    hanging = false;
    put(player, GameObject::target_velocity[1], 2.0f);
    // A gentler pull than the fixture's 2: from -7 at 0.25 a frame, the climb lasts 28 frames
    // before the fall begins.
    put(player, GameObject::velocity_step[1], 0.25f);
    // With the target equal to the current speed, the approach leaves the 5.0 toward the holder
    // unchanged.
    put(player, GameObject::target_velocity[0], get(player, GameObject::velocity[0]));
    const float from = x(player);
    bool landed = false;
    for (int frame = 0; frame < 120 && !landed; frame++) {
        step();
        // Floor contact alone is not enough: the landing decision must also have moved the player
        // out of the let-off sub-state.
        landed = standing() && sub_state() != kOffExtension;
    }
    ASSERT_TRUE(landed) << "it never landed";
    EXPECT_GT(x(player), from + 20.0f) << "toward the holder";
    EXPECT_NEAR(y(player), floor_y, 0.5f);
    // The index still dates from the fixture, so this also shows that hanging and letting go
    // requested no one-shot.
    EXPECT_EQ(new_one_shots(), (std::vector<int32_t>{kLandingFromExtensionSound}));
}

TEST_F(SubStateScene, ALandingInTheBounceSubStateBouncesOnOnlyWhenItCameDownHard) {
    struct Case {
        float speed_y;
        uint8_t sub_state;
        int32_t sound;
        float rise;
    };
    // The limit for bouncing on lies above 3.5 and no higher than 4.0.
    const Case cases[] = {{4.0f, kBounce, kBounceOnSound, 180.0f},
                          {5.0f, kBounce, kBounceOnSound, 180.0f},
                          {3.5f, kFirstMoveSubState, kLandingSound, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed_y);
        caller.call(mode_sub_state_set, player, 1u, static_cast<uint32_t>(kBounce), 1u);
        // Set after the switch, so the landing reads this case's speed whatever the switch does to
        // it.
        put(player, GameObject::velocity[1], c.speed_y);
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(1));
        sounded = sounds().size();
        caller.call(sub_state_landing, player);
        EXPECT_EQ(sub_state(), c.sub_state);
        EXPECT_EQ(new_one_shots(), std::vector<int32_t>{c.sound});
        EXPECT_EQ(get(w, ObjWork::rise), c.rise);
        EXPECT_EQ(get(w, ObjWork::camera_flag), 0) << "on the ground again";
    }
}

TEST_F(SubStateScene, ABumpFromBelowIsHarderAfterALongMove) {
    struct Case {
        uint32_t moved;
        float speed_y;
    };
    // The harder bump starts at 7. The largest value checks that the counter is compared as
    // unsigned: read as -1 it would give the weaker bump. This case must stay last, because the
    // rise below starts from its -5.
    for (const Case c : {Case{6, -4.0f}, Case{7, -5.0f}, Case{0xFFFFFFFF, -5.0f}}) {
        SCOPED_TRACE(c.moved);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(w, ObjWork::movement_counter, c.moved);
        sounded = sounds().size();
        caller.call(sub_state_bump_below, player);
        EXPECT_EQ(get(player, GameObject::velocity[1]), c.speed_y);
        EXPECT_EQ(sub_state(), kStand);
        EXPECT_EQ(get(w, ObjWork::hit_ready), 1);
        EXPECT_EQ(new_one_shots(), std::vector<int32_t>{kBumpSound});
    }
    // And up it goes off the floor, from where the ground push held it: 3,
    // then 1 as the pull takes its speed back.
    const float stood = world_y(player);
    float top = stood;
    // The pull acts before the move: -5 becomes -3, then -1, then +1, so the top is 3 + 1 = 4
    // above the start.
    for (int frame = 0; frame < 4; frame++) {
        step();
        top = std::min(top, y(player));
    }
    EXPECT_EQ(top, stood - 4.0f);
}

TEST_F(SubStateScene, ThrownOffTheStagesServiceHearsOfTheObjectAndTheControllerRumbles) {
    std::vector<std::pair<uint32_t, uint32_t>> told;
    zadove::test::FakeFunction& service = routine("the stage's service").does([&](uint8_t* rdram, zadove_context* ctx) {
        told.push_back({game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1)});
    });
    const uint32_t slots = get(get(G, GameGlobals::service_registry), game::ObjList::slots);
    // Entries are four-byte addresses, so slot 30 is 120 bytes into the table.
    mem().write<uint32_t>(slots + 4 * 30, service.addr());
    // A non-zero start makes the clearing visible; the service is still told 0, not this 7.
    put(w, ObjWork::service_word, 7u);
    caller.call(sub_state_thrown_off, player);
    EXPECT_EQ(told, (std::vector<std::pair<uint32_t, uint32_t>>{{player, 0}}));
    EXPECT_EQ(sub_state(), kThrownOff);
    EXPECT_EQ(get(w, ObjWork::service_word), 0u);
    EXPECT_EQ(get(w, ObjWork::hit_word), 1);
    EXPECT_EQ(new_one_shots(), std::vector<int32_t>{kThrownSound});
    EXPECT_EQ(get(game::Rumble::strength[0]), 40);
    EXPECT_EQ(get(game::Rumble::hold[0]), 10);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9);
}

TEST_F(SubStateScene, AHeavyLandingBouncesAtTheMotionsSideAndSounds) {
    // Index 0 must come back as pose 0; the extension test covers index 1.
    put(player, GameObject::motion_index, 0);
    caller.call(sub_state_heavy_landing, player);
    EXPECT_EQ(sub_state(), kBounce);
    EXPECT_EQ(get(player, GameObject::pose), 0);
    EXPECT_EQ(new_one_shots(), std::vector<int32_t>{kHeavySound});
}

TEST_F(SubStateScene, LandingInAnActionKeepsItsSubStateAndLaysTheTurnOnTheGround) {
    struct Case {
        uint8_t action;
        int32_t facing;
        uint8_t sub_state;
        float turn;
    };
    put(player, GameObject::ground_angle, 10.0f);
    put(w, ObjWork::foot_probe_offset, 6.0f);
    // With the action flag up the landing goes from sub-state 5 to 22, without it to the first
    // move. Facing 0 negates the ground angle. The expected turn changes sign from case to case,
    // so a value left by the previous one cannot pass.
    for (const Case& c : {Case{1, 1, 22, 10.0f}, Case{1, 0, 22, -10.0f}, Case{0, 1, kFirstMoveSubState, 10.0f}}) {
        SCOPED_TRACE(c.action * 10 + c.facing);
        caller.call(mode_sub_state_set, player, 1u, 5u, static_cast<uint32_t>(c.facing));
        put(w, ObjWork::action_flag, c.action);
        put(w, ObjWork::camera_flag, static_cast<uint8_t>(1));
        caller.call(sub_state_action_landing, player);
        EXPECT_EQ(sub_state(), c.sub_state);
        EXPECT_EQ(get(player, GameObject::local_rot[2]), c.turn);
        EXPECT_EQ(get(player, GameObject::pivot[1]), 6.0f);
        EXPECT_EQ(get(w, ObjWork::camera_flag), 0);
    }
}

}  // namespace

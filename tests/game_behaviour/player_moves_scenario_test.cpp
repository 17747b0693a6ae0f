// The player's moves on a synthetic map with the real object step and
// collision: a jump that rises while the button is held and lands on the
// floor, a move chosen from the stick once it stands, and the aim marker
// placed and pulled in until it is on screen.
#include "move_fixture.h"

#include "game/records/object_list_set.h"

namespace behaviour_test {
namespace {

using game::AimMarkerData;
using game::JumpData;

constexpr uint32_t kMarker = 0x80376000, kMarkerWork = 0x80376400, kMarkerGfx = 0x80376500;

class PlayerMovesScenario : public MoveFixture {
protected:
    PlayerMovesScenario() {
        floor_row(10, 0, 15);  // y 160..175
        place(40.0f, 140.0f);  // feet at 148, in the air above it
        put(kObj, GameObject::id, 0x40010200u);
        put(kObj, GameObject::mode, 1);
        facing(1);
        replace<carry_follow_up_check>("follow-up").returns(0);
        replace<hold_check>("hold check").returns(0);
        repose = &replace<knock_stand>("re-pose");
        landing = &replace<knock_vertical>("landing entry");
        replace<sound_request_table_update>("rising sound");
        stop_sound = &replace<sound_request_table_stop>("sound stop");
        // The rise: the first phase toward -6 at 2 a frame, the second holds
        // it toward -3 at 0.5.
        put(JumpData::first_targets[0], -6.0f);
        put(JumpData::first_fast, -1.0f);
        put(JumpData::first_step_fast, 2.0f);
        put(JumpData::first_step_slow, 1.0f);
        put(JumpData::rise_targets[0], -3.0f);
        put(JumpData::rise_step, 0.5f);
        put(GameGlobals::kAddress, GameGlobals::button_flags[0], 1);
    }
    // The object pass: the speed approach and the move by the speed.
    void move() {
        caller.call(speed_approach, kObj);
        put(kObj, GameObject::local_pos[1], y() + get(kObj, GameObject::velocity[1]));
        world_from_local();
    }
    FakeFunction *repose, *landing, *stop_sound;
};

TEST_F(PlayerMovesScenario, JumpLandingThenAMoveFromTheStickAndTheAimMarker) {
    // Rising with the button held: the looping-sound state until the rise ends.
    std::vector<float> speeds;
    float top = y();
    int frames = 0;
    while (call_u32(state_step_rising_loop_sound, kObj) == 1 && frames++ < 40) {
        move();
        speeds.push_back(get(kObj, GameObject::velocity[1]));
        top = std::min(top, y());
    }
    EXPECT_EQ(speeds,
              (std::vector<float>{-2.0f, -3.0f, -4.0f, -5.0f, -6.0f, -6.0f, -5.5f, -5.0f, -4.5f, -4.0f, -3.5f, -3.0f}));
    EXPECT_EQ(repose->call_count(), 1u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::loop_bank), 2) << "the rise has ended";
    EXPECT_EQ(stop_sound->call_count(), 1u);
    EXPECT_LT(top, 110.0f);

    // Falling under the air check with landing until the floor is reached.
    // The object step's own ground decision enters the fall once the speed
    // turns downward; the landing check then meets the floor.
    put(kObj, GameObject::target_velocity[1], 6.0f);
    put(kObj, GameObject::velocity_step[1], 0.5f);
    frames = 0;
    const size_t entries_before = landing->call_count();
    for (; frames < 80; frames++) {
        call_u32(state_step_landing, kObj);
        if (get(kBehaviourWork, ObjWork::hit_wait) == 14) break;
        move();
    }
    ASSERT_LT(frames, 80) << "no landing";
    // The step's ground decision asks for the fall on every falling frame
    // (the fake entry leaves the sub-state as it is); the landing is the last.
    EXPECT_GT(landing->call_count(), entries_before);
    EXPECT_TRUE(get(kBehaviourWork, ObjWork::contact_all) & ObjWork::kStanding);
    EXPECT_GE(y() + 8.0f, 160.0f);
    EXPECT_LE(y() + 8.0f, 163.0f);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::hit_wait), 14);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::hit_ready), 0);

    // Standing: the stick pushed toward the facing chooses the band's move.
    put(kObj, GameObject::velocity[1], 0.0f);
    put(kBehaviourWork, ObjWork::depth_setting, 1);
    stick(40);
    side(1);
    EXPECT_EQ(call_u32(state_step_idle_level, kObj), 0u) << "a move took over";
    EXPECT_EQ(runs, (std::vector<MoveRun>{{2, 102, 1}}));

    // The aim marker at the aim distance, pulled in until it is on screen.
    replace<pool_object_create>("pool creation").returns(kMarker);
    replace<kind_free_instance_number>("instance").returns(0x200);
    replace<object_world_position>("world position");
    make<GameObject>(kMarker);
    put(kMarker, GameObject::magic, GameObject::kMagic);
    put(kMarker, GameObject::work, kMarkerWork);
    put(kMarker, GameObject::gfx, kMarkerGfx);
    put(kMarker, GameObject::slot, GameObject::kNoSlot);
    put(kObj, GameObject::magic, GameObject::kMagic);
    put(kObj, GameObject::base_scale[0], 2.0f);
    put(kObj, GameObject::base_scale[1], 2.0f);
    put(kObj, GameObject::base_scale[2], 2.0f);
    put(AimMarkerData::child_scale, 0.5f);
    put(AimMarkerData::band_low, -1.0f);
    put(AimMarkerData::band_high, 1.0f);
    put(AimMarkerData::magnitude_low, -1.0f);
    put(AimMarkerData::magnitude_high, 1.0f);
    std::vector<float> tried;
    replace<object_screen_position_int>("screen position").does([&](uint8_t*, zadove_context* ctx) {
        const float lx = get(kMarker, GameObject::local_pos[0]);
        tried.push_back(lx);
        mem().write<int32_t>(static_cast<uint32_t>(ctx->r4), 160 + static_cast<int32_t>(2.0f * lx));
        mem().write<int32_t>(static_cast<uint32_t>(ctx->r5), 120);
    });
    caller.call(aim_marker_spawn_aimed, kObj);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::aim_marker), kMarker);
    EXPECT_EQ(get(kMarker, GameObject::parent), kObj);
    EXPECT_EQ(get(kObj, GameObject::child_count), 1);
    EXPECT_EQ(get(kMarker, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(tried, (std::vector<float>{108.0f, 92.0f, 76.0f, 60.0f}));
    EXPECT_EQ(get(kMarker, GameObject::local_pos[0]), 60.0f);
}

}  // namespace
}  // namespace behaviour_test

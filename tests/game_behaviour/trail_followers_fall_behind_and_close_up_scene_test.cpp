// The position trail written by the object step in a scene on the game's
// object run, collision and tile floor: a walker on the floor records one
// trail point a frame where it stood, marked with its ground contact, and
// the delay routine the game data chooses moves its followers one point
// further behind with each; stopped after the run, its speed level keeps it
// recording, and the other delay routine brings the followers up to it.
#include <algorithm>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::FollowerSlot;
using game::GameObject;
using game::ObjWork;
using game::TrailData;
using game::TrailEntry;
using zadove::test::FakeFunction;

constexpr uint16_t kWalker = 0x4104;
constexpr float kFallSpeed = 2.0f, kWalkSpeed = 2.0f;
constexpr float kTrailLift = 19.0f;

class TrailScene : public zadove::test::SceneTest {
protected:
    TrailScene() {
        start_scene();
        // A 16-wide object with its feet 8 below its position.
        set_probe_points(kWalker, body_probes());
        place_object_step_data();

        // The trail's game data: moves of half a pixel count, a target
        // speed of half a unit is a walk; the delay routine of a record
        // outside mode 10 with no object underfoot: in sub-state 0 the
        // followers fall behind, in the others they close up.
        put(TrailData::still_high, 0.5f);
        put(TrailData::still_low, -0.5f);
        put(TrailData::standing_high, 0.5f);
        put(TrailData::standing_low, -0.5f);
        put(TrailData::record_rise, 1.0f);
        put(TrailData::level_low, 0.2f);
        put(TrailData::level_factor, 2.0f);
        put(TrailData::bob_min_step, 0.25f);
        mem().write<uint32_t>(TrailData::kDelayRoutines + 0, game::function_address<trail_followers_close_up>);
        mem().write<uint32_t>(TrailData::kDelayRoutines + 8, game::function_address<trail_followers_fall_behind>);

        // The walker's frame as the shared states run it: the speed
        // approach and the shared object step.
        FakeFunction& frame = routine("walker frame").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            game::call<speed_approach>(rdram, ctx, o);
            game::call<behaviour_step_shared>(rdram, ctx, o);
        });
        FakeFunction& init =
            routine("walker init").does([frame_at = frame.addr()](uint8_t* rdram, zadove_context* ctx) {
                const uint32_t o = game::arg_u32(rdram, ctx, 0);
                const uint32_t w = static_cast<uint32_t>(game::call<object_work_alloc>(rdram, ctx, o, kPlayerWorkSize));
                EXPECT_NE(w, 0u) << "no work record";
                GameObject::state_routine.set(rdram, o, frame_at);
                GameObject::motion_routine.set(rdram, o, game::function_address<motion_standard>);
                GameObject::mode.set(rdram, o, 1);
                if (w == 0) return;
                ObjWork::surface_override.set(rdram, w, ObjWork::kNoSurfaceOverride);
                ObjWork::form_factor.set(rdram, w, 1.0f);
                ObjWork::scale_copy.set(rdram, w, 1, 1.0f);
            });
        add_kind_with_init(kWalker, init.addr());
    }
    uint32_t work(uint32_t o) const { return get(o, GameObject::work); }
    uint32_t newest(uint32_t o) const { return get(work(o), ObjWork::trail_newest); }
    uint32_t entry(uint32_t o, uint32_t i) const { return ObjWork::trail.at(work(o), i & 0xFF); }
    uint32_t slot(uint32_t o, uint32_t s) const { return ObjWork::followers.at(work(o), s); }
    uint16_t delay(uint32_t o, uint32_t s) const { return get(slot(o, s), FollowerSlot::delay); }

    // A walker standing on the floor, walking toward +x.
    uint32_t walker_on_the_floor() {
        const uint32_t o = place(kWalker, 100.0f, 130.0f);
        step();
        EXPECT_TRUE(live(o));
        put(o, GameObject::pose, 1);
        put(o, GameObject::target_velocity[1], kFallSpeed);
        put(o, GameObject::velocity_step[1], kFallSpeed);
        step(20);
        EXPECT_TRUE(get(work(o), ObjWork::contact_all) & ObjWork::kStanding) << "not on the floor";
        put(o, GameObject::target_velocity[0], kWalkSpeed);
        put(o, GameObject::velocity_step[0], kWalkSpeed);
        return o;
    }
};

TEST_F(TrailScene, WalkingOnTheFloorRecordsWhereItStoodEachFrameAndTheFollowersFallBehind) {
    const uint32_t o = walker_on_the_floor();
    // The move shows in the world position the step compares a frame
    // later: the first points come once it is under way.
    step(3);
    for (int frame = 0; frame < 12; frame++) {
        const float was_x = world_x(o);
        const uint32_t before = newest(o);
        step();
        ASSERT_NE(world_x(o), was_x) << "not walking";
        ASSERT_TRUE(get(work(o), ObjWork::contact_all) & ObjWork::kStanding) << frame;
        // One point, one entry further down the ring, where the walker
        // is, lifted by its scale.
        EXPECT_EQ(newest(o), (before - 1u) & 0xFFu) << frame;
        const uint32_t e = entry(o, newest(o));
        EXPECT_FLOAT_EQ(get(e, TrailEntry::x), world_x(o)) << frame;
        EXPECT_FLOAT_EQ(get(e, TrailEntry::y), world_y(o) + kTrailLift) << frame;
        EXPECT_NE(get(e, TrailEntry::marks) >> 4, 0) << "recorded on the ground, frame " << frame;
        EXPECT_EQ(get(work(o), ObjWork::trail_recorded), 1u);
    }
    // The speed level has climbed to what the walk asks.
    EXPECT_EQ(get(work(o), ObjWork::speed_level), static_cast<uint8_t>(kWalkSpeed * 3.75f));

    // Two followers two and four points behind: each new point takes them
    // one further back.
    put(work(o), ObjWork::follower_count, static_cast<uint8_t>(2));
    put(work(o), ObjWork::first_follower, static_cast<uint16_t>(0));
    put(slot(o, 0), FollowerSlot::delay, static_cast<uint16_t>(2));
    put(slot(o, 1), FollowerSlot::delay, static_cast<uint16_t>(4));
    step(5);
    EXPECT_EQ(delay(o, 0), 7);
    EXPECT_EQ(delay(o, 1), 9);
}

TEST_F(TrailScene, StoppedAfterTheRunItKeepsRecordingInPlaceAndTheFollowersCloseUp) {
    const uint32_t o = walker_on_the_floor();
    step(16);
    put(work(o), ObjWork::follower_count, static_cast<uint8_t>(2));
    put(work(o), ObjWork::first_follower, static_cast<uint16_t>(0));
    put(slot(o, 0), FollowerSlot::delay, static_cast<uint16_t>(3));
    put(slot(o, 1), FollowerSlot::delay, static_cast<uint16_t>(6));

    // Stopped, out of sub-state 0: the other delay routine.
    put(o, GameObject::sub_state, static_cast<uint8_t>(1));
    put(o, GameObject::target_velocity[0], 0.0f);
    put(o, GameObject::velocity[0], 0.0f);
    step();  // the last frame's move still counts as moving
    const float at_x = world_x(o);
    const uint16_t front_from = delay(o, 0), back_from = delay(o, 1);
    ASSERT_LE(front_from, 3);
    ASSERT_GE(front_from, 2);
    for (int frame = 0; frame < 8; frame++) {
        const uint32_t before = newest(o);
        step();
        EXPECT_EQ(world_x(o), at_x) << "standing";
        EXPECT_EQ(newest(o), (before - 1u) & 0xFFu) << "a point each frame, frame " << frame;
        EXPECT_FLOAT_EQ(get(entry(o, newest(o)), TrailEntry::x), at_x) << frame;
        // A point that brings followers up carries no ground mark.
        EXPECT_EQ(get(entry(o, newest(o)), TrailEntry::marks) >> 4, 0) << frame;
        // One point closer each frame, down to the newest point.
        const int closer = frame + 1;
        EXPECT_EQ(delay(o, 0), std::max(front_from - closer, 0)) << frame;
        EXPECT_EQ(delay(o, 1), std::max(back_from - closer, 0)) << frame;
    }
    EXPECT_EQ(delay(o, 0), 0);
    EXPECT_EQ(delay(o, 1), 0);
}

}  // namespace

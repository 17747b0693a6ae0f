// Catching with the reach and spitting out: the one caught object, its
// squeeze and pull, and the launch along the player's aim.
#include <cmath>

#include "follow_ring_fixture.h"
#include "game/records/handled_objects.h"

namespace follow_ring_test {
namespace {

using game::CatchData;
using game::ReachWork;

// Sets up a catcher and the object it catches, with the player as carrier. Catching links the
// object to the catcher and notes it in the player's work record, the state frame then squeezes
// and pulls it, and spitting gives it a launch speed. Attaching is recorded rather than carried
// out, so tests that need the parent link write it themselves.
class CatchTest : public FollowRingTest {
protected:
    static constexpr uint32_t kCatcher = 0;
    CatchTest() {
        carrier_is_player();
        attached = &replace<object_child_adopt>("attach");
        replace<object_category_lists_unregister>();
        record<GameObject>(obj(kCatcher)).set(GameObject::world_pos, {10.0f, 20.0f, 1.0f});
        record<GameObject>(obj(1)).set(GameObject::world_pos, {18.0f, 12.0f, 1.0f});
        // The caught depth and the stretch factors are read from memory, so the tests choose
        // values that halves and quarters represent exactly and can compare floats for equality.
        put(CatchData::caught_depth, 0.25f);
        put(CatchData::least_stretch, 0.5f);
        put(CatchData::stretch_x, 1.5f);
        put(CatchData::stretch_y, 0.5f);
    }
    FakeFunction* attached = nullptr;
};

TEST_F(CatchTest, OnlyOneObjectIsCaughtAtATime) {
    caller.call(caught_object_hold, obj(kCatcher), obj(1));
    EXPECT_EQ(get(kWork, ObjWork::touched_item), obj(1));
    EXPECT_EQ(attached->last_call().arg(0), obj(kCatcher));
    EXPECT_EQ(get(obj(1), GameObject::mode), CatchData::kModeCaught);
    EXPECT_EQ(get(obj(1), GameObject::state_routine), game::function_address<caught_object_state_frame>);
    EXPECT_EQ(get(obj(1), GameObject::attach_mode), 2);
    // The offset is the object's world position less the catcher's: 18 - 10 = 8 and 12 - 20 = -8.
    // In depth both stand at 1, so what remains is the caught depth, taken as -0.25.
    EXPECT_EQ(get(obj(1), GameObject::local_pos[0]), 8.0f);
    EXPECT_EQ(get(obj(1), GameObject::local_pos[1]), -8.0f);
    EXPECT_EQ(get(obj(1), GameObject::local_pos[2]), -0.25f);
    EXPECT_EQ(messages, (std::vector<std::pair<uint32_t, uint32_t>>{{obj(1), CatchData::kMessageCaught}}));
    // The second object meets a hand that is already full: the noted object stays, and no second
    // attach is made.
    caller.call(caught_object_hold, obj(kCatcher), obj(2));
    EXPECT_EQ(get(kWork, ObjWork::touched_item), obj(1));
    EXPECT_NE(get(obj(2), GameObject::mode), CatchData::kModeCaught);
    EXPECT_EQ(attached->call_count(), 1u);
}

TEST_F(CatchTest, TheSqueezeKeepsItsBoundsAndThePullHalvesTheOffset) {
    put(obj(1), GameObject::parent, obj(kCatcher));
    put(kWork, ObjWork::extension_state, 1);
    record<GameObject>(obj(1)).set(GameObject::local_pos, {8.0f, -8.0f, 0.0f});
    put(work(kCatcher), ReachWork::stretch_x, 1.0f);
    put(work(kCatcher), ReachWork::stretch_y, 1.0f);
    // Each frame multiplies the stretch by 1.5 and 0.5 and keeps it within bounds: x goes 1.5,
    // then 2.25 cut to 2.0, and y goes 0.5, then 0.25 raised to 0.5. The offset halves each time,
    // 4, 2, 1.
    const float xs[] = {1.5f, 2.0f, 2.0f}, ys[] = {0.5f, 0.5f, 0.5f};
    for (int k = 0; k < 3; k++) {
        caller.call(caught_object_state_frame, obj(1));
        EXPECT_EQ(get(work(kCatcher), ReachWork::stretch_x), xs[k]) << k;
        EXPECT_EQ(get(work(kCatcher), ReachWork::stretch_y), ys[k]) << k;
        EXPECT_EQ(get(obj(1), GameObject::local_pos[0]), 8.0f / float(2 << k));
    }
    EXPECT_EQ(get(obj(1), GameObject::local_scale[0]), 2.0f);
    // 0.1 * 1.5 is 0.15, still under the least stretch, so the lower bound applies to x as well.
    put(work(kCatcher), ReachWork::stretch_x, 0.1f);
    caller.call(caught_object_squeeze_pull, obj(1));
    EXPECT_EQ(get(work(kCatcher), ReachWork::stretch_x), 0.5f) << "raised to the least stretch";
    // In extension state 2 the stretch must stay at 0.5; another squeeze would have made it 0.75.
    put(kWork, ObjWork::extension_state, 2);
    caller.call(caught_object_squeeze_pull, obj(1));
    EXPECT_EQ(get(work(kCatcher), ReachWork::stretch_x), 0.5f) << "squeezed only while the reach comes back";
    EXPECT_GT(get(obj(1), GameObject::local_pos[0]), 0.0f);
}

TEST_F(CatchTest, SpittingLaunchesAlongTheAimAndKeepsAHiddenObjectHidden) {
    // The replaced routines take degrees in f12 and return the result in f0, so the angle is
    // converted to radians here.
    replace<angle_cosine>().does(
        [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = static_cast<float>(std::cos(ctx->f12.fl * M_PI / 180.0)); });
    replace<angle_sine>().does(
        [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0)); });
    put(kWork, ObjWork::hold_angle, 90.0f);
    put(kWork, ObjWork::facing_factor, -1.0f);
    put(CatchData::spat_scale, 0.5f);
    put(obj(1), GameObject::hidden, 1);
    put(header(1), ProbeHeader::want_list0, 1);
    // The launch makes the secondary probe entry the primary one, so it needs a recognisable
    // address to look for.
    put(header(1), ProbeHeader::secondary, 0x80123400u);
    put(probes(1), ObjProbeSet::landings, 2);
    caller.call(spit_launch, obj(1));
    EXPECT_EQ(get(obj(1), GameObject::hidden), 1);
    EXPECT_EQ(get(obj(1), GameObject::mode), CatchData::kModeSpat);
    EXPECT_EQ(get(obj(1), GameObject::state_routine), game::function_address<spit_fall_regrow>);
    EXPECT_EQ(get(probes(1), ObjProbeSet::landings), 0);
    // At 90 degrees the whole launch goes into the vertical part, upward with 6, and the sideways
    // part is zero but for rounding, hence the tolerance.
    EXPECT_NEAR(get(obj(1), GameObject::velocity[1]), -6.0f, 1e-6);
    EXPECT_NEAR(get(obj(1), GameObject::velocity[0]), 0.0f, 1e-6);
    EXPECT_EQ(get(obj(1), GameObject::local_scale[0]), 0.5f);
    EXPECT_EQ(get(header(1), ProbeHeader::primary), 0x80123400u);
    EXPECT_EQ(get(probes(1), ObjProbeSet::contact_cooldown), 20);
    // Its flight stops once it has landed three times.
    put(probes(1), ObjProbeSet::landings, 3);
    put(obj(1), GameObject::velocity[0], 2.0f);
    caller.call(spit_flight_end_test, obj(1));
    EXPECT_EQ(get(obj(1), GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(messages.back(), std::make_pair(obj(1), CatchData::kMessageStopped));
}

}  // namespace
}  // namespace follow_ring_test

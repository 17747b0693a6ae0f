// The counter ring meter and its marks.
#include "behaviour_fixture.h"
#include "game/records/counter_ring.h"
#include "game/records/obj_gfx.h"

namespace behaviour_test {
namespace {

using game::CounterRing;
using game::GameGlobals;
using game::RingMarkWork;
using game::RingMeterWork;

// Runs single meter and mark routines on hand-laid memory, without a scene or a frame loop, so
// each test first writes the state, table entries and limits its routine reads. The meter's work
// block holds the mark pointers, the count and a command per mark, and each mark's work points
// back to the meter. Tests for leaving follow that link in two halves: the meter hands out the
// delays, then one mark waits, falls and is released.
constexpr uint32_t kMeter = 0x80390000, kMeterWork = 0x80390400, kMarks = 0x80391000, kMarkStride = 0x400;

class CounterRingTest : public BehaviourFixture {
protected:
    CounterRingTest() {
        put(kMeter, GameObject::work, kMeterWork);
        replace<object_place_in_camera_plane>("screen placement");
        replace<object_detach>("detach");
        // Kept so that a test can see from the call count when a mark is released; the mark's
        // memory stays readable afterwards.
        release_ = &replace<object_tree_release>("release");
    }
    uint32_t mark(uint32_t i) { return kMarks + kMarkStride * i; }
    // A mark on the ring at index i, in state 0.
    uint32_t place_mark(uint32_t i) {
        // Graphics at 0x280 and work at 0x300 both lie inside the 0x400 stride, so marks do not
        // overlap: mark 2 is at 0x80391800 with its work at 0x80391B00.
        const uint32_t m = mark(i), w = m + 0x300;
        put(m, GameObject::work, w);
        put(m, GameObject::gfx, m + 0x280);
        put(m, GameObject::kind_word, static_cast<int32_t>(i));
        put(m, GameObject::message_routine, game::function_address<ring_mark_message>);
        put(w, RingMarkWork::meter, kMeter);
        put(m + 0x280, game::ObjGfx::prim_colour[3], 255);
        mem().write<uint32_t>(RingMeterWork::marks.at(kMeterWork, i), m);
        // The count follows the last index placed, so several marks must be placed in ascending
        // order.
        put(kMeterWork, RingMeterWork::mark_count, static_cast<int32_t>(i + 1));
        return m;
    }
    FakeFunction* release_;
};

TEST_F(CounterRingTest, ADroppingCounterSendsTheMarksAwayInTurn) {
    for (uint32_t i = 0; i < 5; i++) mem().write<uint32_t>(CounterRing::mark_states.at(i), 0x80405000 + 0x10 * i);
    for (uint32_t i = 0; i < 3; i++) place_mark(i);
    for (uint32_t i = 0; i < 5; i++) fake(0x80405000 + 0x10 * i, "mark state");
    caller.call(ring_meter_marks_match, kMeter);  // counter 0: want the table's 0
    EXPECT_EQ(get(kMeterWork, RingMeterWork::mark_count), 0);
    EXPECT_EQ(get(kMeterWork, RingMeterWork::emptying), 48);
    // 16 frames for each place from the end, 16 * (3 - i), so the last mark leaves first; the
    // longest delay equals the meter's emptying time.
    const int32_t delays[3] = {48, 32, 16};
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(get(mark(i), GameObject::sub_state), 3) << i;
        EXPECT_EQ(get(mark(i), GameObject::state_routine), 0x80405030u) << i;
        EXPECT_EQ(get(mark(i) + 0x300, RingMarkWork::leave_delay), delays[i]) << i;
        // The meter lets go of its pointers at once, while the marks are still waiting to leave.
        EXPECT_EQ(mem().read<uint32_t>(RingMeterWork::marks.at(kMeterWork, i)), 0u);
    }
}

TEST_F(CounterRingTest, ALeavingMarkFadesAndIsReleasedAfterItsAlphaReachesZero) {
    const uint32_t m = place_mark(2);
    put(m + 0x300, RingMarkWork::leave_delay, 16);
    mem().write<uint32_t>(CounterRing::mark_states.at(4), game::function_address<ring_mark_state_fall>);
    int frames = 0;
    while (get(m, GameObject::sub_state) != 4 && frames < 40) {
        caller.call(ring_mark_state_leave_wait, m);
        frames++;
    }
    // A delay of 16 takes 17 calls: the state changes one call after the delay has been used up.
    EXPECT_EQ(frames, 17);
    // One turn of 4 degrees crosses the full circle: 358 + 4 = 362, which wraps to 2.
    put(m, GameObject::local_rot[2], 358.0f);
    std::vector<int> alphas;
    while (release_->call_count() == 0 && alphas.size() < 80) {
        caller.call(ring_mark_state_fall, m);
        alphas.push_back(get(m + 0x280, game::ObjGfx::prim_colour[3]));
        if (alphas.size() == 1) {
            EXPECT_EQ(get(m, GameObject::local_rot[2]), 2.0f);
        }
    }
    EXPECT_EQ(alphas.front(), 251);
    // 63 calls take 4 each, 255 - 252 = 3; the 64th stops at 0 instead of going below it, and the
    // 65th releases the mark.
    EXPECT_EQ(alphas[alphas.size() - 3], 3);
    EXPECT_EQ(alphas[alphas.size() - 2], 0);
    EXPECT_EQ(release_->call_count(), 1u);
}

TEST_F(CounterRingTest, MarksGrowToTheLimitAndFollowANewCommand) {
    setf(CounterRing::mark_step.addr, 0.25f);
    setf(CounterRing::grow_limit.addr, 1.5f);
    setf(CounterRing::shrink_limit.addr, 0.5f);
    const uint32_t routines[5] = {
        game::function_address<ring_mark_state_on_ring>, game::function_address<ring_mark_state_grow>,
        game::function_address<ring_mark_state_shrink>, game::function_address<ring_mark_state_leave_wait>,
        game::function_address<ring_mark_state_fall>};
    for (uint32_t i = 0; i < 5; i++) mem().write<uint32_t>(CounterRing::mark_states.at(i), routines[i]);
    const uint32_t m = place_mark(0);
    // One step of 0.25 lands exactly on the limit of 1.5, and the mark goes back to state 0.
    put(m, GameObject::local_scale[0], 1.25f);
    put(kMeterWork, RingMeterWork::commands[0], 1);
    caller.call(ring_mark_state_grow, m);
    EXPECT_EQ(get(m, GameObject::local_scale[0]), 1.5f);
    EXPECT_EQ(get(m, GameObject::sub_state), 0);
    put(kMeterWork, RingMeterWork::commands[0], 2);
    caller.call(ring_mark_state_grow, m);
    EXPECT_EQ(get(m, GameObject::sub_state), 2);
    // The call that takes up the shrink command does not shrink the mark yet.
    EXPECT_EQ(get(m, GameObject::local_scale[0]), 1.5f);
}

TEST_F(CounterRingTest, ASuppressedMeterRemovesItselfOnce) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    put(GameGlobals::kAddress, GameGlobals::meter_suppress, 1u);
    caller.call(ring_meter_init, kMeter);
    EXPECT_EQ(destroy.call_count(), 1u);
    // Init clears the flag it acted on, so one request removes one meter.
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::meter_suppress), 0u);
}

}  // namespace
}  // namespace behaviour_test

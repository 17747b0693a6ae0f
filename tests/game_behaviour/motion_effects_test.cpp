// Motion routines, effect bursts and the on-screen sweep.
#include <cmath>

#include "behaviour_fixture.h"
#include "game/records/camera.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"

namespace behaviour_test {
namespace {

using game::EffectArgs;
using game::EffectData;
using game::GameGlobals;
using game::MotionRoutineData;

// Checks how motion routines turn velocity, contacts, view edges, slopes and step heights into a
// new position, and when effect bursts and the on-screen sweep fire. The fixture points the
// globals at a camera and at a registry whose slots hold the service routines, so an effect is
// seen as a call to a fake placed in its slot. Positions and call counts add up within a test,
// which is why loops put the object back at 100, 100 or compare with running totals.
constexpr uint32_t kCamera = 0x80376000, kRegistry = 0x80377000, kServiceSlots = 0x80377100;

// Sets neutral values: with scales of 1 a displacement equals the velocity unless a limit, a
// contact or the dead band changes it.
class MotionRoutineTest : public BehaviourFixture {
protected:
    MotionRoutineTest() {
        // Takes degrees in f12 and leaves the result in f0, the registers the calling code uses
        // for a float argument and result.
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(ctx->f12.fl * M_PI / 180.0));
        });
        setf(MotionRoutineData::x_scale.addr, 1.0f);
        setf(MotionRoutineData::y_scale.addr, 1.0f);
        // Speeds between -0.1 and 0.1 count as rest: the 0.05 case below does not move.
        setf(MotionRoutineData::dead_high.addr, 0.1f);
        setf(MotionRoutineData::dead_low.addr, -0.1f);
        // Holds the x displacement to 6, so a speed of 20 moves the object by 6; the cases expect
        // y to stop at 8.
        setf(MotionRoutineData::limits.addr, 6.0f);
        put(kBehaviourWork, ObjWork::form_factor, 1.0f);
        put(kObj, GameObject::screen_x, 160);
        setf(kOffsets + 4 * 10, 16.0f);  // probe 10: a half-width of 8 against the screen edges
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        // Completes the chain from globals to registry to slot table that an effect follows to
        // find its service.
        put(kRegistry, game::ObjList::slots, kServiceSlots);
        place(100.0f, 100.0f);
    }
    void speed(float vx, float vy) { record<GameObject>(kObj).set(GameObject::velocity, {vx, vy}); }
    // One burst point for every variant.
    void burst_tables() {
        // Every variant of each table points to the same two floats of 1, so a test need not care
        // which variant a burst picks.
        for (uint32_t t : {EffectData::kBurstX, EffectData::kBurstY, EffectData::kBurstVelX, EffectData::kBurstVelY,
                           EffectData::kBurstSizes}) {
            for (uint32_t v = 0; v < 4; v++) mem().write<uint32_t>(t + 4 * v, 0x80378000);
        }
        setf(0x80378000, 1.0f);
        setf(0x80378004, 1.0f);
    }
    // Puts a fake in one service slot, at an address of its own for each slot. A slot that a test
    // does not fill stays empty, which the empty-slot test depends on.
    FakeFunction& service(uint32_t slot, const char* name) {
        FakeFunction& fn = fake(0x80402000 + 0x100 * slot, name);
        mem().write<uint32_t>(kServiceSlots + 4 * slot, fn.addr());
        return fn;
    }
};

TEST_F(MotionRoutineTest, DisplacementIsLimitedAndStopsAtContacts) {
    // Contact bit 0x00010000 blocks movement to the right but not to the left: 3 becomes 0 while
    // -3 stays.
    struct Case {
        float vx, vy;
        uint32_t contacts;
        float dx, dy;
    } cases[] = {
        {3.0f, 12.0f, 0, 3.0f, 8.0f},           {20.0f, -20.0f, 0, 6.0f, -8.0f}, {3.0f, 0.0f, 0x00010000, 0.0f, 0.0f},
        {-3.0f, 0.0f, 0x00010000, -3.0f, 0.0f}, {0.05f, 0.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The routine adds to the position, so without this the moves of earlier cases would pile
        // up.
        place(100.0f, 100.0f);
        speed(c.vx, c.vy);
        put(kBehaviourWork, ObjWork::contact_all, c.contacts);
        caller.call(motion_standard, kObj);
        EXPECT_EQ(x() - 100.0f, c.dx) << c.vx << "," << c.vy;
        EXPECT_EQ(y() - 100.0f, c.dy) << c.vx << "," << c.vy;
    }
}

TEST_F(MotionRoutineTest, ModifiersLastOneFrame) {
    speed(0.0f, 0.0f);
    put(kObj, GameObject::displacement[0], 3.0f);
    put(kObj, GameObject::velocity_factor[0], 2.0f);
    // The clean variant drops the 3 and sets the factor back to 1, its neutral value. The plain
    // variant below applies the 3 once and then clears it.
    caller.call(motion_standard_clean, kObj);  // thrown away before the move
    EXPECT_EQ(x(), 100.0f);
    EXPECT_EQ(get(kObj, GameObject::velocity_factor[0]), 1.0f);
    put(kObj, GameObject::displacement[0], 3.0f);
    caller.call(motion_standard, kObj);
    EXPECT_EQ(x(), 103.0f);
    EXPECT_EQ(get(kObj, GameObject::displacement[0]), 0.0f);
}

TEST_F(MotionRoutineTest, ViewEdgeStopKeepsTheObjectInView) {
    put(kCamera, game::CameraRecord::centre[0], 500.0f);
    put(kObj, GameObject::proj_scale, 2.0f);
    put(kObj, GameObject::screen_x, 296);  // right edge at 304
    speed(3.0f, 0.0f);
    caller.call(motion_standard, kObj);
    // The stop places the object from the camera and does not add the speed: at scale 2, 144
    // screen units are 72 world units, so x goes from 100 to 572.
    EXPECT_EQ(x(), 572.0f);  // world x on 500 + 144 / 2
    // Without a projection scale there is no margin to keep: no move.
    place(100.0f, 100.0f);
    // Dividing by a scale of 0 would give an infinite position. The speed is still 3 here, so
    // staying at 100 shows that the move is dropped.
    put(kObj, GameObject::proj_scale, 0.0f);
    caller.call(motion_standard, kObj);
    EXPECT_EQ(x(), 100.0f);
    EXPECT_TRUE(std::isfinite(x()));
}

TEST_F(MotionRoutineTest, SlopeClimbWhileStanding) {
    setf(MotionRoutineData::flat_high.addr, 2.0f);  // every cosine inside the band: the largest climb
    setf(MotionRoutineData::flat_low.addr, -2.0f);
    // Contact bits make the object count as standing, which the slope climb needs.
    put(kSet, ObjProbeSet::contact, 0x00000F00u);
    speed(0.0f, 1.0f);
    caller.call(motion_standard, kObj);
    // The speed of 1 alone would end at 101; the slope accounts for the rest.
    EXPECT_EQ(y(), 105.0f);
}

TEST_F(MotionRoutineTest, StepHeightLift) {
    constexpr uint32_t kPad = 0x80360000;
    put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
    // Height i is i + 1, so the size of a lift tells which entry was read.
    for (uint32_t i = 0; i < 8; i++) setf(MotionRoutineData::step_heights.at(i), 1.0f + static_cast<float>(i));
    struct Case {
        uint8_t mode;
        int32_t step, copy;
        float dy;
    } cases[] = {{1, 4, 3, -4.0f}, {1, 8, 3, 0.0f}, {2, 3, 4, 4.0f}, {2, 4, 3, 0.0f}, {0, 4, 3, 0.0f}};
    for (const Case& c : cases) {
        place(100.0f, 100.0f);
        put(kBehaviourWork, ObjWork::lift_mode, c.mode);
        put(kObj + 0x14C, game::ObjStepBlock::step, c.step);
        put(kBehaviourWork, ObjWork::step_copy, c.copy);
        caller.call(motion_step_height_lift, kObj);
        EXPECT_EQ(y() - 100.0f, c.dy) << int(c.mode) << " " << c.step << " " << c.copy;
    }
}

TEST_F(MotionRoutineTest, SkidAndLandingBursts) {
    FakeFunction& effect = service(EffectData::kEffectSlot, "effect");
    FakeFunction& big = service(EffectData::kBigEffectSlot, "big effect");
    // Entry 2 holds the skid's particle count, so one skid makes two calls of the effect.
    mem().write<uint32_t>(EffectData::kBurstCounts + 4 * 2, 2);
    mem().write<uint32_t>(EffectData::kBurstCounts + 4 * 3, 1);
    mem().write<uint32_t>(EffectData::kBurstCounts + 4 * 1, 1);
    burst_tables();
    put(kObj, GameObject::target_velocity[0], 1.5f);
    caller.call(effect_skid_burst, kObj);
    EXPECT_EQ(effect.call_count(), 0u);
    // The skid starts somewhere above 1.5 and at 2.0 at the latest.
    put(kObj, GameObject::target_velocity[0], 2.0f);
    caller.call(effect_skid_burst, kObj);
    EXPECT_EQ(effect.call_count(), 2u);
    // Landing: below 4.5 nothing, at 4.5 a burst and the shake request.
    put(kObj, GameObject::saved_velocity[1], 4.4f);
    caller.call(effect_landing_impact, kObj);
    EXPECT_EQ(effect.call_count(), 2u);
    put(kObj, GameObject::saved_velocity[1], 4.5f);
    caller.call(effect_landing_impact, kObj);
    EXPECT_EQ(effect.call_count(), 3u);
    EXPECT_EQ(mem().read<uint8_t>(game::Rumble::strength.addr), 30);
    // Sub-state 15 with the same 4.5 is the heavy landing: it uses the big effect, raises the
    // strength from 30 to 100 and sets the camera flag and the landing timer.
    put(kObj, GameObject::sub_state, 15);
    caller.call(effect_landing_impact, kObj);
    EXPECT_EQ(big.call_count(), 1u);
    EXPECT_EQ(get(kCamera, game::CameraRecord::landed_next), 1);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::landing_timer), 32);
    EXPECT_EQ(mem().read<uint8_t>(game::Rumble::strength.addr), 100);
}

TEST_F(MotionRoutineTest, EffectsWithAnEmptyServiceSlotAreSkipped) {
    // A count above 0 is needed here, since a burst of no particles would end before it looked for
    // the service.
    mem().write<uint32_t>(EffectData::kBurstCounts + 4 * 2, 1);
    burst_tables();
    put(kObj, GameObject::target_velocity[0], 2.0f);
    caller.call(effect_skid_burst, kObj);
    // Two floats go in float registers; the later ones travel as raw bits in integer arguments,
    // hence bits().
    caller.call(effect_debris, 1.0f, 2.0f, bits(3.0f), bits(1.0f), 3);
    put(GameGlobals::kAddress, GameGlobals::screen_draw_state, 0x80379000u);
    caller.call(effect_shot, kObj, bits(1.0f), bits(1.0f));
    SUCCEED();  // no lookup of address 0
}

TEST_F(MotionRoutineTest, DebrisGrowsParticleByParticle) {
    FakeFunction& debris = service(EffectData::kDebrisSlot, "debris");
    setf(EffectData::debris_size.addr, 1.0f);
    setf(EffectData::debris_growth.addr, 0.5f);
    std::vector<float> sizes;
    debris.does([&](uint8_t*, zadove_context* ctx) {
        // r4 holds the first argument, the address of the particle's arguments, with the size 12
        // bytes in. It is read during the call, before the caller can fill the record for the next
        // particle.
        sizes.push_back(mem().read<float>(static_cast<uint32_t>(ctx->r4) + 12));
    });
    caller.call(effect_debris, 1.0f, 2.0f, bits(3.0f), bits(1.0f), 3);
    // Each particle is 0.5 larger than the one before: 1, 1.5, 2.
    EXPECT_EQ(sizes, (std::vector<float>{1.0f, 1.5f, 2.0f}));
    caller.call(effect_debris, 1.0f, 2.0f, bits(3.0f), bits(1.0f), 0);
    EXPECT_EQ(debris.call_count(), 3u);
}

TEST_F(MotionRoutineTest, SweepWindowAndClasses) {
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& defeat = replace<defeat_plain>("defeat");
    // Returning 0 means no object was created, and the sweep must cope with that.
    replace<object_create>("create").returns(0);
    replace<sound_request_effect>("sound");
    // The window ends between -47 and -48 in x and between 287 and 288 in y. The class starts at
    // bit 10 of the id: 0x2800 is class 10, which is swept, and 0x2400 is class 9, which is not.
    // The ids starting with 0x0 and 0x8 show that the top bits matter too.
    struct Case {
        uint32_t id;
        int32_t sx, sy;
        bool swept;
    } cases[] = {
        {0x40102800, -47, 287, true},  {0x40102800, -48, 100, false}, {0x40102800, 100, 288, false},
        {0x00102800, 100, 100, false}, {0x80102800, 100, 100, false}, {0x40102400, 100, 100, false},
    };
    // A running total, because the fake's call count is never reset between cases.
    size_t released = 0;
    for (const Case& c : cases) {
        put(kObj, GameObject::id, c.id);
        put(kObj, GameObject::screen_x, c.sx);
        put(kObj, GameObject::screen_y, c.sy);
        caller.call(landing_sweep_object, kObj);
        if (c.swept) released++;
        EXPECT_EQ(release.call_count(), released) << std::hex << c.id << " " << std::dec << c.sx << "," << c.sy;
    }
    put(kObj, GameObject::id, 0x40102C00u);  // class 11
    caller.call(landing_sweep_object, kObj);
    // One call in the whole test, so none of the cases above took the defeat path.
    EXPECT_EQ(defeat.call_count(), 1u);
}

}  // namespace
}  // namespace behaviour_test

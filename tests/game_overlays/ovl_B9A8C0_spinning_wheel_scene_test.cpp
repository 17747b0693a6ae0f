// The spinning wheels in a scene on the real object core, at their link
// address and elsewhere: the machine makes its two driven wheels through
// the game's creation and all three turn at their speeds, humming; the
// rider wheel, pushed, slows under its friction to a stop and falls
// silent; removed, each stops its hum and gives back what it held.
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/spinning_wheel.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::SpinningWheelOverlay;
using Wheel = game::SpinningWheelWork;

constexpr uint32_t kRom = 0xB9A8C0, kLink = 0x8043A660;
// At this speed ten frames turn the machine by 15 degrees and its wheels by 30, well short of the
// full turn that turned() could not tell from none.
constexpr float kMachineSpeed = 1.5f;

// The fixture fills the overlay's tables and constants and registers the three kinds, then leaves
// creation, stepping and removal to the object core. Nothing is replaced by a fake, so the tests
// watch results such as angles, playing sounds and free memory.
class SpinningWheelScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpinningWheelScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Mode 1, sub-kind 0 spins, for each kind; one still motion and an
        // entry without a start routine.
        const std::pair<uint32_t, uint32_t> routines[] = {
            {Data::kRiderWheelRoutines, game::address_of<spinning_wheel_rider_state_spin>()},
            {Data::kMachineRoutines, game::address_of<spinning_wheel_machine_state_spin>()},
            {Data::kDrivenWheelRoutines, game::address_of<spinning_wheel_driven_state_spin>()}};
        // The tables hold 4-byte pointers, so mode 1 with sub-kind 0 is the slot at +4.
        for (const auto& [table, routine] : routines) mem().write<uint32_t>(base + table + 4, routine);
        mem().write<uint32_t>(base + Data::kMotionLists, scene_memory(game::MotionDescriptor::kSize));
        mem().write<uint32_t>(base + Data::kEntryLists, still_entry());
        // The quiet bands and the stop band get the same bounds, so a speed small enough to stop
        // the rider wheel is also small enough to silence it.
        for (uint32_t band : {Data::kRiderWheelQuiet, Data::kMachineQuiet, Data::kDrivenWheelQuiet, Data::kStopBand}) {
            mem().write<float>(base + band, -0.1f);
            mem().write<float>(base + band + 4, 0.1f);
        }
        const std::pair<uint32_t, float> values[] = {
            {Data::kFriction, 0.9f}, {Data::kMachineVolumeDivisor, 2.0f}, {Data::kMachineSpeed, kMachineSpeed}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        for (uint16_t kind : {Data::kRiderWheelKind, Data::kMachineKind, Data::kDrivenWheelKind}) {
            add_overlay_kind(kind, kRom);
            set_probe_points(kind, {{0, 40, 0}});
        }
    }
    float speed(uint32_t o) { return get(get(o, GameObject::work), Wheel::speed); }
    float angle(uint32_t o) { return get(o, GameObject::local_rot[2]); }
    // The three kinds hum on the same sound row, each in a column of its own, so counting the
    // row's playing columns counts the humming wheels.
    size_t hums() {
        size_t n = 0;
        for (const auto& [row, column] : table_sounds_playing()) n += row == static_cast<int32_t>(Data::kSoundRow);
        return n;
    }
    // The turn from `before` to now, the way round the speed says.
    static float turned(float before, float now, float speed) {
        // Angles wrap at 360, so the plain difference can have the wrong sign. From 350 to 20 at
        // speed 3 it is -330, and adding 360 gives 30; from 10 to 340 at speed -3 it is 330, which
        // becomes -30. This holds for turns of less than 360 degrees.
        float d = now - before;
        if (speed > 0.0f && d < 0.0f) d += 360.0f;
        if (speed < 0.0f && d > 0.0f) d -= 360.0f;
        return d;
    }

    // An entry without a start routine, showing pose 0.
    uint32_t still_entry() {
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        put(entry, game::ObjStateEntry::frame_ids, scene_memory(4));
        return entry;
    }
    uint32_t base = 0;
};

TEST_P(SpinningWheelScene, TheMachineAndItsTwoWheelsTurnAtTheirSpeedsHumming) {
    // These counts are taken before anything is placed, so the end of the test can show that the
    // machine and both wheels gave back their memory and records.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t machine = place(Data::kMachineKind, 100.0f, 150.0f);
    step();
    ASSERT_TRUE(live(machine));
    const std::vector<uint32_t> wheels = children(machine);
    ASSERT_EQ(wheels.size(), 2u);
    // The wheels sit at fixed offsets from the machine at (100, 150): (+94, -67) and (+163, -46).
    const std::pair<float, float> at[] = {{194.0f, 83.0f}, {263.0f, 104.0f}};
    // Both turn at twice the machine's speed, in opposite directions: -3 and 3.
    const float speeds[] = {-2.0f * kMachineSpeed, 2.0f * kMachineSpeed};
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(get(wheels[i], GameObject::kind_code), Data::kDrivenWheelKind) << i;
        EXPECT_EQ(x(wheels[i]), at[i].first) << i;
        EXPECT_EQ(y(wheels[i]), at[i].second) << i;
        EXPECT_EQ(speed(wheels[i]), speeds[i]) << i << ": its init ran, then its speed was set";
    }
    const float machine_before = angle(machine);
    const float wheel_before[] = {angle(wheels[0]), angle(wheels[1])};
    step(10);
    EXPECT_FLOAT_EQ(turned(machine_before, angle(machine), kMachineSpeed), 10 * kMachineSpeed);
    for (size_t i = 0; i < 2; i++) {
        EXPECT_FLOAT_EQ(turned(wheel_before[i], angle(wheels[i]), speeds[i]), 10 * speeds[i]) << i;
        EXPECT_GE(angle(wheels[i]), 0.0f);
        EXPECT_LT(angle(wheels[i]), 360.0f);
    }
    // One hum is the machine's and two are the wheels'; speeds 1.5 and 3 both lie outside the 0.1
    // quiet band.
    EXPECT_EQ(hums(), 3u);

    // Just the machine is destroyed here. The wheels must go with it, as its children.
    caller.call(object_destroy, machine);
    step(3);
    EXPECT_EQ(hums(), 0u) << "each hum stopped with its wheel";
    for (uint32_t w : wheels) EXPECT_FALSE(live(w));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(SpinningWheelScene, ThePushedRiderWheelSlowsToAStopAndFallsSilent) {
    const uint32_t heap_before = heap_free();
    const uint32_t wheel = place(Data::kRiderWheelKind, 300.0f, 120.0f);
    step();
    ASSERT_TRUE(live(wheel));
    EXPECT_EQ(speed(wheel), 0.0f);
    step(3);
    EXPECT_EQ(hums(), 0u) << "silent at rest";

    // Writing the speed straight into the work stands in for a rider's push. 5 is above the limit,
    // so the first frame gives 2 x 0.9 = 1.8.
    put(get(wheel, GameObject::work), Wheel::speed, 5.0f);
    step();
    EXPECT_FLOAT_EQ(speed(wheel), 2.0f * 0.9f) << "held to 2, then its friction";
    EXPECT_EQ(hums(), 1u);
    float last = speed(wheel);
    int frames = 0;
    // From 1.8, 27 more frames at 0.9 leave about 0.105 and the 28th about 0.094, which is inside
    // the stop band and becomes 0. The bound of 100 ends the loop if the wheel never stops.
    for (; frames < 100 && speed(wheel) != 0.0f; frames++) {
        step();
        EXPECT_LT(speed(wheel), last) << frames;
        last = speed(wheel);
    }
    EXPECT_EQ(speed(wheel), 0.0f) << "a crawl stops";
    // One more frame passes before the silence is checked, so the hum need not end in the very
    // frame the speed reaches 0.
    step();
    EXPECT_EQ(hums(), 0u);
    const float rest = angle(wheel);
    step(5);
    EXPECT_EQ(angle(wheel), rest);

    caller.call(object_destroy, wheel);
    step(3);
    EXPECT_FALSE(live(wheel));
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinningWheelScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace

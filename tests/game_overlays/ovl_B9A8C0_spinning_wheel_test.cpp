// The spinning wheels at the overlay's link address and elsewhere: the
// inits and the machine's two wheels, the spin and its hum, the rider's
// carry and push, the rim contact and the knock circles.
#include <cmath>

#include "game/records/math_constants.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/spinning_wheel.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::SpinningWheelOverlay;
using Wheel = game::SpinningWheelWork;
using Machine = game::WheelMachineWork;
using game::ObjProbeSet;
using game::ProbeHeader;
constexpr uint32_t kRom = 0xB9A8C0, kLink = 0x8043A660;

// These tests call the overlay's routines one at a time on hand-built records and put fakes in
// place of the core routines around them. The object under test has its work at kWork and its
// probes at kProbes, and a second object plays the player. Tests of the machine lay its own record
// over the same work address.
class SpinningWheelTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kWork = 0x80330000, kProbes = 0x80331000, kHeader = 0x80331100, kScale = 0x80331200;
    static constexpr uint32_t kPlayer = 0x80340000, kPlayerWork = 0x80341000, kPlayerProbes = 0x80342000;
    // This address is a marker: the sound argument fake returns it, and the start and update calls
    // must receive it.
    static constexpr uint32_t kPlayerHeader = 0x80342100, kPlayerScale = 0x80342200, kArgs = 0x800F95B0;
    static constexpr uint32_t kFrames = 0x80338000;

    void SetUp() override {
        place(kRom, Data::kMotionLists, Data::kEntryLists, 1);
        put(entry(0, 0), ObjStateEntry::start_routine, kStartRoutine);
        start = &fake(kStartRoutine, "entry start");
        put(entry(0, 0), ObjStateEntry::frame_ids, kFrames);
        mem().write<int16_t>(kFrames, 6);
        // Each kind's mode 1 slot gets an address made from its own table offset, so the routine
        // an init stores shows which table it read.
        for (uint32_t table : {Data::kRiderWheelRoutines, Data::kMachineRoutines, Data::kDrivenWheelRoutines}) {
            mem().write<uint32_t>(base() + table + 4, 0x80405000 + table);
        }
        // The three quiet bands differ (0.5, 0.25 and 1), so a hum that used another kind's band
        // would fail. Most values are powers of two, which keeps the products exact enough to
        // compare with plain equality.
        const std::pair<uint32_t, float> constants[] = {
            {Data::kRiderWheelQuiet, -0.5f},  {Data::kRiderWheelQuiet + 4, 0.5f}, {Data::kMachineQuiet, -0.25f},
            {Data::kMachineQuiet + 4, 0.25f}, {Data::kDrivenWheelQuiet, -1.0f},   {Data::kDrivenWheelQuiet + 4, 1.0f},
            {Data::kPushMinDistance, 1.0f},   {Data::kPushFactor, 0.5f},          {Data::kSlowFactor, 0.25f},
            {Data::kAcosToDegrees, 10.0f},    {Data::kRiderWeight, 0.5f},         {Data::kSineFloor, 0.25f},
            {Data::kCarryFactor, 2.0f},       {Data::kFloorCarryFactor, 4.0f},    {Data::kFriction, 0.5f},
            {Data::kStopBand, -0.125f},       {Data::kStopBand + 4, 0.125f},      {Data::kMachineVolumeDivisor, 4.0f},
            {Data::kMachineSpeed, 1.5f}};
        for (auto [offset, value] : constants) mem().write<float>(base() + offset, value);
        make<Wheel>(kWork);
        put(kObject, GameObject::work, kWork);
        put(kObject, GameObject::probe_set, kProbes);
        // The routines reach the scale through three pointers: object to probe set, probe set to
        // header, header to scale. The player gets the same chain below.
        put(kProbes, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::scale, kScale);
        // The value for no sound marks that the object holds no column. Any other value would send
        // the hum step to update or stop that column.
        put(kObject, GameObject::sound_column, Data::kNoSound);
        make<GameObject>(kPlayer);
        // The contact routine acts on objects of this kind, so the code must be set for the rim
        // test to move the player.
        put(kPlayer, GameObject::kind_code, game::ObjId::kPlayerKind);
        put(kPlayer, GameObject::work, kPlayerWork);
        put(kPlayer, GameObject::probe_set, kPlayerProbes);
        put(kPlayerProbes, ObjProbeSet::header, kPlayerHeader);
        put(kPlayerHeader, ProbeHeader::scale, kPlayerScale);
    }
    void kind(uint16_t code) { put(kObject, GameObject::kind_code, code); }
    float speed() { return get(kWork, Wheel::speed); }
    float angle() { return get(kObject, GameObject::local_rot[2]); }
    FakeFunction* start = nullptr;
};

TEST_P(SpinningWheelTest, EntryAnswersTheInitOfEachKindAndNothingElse) {
    // The last three codes belong to none of the wheels and must give 0. 0x40C1 comes right after
    // the driven wheel's 0x40C0.
    const std::pair<uint16_t, uint32_t> rows[] = {{Data::kRiderWheelKind, Data::kRiderWheelInit},
                                                  {Data::kMachineKind, Data::kMachineInit},
                                                  {Data::kDrivenWheelKind, Data::kDrivenWheelInit},
                                                  {0x40BD, 0},
                                                  {0x40C1, 0},
                                                  {0x4001, 0}};
    for (auto [code, init] : rows) {
        // The entry takes a pointer to the object's code and reads the kind from the halfword
        // there.
        mem().write<uint16_t>(0x80170000, code);
        EXPECT_EQ(call_u32(spinning_wheel_entry, 0x80170000), init == 0 ? 0u : base() + init) << std::hex << code;
    }
    EXPECT_EQ(game::address_of<spinning_wheel_rider_init>(), base() + Data::kRiderWheelInit);
    EXPECT_EQ(game::address_of<spinning_wheel_machine_init>(), base() + Data::kMachineInit);
    EXPECT_EQ(game::address_of<spinning_wheel_driven_init>(), base() + Data::kDrivenWheelInit);
}

TEST_P(SpinningWheelTest, WheelInitsEnterTheirStateWithTheirSpeed) {
    struct Row {
        zadove_func_ptr init;
        uint32_t routines;
        float speed;
    };
    // The driven wheel begins at -4 by itself. A wheel made by the machine has this replaced by
    // the speed the machine gives it.
    const Row rows[] = {{spinning_wheel_rider_init, Data::kRiderWheelRoutines, 0.0f},
                        {spinning_wheel_driven_init, Data::kDrivenWheelRoutines, -4.0f}};
    FakeFunction& work = replace<object_work_alloc>("work");
    // Both inits get the same work block, so each row has to dirty it again first.
    work.returns(kWork);
    motion(0, 0, 0, 3);
    for (const Row& row : rows) {
        // The stale 9 shows that the init writes the speed itself, even when that speed is 0.
        put(kWork, Wheel::speed, 9.0f);
        // Column 4 stands for a leftover. An init that kept it would later update or stop a sound
        // the wheel does not own.
        put(kObject, GameObject::sound_column, 4);
        // The contact routine and the change flag are cleared for each row, so the second init
        // cannot pass on what the first one left.
        put(kHeader, ProbeHeader::contact_routine, 0);
        put(game::ObjectRun::change_flag, 0);
        dirty_init_fields();
        caller.call(row.init, kObject);
        EXPECT_EQ(get(kObject, GameObject::fullness), 255);
        EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
        EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kGfxRecord);
        EXPECT_EQ(get(kObject, GameObject::mode), 1u);
        EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
        EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405000 + row.routines);
        EXPECT_EQ(get(kObject, GameObject::motion_index), 0);
        EXPECT_EQ(chain(), entry(0, 0));
        EXPECT_EQ(get(kObject, GameObject::frame_id), 6);
        EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
        EXPECT_EQ(work.last_call().arg(1), Wheel::kSize);
        EXPECT_EQ(speed(), row.speed);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<spinning_wheel_contact>());
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
        EXPECT_EQ(get(kObject, GameObject::sound_column), Data::kNoSound);
        EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<spinning_wheel_remove>());
    }
    // Each of the two inits runs the start routine of its entry once.
    EXPECT_EQ(start->call_count(), 2u);
}

TEST_P(SpinningWheelTest, WithoutWorkMemoryEachKindDestroysItself) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    for (zadove_func_ptr init : {spinning_wheel_rider_init, spinning_wheel_machine_init, spinning_wheel_driven_init}) {
        // The old pointer is put back before each init, so the 0 read afterwards is the failed
        // allocation's result being stored.
        put(kObject, GameObject::work, kWork);
        caller.call(init, kObject);
        EXPECT_EQ(get(kObject, GameObject::work), 0u);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), 0u) << "nothing else is set up";
        // No removal routine may be installed on this path, as no hum or work has been set up for
        // it to give back.
        EXPECT_EQ(get(kObject, GameObject::removal_routine), 0u);
    }
    // One destroy for each of the three inits.
    EXPECT_EQ(destroy.call_count(), 3u);
    EXPECT_EQ(instance.call_count(), 0u) << "the machine makes no wheels";
}

TEST_P(SpinningWheelTest, MachineMakesItsKnockCirclesAndTwoCounterTurningWheels) {
    constexpr uint32_t kWheels[] = {0x80350000, 0x80360000};
    constexpr uint32_t kWheelWork[] = {0x80350800, 0x80360800};
    constexpr uint32_t kWheelInit = 0x807E1000;
    // The same address now holds the machine's layout, with its circle centres and radii as well
    // as its speed.
    make<Machine>(kWork);
    replace<object_work_alloc>("work").returns(kWork);
    // The instance number fills the low half of the new object's code. With the driven wheel's
    // kind 0x40C0 above it, the create call gets 0x40C00205.
    replace<kind_free_instance_number>("instance").returns(0x205);
    int made = 0;
    FakeFunction& create = replace<object_create>("create");
    // The fake hands out the two prepared wheels in order, with the result in r2.
    create.does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = kWheels[made++]; });
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& lists = replace<object_category_lists_register>("category lists");
    FakeFunction& wheel_init = fake(kWheelInit, "wheel init");
    for (int i = 0; i < 2; i++) {
        make<GameObject>(kWheels[i]);
        // A created object holds its init in state_routine. The machine calls it at once, so the
        // wheel is set up before its speed is written.
        put(kWheels[i], GameObject::state_routine, kWheelInit);
        put(kWheels[i], GameObject::work, kWheelWork[i]);
    }
    put(kObject, GameObject::local_pos[0], 100.0f);
    put(kObject, GameObject::local_pos[1], 200.0f);
    put(kObject, GameObject::local_pos[2], -3.0f);
    caller.call(spinning_wheel_machine_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405000 + Data::kMachineRoutines);
    EXPECT_EQ(get(kWork, Machine::speed), 1.5f);
    // The centres are stored as x, y pairs in world coordinates: (100 + 68, 200 - 50) and (100 +
    // 128, 200 - 63). They are worked out once, in the init.
    const float centres[] = {168.0f, 150.0f, 228.0f, 137.0f};
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(get(kWork, Machine::centres[i]), centres[i]) << i;
    EXPECT_EQ(get(kWork, Machine::radii[0]), 10.0f);
    EXPECT_EQ(get(kWork, Machine::radii[1]), 10.0f);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<spinning_wheel_contact>());
    ASSERT_EQ(create.call_count(), 2u);
    // The offsets from the machine are (94, -67) and (163, -46). The machine's depth of -3 is
    // handed on unchanged.
    const float places[2][2] = {{194.0f, 133.0f}, {263.0f, 154.0f}};
    // These are -2 and 2 times the machine's 1.5.
    const float speeds[] = {-3.0f, 3.0f};
    for (int i = 0; i < 2; i++) {
        const auto& call = create.calls()[i];
        EXPECT_EQ(call.arg(0), 0x40C00205u);
        EXPECT_EQ(call.arg(1), zadove_float_to_bits(places[i][0]));
        // The coordinates travel as raw float bits in integer argument registers, so bits are
        // compared.
        EXPECT_EQ(call.arg(2), zadove_float_to_bits(places[i][1]));
        EXPECT_EQ(call.arg(3), zadove_float_to_bits(-3.0f));
        EXPECT_EQ(attach.calls()[i].arg(0), kObject);
        EXPECT_EQ(attach.calls()[i].arg(1), kWheels[i]);
        EXPECT_EQ(lists.calls()[i].arg(0), kWheels[i]);
        EXPECT_EQ(get(kWheels[i], GameObject::attach_mode), 1u);
        for (uint32_t k = 0; k < 3; k++) EXPECT_EQ(get(kWheels[i], GameObject::local_scale[k]), 1.0f);
        EXPECT_EQ(wheel_init.calls()[i].arg(0), kWheels[i]);
        // The order matters because a driven wheel's init writes its own -4, which would overwrite
        // a speed set earlier.
        EXPECT_EQ(get(kWheelWork[i], Wheel::speed), speeds[i]) << "set after the wheel's own init";
    }
    EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<spinning_wheel_remove>());
    EXPECT_EQ(get(kObject, GameObject::sound_column), Data::kNoSound);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
}

TEST_P(SpinningWheelTest, WheelCreationThatFailsMakesNothing) {
    constexpr uint32_t kWheel = 0x80350000;
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& attach = replace<object_child_attach>("attach");
    replace<object_category_lists_register>("category lists");
    const uint32_t speed = zadove_float_to_bits(2.5f);
    // With no free instance number the routine returns 0 before it tries to create anything.
    instance.returns(game::ObjId::kNoInstance);
    EXPECT_EQ(call_u32(spinning_wheel_machine_attach_wheel, kObject, 0, 0, 0, speed), 0u);
    EXPECT_EQ(create.call_count(), 0u);
    instance.returns(7);
    // Here creation itself fails. The null result must not reach the attach call.
    create.returns(0);
    EXPECT_EQ(call_u32(spinning_wheel_machine_attach_wheel, kObject, 0, 0, 0, speed), 0u);
    EXPECT_EQ(attach.call_count(), 0u);
    // A record made without a routine or a work: attached, not run, no speed.
    make<GameObject>(kWheel);
    create.returns(kWheel);
    // The fourth argument is the scale and the fifth the speed. The wheel's address still comes
    // back when it has no routine to call and no work to hold the speed; both steps are skipped on
    // their null pointers.
    EXPECT_EQ(call_u32(spinning_wheel_machine_attach_wheel, kObject, 0, 0, zadove_float_to_bits(2.0f), speed), kWheel);
    EXPECT_EQ(attach.call_count(), 1u);
    EXPECT_EQ(get(kWheel, GameObject::local_scale[1]), 2.0f);
}

TEST_P(SpinningWheelTest, AngleStaysInAFullTurn) {
    struct Row {
        float angle, speed, result;
    };
    // The result lies in 0 to 360 with 360 left out: 350 + 10 and 0 + 360 both give 0, while 0 -
    // 0.5 gives 359.5. A sum of exactly 0 stays as it is.
    const Row rows[] = {{350.0f, 10.0f, 0.0f}, {0.0f, 360.0f, 0.0f},   {0.0f, -0.5f, 359.5f},
                        {10.0f, 5.0f, 15.0f},  {359.0f, 0.5f, 359.5f}, {5.0f, -5.0f, 0.0f}};
    for (zadove_func_ptr step : {spinning_wheel_rider_turn, spinning_wheel_machine_turn, spinning_wheel_driven_turn}) {
        for (const Row& row : rows) {
            put(kObject, GameObject::local_rot[2], row.angle);
            // The machine's turn also follows a speed written through the wheel layout, so both
            // layouts must keep the speed at the same offset.
            put(kWork, Wheel::speed, row.speed);
            caller.call(step, kObject);
            EXPECT_EQ(angle(), row.result) << row.angle << " + " << row.speed;
        }
    }
}

TEST_P(SpinningWheelTest, RiderWheelSpeedIsClampedThenSlowedAndACrawlStops) {
    struct Row {
        float speed, clamped, slowed;
    };
    // The limit is 2 either way and the friction factor is 0.5. The stop band is tested after the
    // slowing: 0.25 becomes 0.125, right on the bound, and is kept, while 0.2 becomes 0.1, inside
    // it, and is set to 0.
    const Row rows[] = {{3.0f, 2.0f, 1.0f},     {-7.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 1.0f},  {0.5f, 0.5f, 0.25f},
                        {0.25f, 0.25f, 0.125f}, {0.2f, 0.2f, 0.0f},    {-0.2f, -0.2f, 0.0f}};
    for (const Row& row : rows) {
        put(kWork, Wheel::speed, row.speed);
        caller.call(spinning_wheel_rider_speed_limit, kObject);
        EXPECT_EQ(speed(), row.clamped) << row.speed;
        // Friction works on the speed the limit has just left in the work: 3 is first held to 2,
        // then halved to 1.
        caller.call(spinning_wheel_rider_friction, kObject);
        EXPECT_EQ(speed(), row.slowed) << row.speed << ": the band's bounds are not inside it";
    }
}

TEST_P(SpinningWheelTest, EachFrameCarriesRidersThenTurnsAndHums) {
    FakeFunction& riders = replace<carrier_riders_place_on_circle>("riders");
    replace<sound_args_pan_param>("sound args").returns(kArgs);
    FakeFunction& start_sound = replace<sound_request_table_start_free>("start sound");
    start_sound.returns(3);
    // The player search is the first step of the machine's knock, so counting its calls shows
    // which state routines run the knock.
    FakeFunction& knock = replace<player_find>("player");
    kind(Data::kRiderWheelKind);
    // The frame holds 3 to 2 and slows it to 1 before it turns, so the angle goes from 10 to 11.
    // Turning first would have given 13.
    put(kWork, Wheel::speed, 3.0f);
    put(kObject, GameObject::local_rot[2], 10.0f);
    caller.call(spinning_wheel_rider_state_spin, kObject);
    ASSERT_EQ(riders.call_count(), 1u);
    EXPECT_EQ(riders.last_call().arg(0), kObject);
    // The carrier helper gets the carry routine as a callback, to be run for the riders it finds.
    EXPECT_EQ(riders.last_call().arg(1), game::address_of<spinning_wheel_carry_rider>());
    EXPECT_EQ(speed(), 1.0f);
    EXPECT_EQ(angle(), 11.0f);
    // The column returned by the start call is kept in the object, so that later frames update
    // that hum and do not start another.
    EXPECT_EQ(get(kObject, GameObject::sound_column), 3);
    // The driven wheel keeps its speed; the machine also looks for the player.
    caller.call(spinning_wheel_driven_state_spin, kObject);
    // The driven wheel applies no friction: the 1 left by the rider's frame is still 1 afterwards.
    EXPECT_EQ(speed(), 1.0f);
    EXPECT_EQ(angle(), 12.0f);
    EXPECT_EQ(knock.call_count(), 0u);
    caller.call(spinning_wheel_machine_state_spin, kObject);
    EXPECT_EQ(angle(), 13.0f);
    EXPECT_EQ(knock.call_count(), 1u);
    // All three state routines carry riders, once a frame.
    EXPECT_EQ(riders.call_count(), 3u);
}

TEST_P(SpinningWheelTest, HumIsSilentStrictlyInsideItsBandAndFollowsTheSpeed) {
    FakeFunction& args = replace<sound_args_pan_param>("sound args");
    args.returns(kArgs);
    FakeFunction& start_sound = replace<sound_request_table_start_free>("start sound");
    FakeFunction& update = replace<sound_request_table_update>("update sound");
    FakeFunction& stop = replace<sound_request_table_stop>("stop sound");
    put(kObject, GameObject::screen_x, 0x11);
    put(kObject, GameObject::screen_y, 0x22);
    struct Row {
        zadove_func_ptr step;
        float speed;
        int32_t volume;  // -1: silent
    };
    // The volume is the size of the speed times 127, divided by 2 for the rider wheel and by 4 for
    // the driven one. The machine uses its own divisor, also 4 here. Fractions are cut off: 0.5 x
    // 127 / 2 = 31.75 gives 31, and -1.5 gives 95. A speed on a band's edge, such as 0.5, still
    // sounds.
    const Row rows[] = {{spinning_wheel_rider_hum, 0.5f, 31},   {spinning_wheel_rider_hum, -0.5f, 31},
                        {spinning_wheel_rider_hum, 0.49f, -1},  {spinning_wheel_rider_hum, -1.5f, 95},
                        {spinning_wheel_machine_hum, 0.25f, 7}, {spinning_wheel_machine_hum, -2.0f, 63},
                        {spinning_wheel_machine_hum, 0.0f, -1}, {spinning_wheel_driven_hum, -4.0f, 127},
                        {spinning_wheel_driven_hum, 1.0f, 31},  {spinning_wheel_driven_hum, -0.99f, -1}};
    for (const Row& row : rows) {
        put(kWork, Wheel::speed, row.speed);
        // Silent: a playing hum is stopped. Loud: a new one is started.
        put(kObject, GameObject::sound_column, row.volume < 0 ? 6 : Data::kNoSound);
        start_sound.returns(5);
        // The fakes count calls over the whole table, so each row compares with the counts from
        // just before it.
        const size_t started = start_sound.call_count(), stopped = stop.call_count();
        caller.call(row.step, kObject);
        if (row.volume < 0) {
            ASSERT_EQ(stop.call_count(), stopped + 1) << row.speed;
            EXPECT_EQ(stop.last_call().arg(0), Data::kSoundRow);
            // The stop call needs the column that was held, so it must be read before the object's
            // copy is set to no sound.
            EXPECT_EQ(stop.last_call().arg(1), 6u);
            EXPECT_EQ(start_sound.call_count(), started);
            EXPECT_EQ(get(kObject, GameObject::sound_column), Data::kNoSound);
            // A silent row asks for no volume or pan, so the argument checks below do not apply to
            // it.
            continue;
        }
        EXPECT_EQ(args.last_call().arg(0), static_cast<uint32_t>(row.volume)) << row.speed;
        EXPECT_EQ(args.last_call().arg(1), 0x11u);
        EXPECT_EQ(args.last_call().arg(2), 0x22u);
        ASSERT_EQ(start_sound.call_count(), started + 1) << row.speed;
        EXPECT_EQ(start_sound.last_call().arg(0), Data::kSoundRow);
        EXPECT_EQ(start_sound.last_call().arg(1), kArgs);
        EXPECT_EQ(get(kObject, GameObject::sound_column), 5);
    }
    // Playing: updated in its column. All columns busy: silent, tried again.
    put(kWork, Wheel::speed, 2.0f);
    // A held column sends the hum to the update call, which gets the same column and the new
    // arguments.
    put(kObject, GameObject::sound_column, 5);
    caller.call(spinning_wheel_rider_hum, kObject);
    ASSERT_EQ(update.call_count(), 1u);
    EXPECT_EQ(update.last_call().arg(1), 5u);
    EXPECT_EQ(update.last_call().arg(2), kArgs);
    put(kObject, GameObject::sound_column, Data::kNoSound);
    // A failed start returns the value for no sound. Storing it leaves the object as if it had
    // never hummed, so the second call makes a fresh start and never an update of a column it does
    // not hold.
    start_sound.returns(Data::kNoSound);
    caller.call(spinning_wheel_rider_hum, kObject);
    caller.call(spinning_wheel_rider_hum, kObject);
    EXPECT_EQ(update.call_count(), 1u);
    // Already silent: nothing to stop.
    put(kWork, Wheel::speed, 0.0f);
    const size_t stopped = stop.call_count();
    caller.call(spinning_wheel_rider_hum, kObject);
    EXPECT_EQ(stop.call_count(), stopped);
}

TEST_P(SpinningWheelTest, RemovalStopsTheHumThenReleases) {
    FakeFunction& stop = replace<sound_request_table_stop>("stop sound");
    FakeFunction& release = replace<object_release_hook_default>("release");
    // The hum must end before the object is given up, because the column number is kept in the
    // object itself.
    put(kObject, GameObject::sound_column, 2);
    caller.call(spinning_wheel_remove, kObject);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(1), 2u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), Data::kNoSound);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kObject);
}

TEST_P(SpinningWheelTest, RiderIsCarriedByTheSpinAndPushesOnlyTheRiderWheel) {
    constexpr uint32_t kPos = 0x80370000;
    // The half width is the probe's half size times its scale, 20 x 2 = 40.
    put(kHeader, ProbeHeader::surface_half[0], int16_t{20});
    mem().write<float>(kScale, 2.0f);  // half width 40
    zadove::test::place_trig_constants(mem());
    constexpr float kPi = static_cast<float>(M_PI);
    put(game::MathConstants::half_pi_fold, kPi / 2);
    put(game::MathConstants::minus_half_pi_fold, -kPi / 2);
    put(game::MathConstants::half_pi_acos, kPi / 2);
    // The fake writes x = 100 through the pointer in r4, so the wheel's centre is at 100 whatever
    // its own record says.
    replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
        wr<float>(rdram, static_cast<uint32_t>(ctx->r4), 100.0f);
    });
    FakeFunction& cosine = replace<angle_cosine>("cosine");
    FakeFunction& sine = replace<angle_sine>("sine");
    // With a weight of 0.5 and this cosine of 0.5, a push takes 0.25 from the speed: 1 becomes
    // 0.75.
    cosine.returns_f(0.5f);
    // The player's own movement of 4 counts towards the distance, so standing at x = 116 gives 16
    // + 4 = 20 from the centre.
    put(kPlayer, GameObject::velocity[0], 4.0f);
    struct Row {
        uint16_t kind;
        float x, sine, result, speed;
    };
    // dx = x - 100 + 4; speed 1.0 before; the weight takes 0.5 x 0.5.
    const Row rows[] = {
        {Data::kRiderWheelKind, 116.0f, -0.5f, 20.0f - 0.75f * 2.0f * 40.0f * 0.5f, 0.75f},
        {Data::kRiderWheelKind, 116.0f, 0.125f, 20.0f - 0.75f * 4.0f * 40.0f * 0.25f, 0.75f},
        {Data::kDrivenWheelKind, 116.0f, 0.5f, 20.0f - 1.0f * 2.0f * 40.0f * 0.5f, 1.0f},
        {Data::kMachineKind, 66.0f, 0.5f, -30.0f - 1.0f * 2.0f * 40.0f * 0.5f, 1.0f},
        {Data::kMachineKind, 56.0f, 0.5f, -40.0f - 1.0f * 2.0f * 40.0f * 0.5f, 1.0f},  // u = -1 still carried
        {Data::kRiderWheelKind, 137.0f, 0.5f, 41.0f, 1.0f},
        {Data::kRiderWheelKind, 55.0f, 0.5f, -41.0f, 1.0f},
    };
    for (const Row& row : rows) {
        kind(row.kind);
        put(kWork, Wheel::speed, 1.0f);
        mem().write<float>(kPos, row.x);
        sine.returns_f(row.sine);
        const size_t cosines = cosine.call_count();
        caller.call(spinning_wheel_carry_rider, kObject, kPlayer, kPos);
        EXPECT_FLOAT_EQ(mem().read<float>(kPos), row.result) << row.x;
        EXPECT_EQ(speed(), row.speed) << row.x;
        // This is the same distance as a share of the half width: x - 100 + 4 is x - 96. For x =
        // 116 it is 20 / 40 = 0.5.
        const float along = (row.x - 96.0f) / 40.0f;
        if (std::fabs(along) < 1.0f) {
            // The angle given to the sine is the arc cosine of that share times the conversion
            // constant, set to 10 here. For 0.5 that is about 10.47.
            EXPECT_NEAR(sine.last_call().f12, std::acos(along) * 10.0f, 1e-3f);
        }
        // The cosine is needed just for the push, so its call count shows whether one took place.
        const bool pushed = row.kind == Data::kRiderWheelKind && std::fabs(along) <= 1.0f;
        EXPECT_EQ(cosine.call_count(), cosines + (pushed ? 1 : 0)) << row.x;
    }
}

TEST_P(SpinningWheelTest, RimPutsTheFreePlayerBackOnItsEdge) {
    constexpr uint32_t kV = 0x80370000, kU = 0x80370010;
    put(kObject, GameObject::local_pos[0], 100.0f);
    put(kObject, GameObject::local_pos[1], 50.0f);
    // The player's half height is again a half size times a scale: 4 x 2 = 8.
    put(kPlayerHeader, ProbeHeader::box_half[1], int16_t{4});
    mem().write<float>(kPlayerScale + 4, 2.0f);  // h = 8
    // The rim's reach is 10, and its square is the 100 in the formula below.
    mem().write<float>(kU, 10.0f);
    struct Row {
        float vx, vy, speed_x, speed_y;
        bool moved;
        float x, y, new_speed_x;
        uint8_t flags;
    };
    // g = -sqrt(100 / d2) x 0.5.
    const Row rows[] = {
        {-3.0f, -4.0f, -2.0f, -1.0f, true, 103.0f, 54.0f, -0.5f, 0x30},
        {3.0f, 4.0f, -2.0f, -1.0f, true, 97.0f, 46.0f, -2.0f, 0},
        {-3.0f, -4.0f, 2.0f, 1.0f, true, 103.0f, 54.0f, 2.0f, 0},
        {0.5f, 0.5f, 0.0f, 0.0f, true, 110.0f, 50.0f, 0.0f, 0},  // too near the centre to push along v
        {6.0f, 8.0f, 0.0f, 0.0f, false, 0, 0, 0, 0},             // outside the rim
        {0.0f, 9.0f, 0.0f, 0.0f, false, 0, 0, 0, 0},             // below the player's half height
    };
    for (const Row& row : rows) {
        mem().write<float>(kV, row.vx);
        mem().write<float>(kV + 4, row.vy);
        // -1 is a place no row leads to, so an untouched player can be told from a moved one.
        put(kPlayer, GameObject::local_pos[0], -1.0f);
        put(kPlayer, GameObject::local_pos[1], -1.0f);
        put(kPlayer, GameObject::velocity[0], row.speed_x);
        put(kPlayer, GameObject::velocity[1], row.speed_y);
        // Bit 0x01 is set beforehand to show that the contact adds its bits: 0x01 becomes 0x31 and
        // is not overwritten.
        mem().write<uint8_t>(kPlayerWork + Data::kPlayerContactFlags, 0x01);
        caller.call(spinning_wheel_contact, kObject, kPlayer, kV, kU);
        const float x = get(kPlayer, GameObject::local_pos[0]), y = get(kPlayer, GameObject::local_pos[1]);
        if (!row.moved) {
            EXPECT_EQ(x, -1.0f) << row.vx << "," << row.vy;
            EXPECT_EQ(y, -1.0f);
            continue;
        }
        EXPECT_FLOAT_EQ(x, row.x) << row.vx << "," << row.vy;
        EXPECT_FLOAT_EQ(y, row.y);
        EXPECT_EQ(get(kPlayer, GameObject::velocity[0]), row.new_speed_x);
        EXPECT_EQ(mem().read<uint8_t>(kPlayerWork + Data::kPlayerContactFlags), 0x01 | row.flags);
    }
    // Another kind, or the player while it is carried by a parent: untouched.
    mem().write<float>(kV, 3.0f);
    // The vector (3, 4) moved a free player to x = 97 in the table above, so the -1 at the end
    // means that both calls turned it away.
    mem().write<float>(kV + 4, 4.0f);
    put(kPlayer, GameObject::local_pos[0], -1.0f);
    put(kPlayer, GameObject::parent, 0x80390000);
    caller.call(spinning_wheel_contact, kObject, kPlayer, kV, kU);
    // The parent is cleared before the kind is changed, so the second call can be refused on the
    // kind alone.
    put(kPlayer, GameObject::parent, 0);
    put(kPlayer, GameObject::kind_code, 0x4002);
    caller.call(spinning_wheel_contact, kObject, kPlayer, kV, kU);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), -1.0f);
}

TEST_P(SpinningWheelTest, KnockCirclesTellThePlayerOnceOrNotAtAll) {
    make<Machine>(kWork);
    const float centres[] = {10.0f, 20.0f, 50.0f, 60.0f};
    // The centres are x, y pairs: circle 0 at (10, 20) with radius 5, circle 1 at (50, 60) with
    // radius 10.
    for (uint32_t i = 0; i < 4; i++) put(kWork, Machine::centres[i], centres[i]);
    put(kWork, Machine::radii[0], 5.0f);
    put(kWork, Machine::radii[1], 10.0f);
    FakeFunction& player = replace<player_find>("player");
    FakeFunction& knock = replace<shared_state_request_fall>("knock");
    float px = 0.0f, py = 0.0f;
    // The fake reads px and py by reference, so changing them moves the player for the next call.
    replace<object_world_position>("world position").does([&](uint8_t* rdram, zadove_context* ctx) {
        wr<float>(rdram, static_cast<uint32_t>(ctx->r4), px);
        wr<float>(rdram, static_cast<uint32_t>(ctx->r4) + 4, py);
    });
    struct Row {
        float x, y;
        bool knocked;
    };
    // The edge is outside. (13, 24) is 3 and 4 from the first centre, and 9 + 16 = 25 equals 5
    // squared, so nothing happens; (12, 23) gives 4 + 9 = 13 and knocks. For the second circle,
    // (56, 68) gives 36 + 64 = 100, again right on the edge.
    const Row rows[] = {{10.0f, 20.0f, true}, {13.0f, 24.0f, false}, {12.0f, 23.0f, true},
                        {50.0f, 69.0f, true}, {56.0f, 68.0f, false}, {30.0f, 40.0f, false}};
    player.returns(kPlayer);
    for (const Row& row : rows) {
        px = row.x;
        py = row.y;
        const size_t before = knock.call_count();
        caller.call(spinning_wheel_machine_knock_player, kObject);
        EXPECT_EQ(knock.call_count(), before + (row.knocked ? 1 : 0)) << row.x << "," << row.y;
        if (row.knocked) {
            EXPECT_EQ(knock.last_call().arg(0), kPlayer);
        }
    }
    // In both circles at once (they overlap here): told once.
    put(kWork, Machine::centres[2], 10.0f);
    put(kWork, Machine::centres[3], 20.0f);
    px = 10.0f;
    py = 20.0f;
    // Moving the second circle onto the first puts the player at the centre of both, so a second
    // knock for the same frame would show in this count.
    const size_t before = knock.call_count();
    caller.call(spinning_wheel_machine_knock_player, kObject);
    EXPECT_EQ(knock.call_count(), before + 1);
    // The position is still inside both circles, so the missing player is the one reason left for
    // no knock.
    player.returns(0);
    caller.call(spinning_wheel_machine_knock_player, kObject);
    EXPECT_EQ(knock.call_count(), before + 1);
}

// The second run loads the overlay away from its link address, so routine and table addresses
// taken from the link address would not match base().
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinningWheelTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test

// The controller manager: record updates from raw reads, the copy-out, the
// read cycle through the OS layer's controller bridge, the rumble motors
// and the pad accessors.
#include "didurarizod/audio_input.h"
#include "calling_thread_fixture.h"

namespace calling_thread_test {
namespace {

constexpr uint32_t kMgr = game::PadMgr::kAddress;
constexpr uint32_t kOut = 0x80310000;  // a destination of four records
constexpr uint32_t kFileName = game::Pads::kSourceFile;

// What the shell's input side reports, per port.
struct Port {
    // When false, get_input returns false but still hands over the buttons, so a test can tell
    // whether the failed read is honoured.
    bool answers = false;
    uint16_t buttons = 0;
    uint64_t device = 0;  // low word 1 = controller; high word accessory (1 rumble, 2 other)
};
// The input callbacks capture nothing, so tests steer them through this array and read motor
// commands back from the list below. Both outlive a single test, which is why SetUp resets them.
Port ports[4];
std::vector<std::pair<int, bool>> rumbles;

// Runs the manager's routines directly on the calling thread. A test enters either through set_raw
// and update, which skips the hardware read, or through pad_read_cycle, which takes its input from
// ports by way of the callbacks.
class PadManagerTest : public CallingThreadTest {
protected:
    void SetUp() override {
        CallingThreadTest::SetUp();
        for (Port& p : ports) p = Port{};
        rumbles.clear();
        didurarizod::input::callbacks_t cb{};
        cb.get_input = [](int port, uint16_t* buttons, float* x, float* y) {
            *buttons = ports[port].buttons;
            *x = 0.0f;
            *y = 0.0f;
            return ports[port].answers;
        };
        cb.set_rumble = [](int port, bool on) { rumbles.push_back({port, on}); };
        cb.get_connected_device_info = [](int port) { return ports[port].device; };
        didurarizod::input::set_callbacks(cb);

        // The manager's locks and counts as its set-up leaves them, without
        // its thread.
        put(kMgr, game::PadMgr::count, 4);
        caller.call(osContSetCh_zadove, 4);
        // The queue has to exist before event 5 is pointed at it and before its address goes into
        // the SI lock below.
        make_queue(game::Pads::kSiQueue, game::Pads::si_queue_slot.addr, 1);
        didurarizod::osSetEventMesg(rdram(), 5u, game::Pads::kSiQueue, 0);
        // A lock here is a one-slot queue that is free while it holds its message. Taking it
        // removes the message and giving it back restores it, so each new queue needs one send
        // before the first operation. The SI lock's message is the address of the serial queue,
        // which the taker receives; the record lock's message carries nothing.
        make_queue(game::PadMgr::si_lock.at(kMgr), game::PadMgr::si_lock_slot.at(kMgr), 1);
        send(game::PadMgr::si_lock.at(kMgr), game::Pads::kSiQueue);
        make_queue(game::PadMgr::record_lock.at(kMgr), game::PadMgr::record_lock_slot.at(kMgr), 1);
        send(game::PadMgr::record_lock.at(kMgr), 0);
        // The stop on an unknown read error reports this string as its source file, so it must be
        // in console memory first.
        mem().write_string(kFileName, "padmgr.c");
    }
    void TearDown() override {
        // Both locks are free again after every operation.
        EXPECT_EQ(get(game::PadMgr::si_lock.at(kMgr), game::OSMesgQueue::valid_count), 1) << "SI lock held";
        EXPECT_EQ(get(game::PadMgr::record_lock.at(kMgr), game::OSMesgQueue::valid_count), 1) << "record lock held";
        didurarizod::input::set_callbacks({});
        CallingThreadTest::TearDown();
    }

    uint32_t rec(uint32_t port) { return game::PadMgr::states.at(kMgr) + game::PadState::kSize * port; }
    uint32_t raw(uint32_t port) { return game::PadMgr::raw.at(kMgr) + game::OSContPadRecord::kSize * port; }
    // Writes one port's raw read as the record update finds it: buttons at byte 0, the stick axes
    // at 2 and 3, the error code at 4. Nothing reaches the port's record until update runs.
    void set_raw(uint32_t port, uint16_t buttons, int8_t x, int8_t y, uint8_t error) {
        mem().write<uint16_t>(raw(port) + 0, buttons);
        mem().write<int8_t>(raw(port) + 2, x);
        mem().write<int8_t>(raw(port) + 3, y);
        mem().write<uint8_t>(raw(port) + 4, error);
    }
    void update() { caller.call(pad_records_update, kMgr); }
    // Fills in a status query's answer by hand, for tests that call pad_rumble_update without a
    // read cycle before it.
    void status(uint32_t port, uint16_t type, uint8_t flags, uint8_t error) {
        uint32_t s = game::PadMgr::status.at(kMgr) + game::OSContStatusRecord::kSize * port;
        put(s, game::OSContStatusRecord::type, type);
        put(s, game::OSContStatusRecord::status, flags);
        put(s, game::OSContStatusRecord::error, error);
    }
};

// Values up to 7 either way become 0, larger ones lose 7, and the result stops at 60: 8 gives 1,
// 66 gives 59, and both 67 and 127 give 60.
TEST_F(PadManagerTest, StickCorrectionHasADeadZoneAndACeiling) {
    struct Case {
        int8_t v, out;
    };
    constexpr uint32_t r = 0x80320000;
    for (Case c : {Case{0, 0}, Case{7, 0}, Case{-7, 0}, Case{8, 1}, Case{-8, -1}, Case{66, 59}, Case{-66, -59},
                   Case{67, 60}, Case{82, 60}, Case{127, 60}, Case{-67, -60}, Case{-128, -60}}) {
        put(r, game::PadState::stick_x, c.v);
        put(r, game::PadState::stick_y, static_cast<int8_t>(-c.v));
        caller.call(pad_correct_stick, r);
        EXPECT_EQ(get(r, game::PadState::logical_x), c.out) << int(c.v);
        // Negating -128 does not fit in int8_t and wraps back to -128, so for that case the y axis
        // is held at -60 like x, not at +60.
        EXPECT_EQ(get(r, game::PadState::logical_y), c.v == -128 ? -60 : -c.out) << int(c.v);
    }
}

// Two updates pass before anything is copied out. The button goes down in the first and up in the
// second, so both edges must be kept. Movement adds up as well: x goes 0 to 10 to 30, giving 10 +
// 20 = 30, and y gives -20 + 0 = -20.
TEST_F(PadManagerTest, EdgesAccumulateUntilTheCopyOutDeliversThemOnce) {
    set_raw(0, 0x8000, 10, -20, 0);
    update();
    set_raw(0, 0x0000, 30, -20, 0);
    update();
    EXPECT_EQ(get(kMgr, game::PadMgr::seen[0]), 1u);
    EXPECT_EQ(get(rec(0), game::PadState::pressed), 0x8000u);
    EXPECT_EQ(get(rec(0), game::PadState::released), 0x8000u);
    EXPECT_EQ(get(rec(0), game::PadState::move_x), 30);
    EXPECT_EQ(get(rec(0), game::PadState::move_y), -20);
    EXPECT_EQ(get(rec(0), game::PadState::logical_x), 23);

    // The copy-out hands over the accumulated edges and movement and zeroes them in the manager.
    // The second call below therefore delivers none, while the stick position, being a level and
    // not a change, is still 30.
    caller.call(pad_game_records_read);
    uint32_t game0 = game::Pads::game_records.addr;
    EXPECT_EQ(get(game0, game::PadState::pressed), 0x8000u);
    EXPECT_EQ(get(game0, game::PadState::released), 0x8000u);
    EXPECT_EQ(get(game0, game::PadState::move_x), 30);
    EXPECT_EQ(get(game0, game::PadState::stick_x), 30);
    EXPECT_EQ(get(rec(0), game::PadState::pressed), 0u);
    EXPECT_EQ(get(rec(0), game::PadState::released), 0u);
    EXPECT_EQ(get(rec(0), game::PadState::move_x), 0);

    caller.call(pad_game_records_read);
    EXPECT_EQ(get(game0, game::PadState::pressed), 0u);
    EXPECT_EQ(get(game0, game::PadState::move_x), 0);
    EXPECT_EQ(get(game0, game::PadState::stick_x), 30);
}

TEST_F(PadManagerTest, OverrunRepeatsAndNoResponseZeroesAndForgetsThePort) {
    set_raw(0, 0x0010, 40, 0, 0);
    update();
    put(kMgr, game::PadMgr::accessory[0], game::PadMgr::kAccessoryRumble);
    // A last argument of 1 consumes the edges and movement, so the checks that follow see just
    // what the next updates add.
    caller.call(pad_records_copy_out, kMgr, kOut, 1);

    set_raw(0, 0x0020, -40, 0, game::OSContPadRecord::kErrOverrun);
    update();
    EXPECT_EQ(get(rec(0), game::PadState::buttons), 0x0010u);
    EXPECT_EQ(get(rec(0), game::PadState::stick_x), 40);
    EXPECT_EQ(get(rec(0), game::PadState::pressed), 0u) << "a repeated read adds no edge";
    EXPECT_EQ(get(rec(0), game::PadState::move_x), 0);

    set_raw(0, 0x0020, -40, 0, game::OSContPadRecord::kErrNoResponse);
    update();
    EXPECT_EQ(get(rec(0), game::PadState::buttons), 0u);
    EXPECT_EQ(get(rec(0), game::PadState::stick_x), 0);
    EXPECT_EQ(get(rec(0), game::PadState::error), game::OSContPadRecord::kErrNoResponse);
    EXPECT_EQ(get(rec(0), game::PadState::released), 0x0010u);
    // The stick falls from 40 to 0, hence -40. Had the raw value of -40 been used, the movement
    // would have been -80.
    EXPECT_EQ(get(rec(0), game::PadState::move_x), -40);
    EXPECT_EQ(get(kMgr, game::PadMgr::seen[0]), 0u);
    EXPECT_EQ(get(kMgr, game::PadMgr::accessory[0]), game::PadMgr::kAccessoryNone);
    EXPECT_EQ(get(kMgr, game::PadMgr::commands[0]), game::PadMgr::kCommandsUnanswered);

    // The previous values are zero by now, so a second unanswered read adds nothing. The earlier
    // -40 and 0x0010 remain because no copy-out has taken them.
    update();
    EXPECT_EQ(get(rec(0), game::PadState::move_x), -40) << "movement stops changing";
    EXPECT_EQ(get(rec(0), game::PadState::released), 0x0010u);
}

TEST_F(PadManagerTest, AnUnknownReadErrorStopsTheGame) {
    // Error 2 is neither the overrun nor the no-response code, so the update halts and reports the
    // source name with the number 320.
    set_raw(0, 0, 0, 0, 2);
    EXPECT_HUNG_UP(caller.call(pad_records_update, kMgr), "padmgr.c", 320);
    // The stop leaves the record lock taken; give it back for the check.
    send(game::PadMgr::record_lock.at(kMgr), 0);
}

TEST_F(PadManagerTest, CrashScreenCopyOutComputesThisReadsEdgesAndLeavesTheManager) {
    set_raw(0, 0x4001, 20, 0, 0);
    update();
    // With a last argument of 0, the destination's old contents serve as the previous read.
    // Buttons 0x0001 to 0x4001 give a press of 0x4000, stick 5 to 20 gives a movement of 15, and
    // the old press of 0x0800 is overwritten.
    put(kOut, game::PadState::buttons, 0x0001);
    put(kOut, game::PadState::stick_x, 5);
    put(kOut, game::PadState::pressed, 0x0800);
    MemoryWatch watch;
    watch.allow(kOut, 4 * game::PadState::kSize).allow(game::PadMgr::si_lock.at(kMgr), 0x30).allow(0x807F0000, 0x10000);
    caller.call(pad_records_copy_out, kMgr, kOut, 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(get(kOut, game::PadState::buttons), 0x4001u);
    EXPECT_EQ(get(kOut, game::PadState::prev_buttons), 0x0001u);
    EXPECT_EQ(get(kOut, game::PadState::pressed), 0x4000u) << "this read only, not accumulated";
    EXPECT_EQ(get(kOut, game::PadState::released), 0u);
    EXPECT_EQ(get(kOut, game::PadState::move_x), 15);
    EXPECT_EQ(get(kOut, game::PadState::logical_x), 13);
    // The manager still holds its own edges, so a later consuming copy-out loses no press.
    EXPECT_EQ(get(rec(0), game::PadState::pressed), 0x4001u);
}

// All four ports report buttons, yet only port 0 keeps them; the others read as zero with no
// error. The connection bits are separate from this: ports 0, 1 and 3 answer the device query,
// giving binary 1011, or 0x0B.
TEST_F(PadManagerTest, ReadCycleKeepsOnlyTheFirstControllerAndTracksConnections) {
    for (Port& p : ports) p = Port{true, 0x9000, 1};
    ports[0].buttons = 0x1000;
    ports[2].device = 0;  // port 3 does not answer the query
    caller.call(pad_read_cycle, kMgr);
    EXPECT_EQ(get(rec(0), game::PadState::buttons), 0x1000u);
    for (uint32_t i = 1; i < 4; i++) {
        EXPECT_EQ(get(rec(i), game::PadState::buttons), 0u) << i;
        EXPECT_EQ(get(rec(i), game::PadState::error), 0u) << i;
    }
    EXPECT_EQ(get(kMgr, game::PadMgr::connected), 0x0Bu);
    // Nothing asked for rumble: all motors are stopped.
    EXPECT_EQ(get(kMgr, game::PadMgr::rumble_countdown), 0u);
}

TEST_F(PadManagerTest, AControllerThatStopsAnsweringReadsAsNoResponse) {
    ports[0] = Port{true, 0x0400, 1};
    caller.call(pad_read_cycle, kMgr);
    EXPECT_EQ(get(rec(0), game::PadState::buttons), 0x0400u);
    EXPECT_EQ(get(kMgr, game::PadMgr::seen[0]), 1u);
    // The device query still finds a controller and the buttons still read 0x0400, so the failed
    // read alone must produce the zeroed record and the release edge.
    ports[0].answers = false;
    caller.call(pad_read_cycle, kMgr);
    EXPECT_EQ(get(rec(0), game::PadState::buttons), 0u) << "no stuck buttons";
    EXPECT_EQ(get(rec(0), game::PadState::error), game::OSContPadRecord::kErrNoResponse);
    EXPECT_EQ(get(rec(0), game::PadState::released), 0x0400u);
    EXPECT_EQ(get(kMgr, game::PadMgr::seen[0]), 0u);
}

TEST_F(PadManagerTest, PreResetZeroesInputAndStopsMotorsForThreeRetraces) {
    ports[0] = Port{true, 0x1000, (uint64_t{1} << 32) | 1};
    // Made before input goes off, so that a motor start is pending for the stop countdown to
    // override. It also sets the 240 that the last check finds untouched.
    caller.call(pad_rumble_request_set, kMgr, 0, 1);
    caller.call(pad_input_off, kMgr);
    EXPECT_EQ(get(kMgr, game::PadMgr::stop_countdown), 3u);
    for (int n = 0; n < 3; n++) {
        rumbles.clear();
        caller.call(pad_read_cycle, kMgr);
        EXPECT_EQ(get(rec(0), game::PadState::buttons), 0u);
        // One stop per cycle, and for port 0 alone, since no other port has a device.
        EXPECT_EQ(rumbles, (std::vector<std::pair<int, bool>>{{0, false}})) << n;
    }
    EXPECT_EQ(get(kMgr, game::PadMgr::stop_countdown), 0u);
    // With input off the rumble update no longer runs, nor counts down.
    rumbles.clear();
    caller.call(pad_read_cycle, kMgr);
    EXPECT_TRUE(rumbles.empty());
    EXPECT_EQ(get(kMgr, game::PadMgr::rumble_countdown), 240u);
}

TEST_F(PadManagerTest, CrashScreenStopsMotorsWhateverIsRequested) {
    ports[0] = Port{true, 0, (uint64_t{1} << 32) | 1};
    caller.call(pad_rumble_request_set, kMgr, 0, 1);
    // A nonzero kind makes the cycle send a stop in spite of the pending start. The request's
    // countdown stays at 240, so the normal rumble update did not run.
    put(game::CrashScreen::crash_kind, 1);
    caller.call(pad_read_cycle, kMgr);
    EXPECT_EQ(rumbles, (std::vector<std::pair<int, bool>>{{0, false}}));
    EXPECT_EQ(get(kMgr, game::PadMgr::rumble_countdown), 240u);
}

TEST_F(PadManagerTest, RumbleUpdateProbesStartsAndStopsTheMotor) {
    ports[0] = Port{true, 0, (uint64_t{1} << 32) | 1};
    // No read cycle runs in this test, so the port has to be marked as seen, with a standard
    // controller and an accessory present, before the update will consider it.
    put(kMgr, game::PadMgr::seen[0], 1);
    status(0, game::OSContStatusRecord::kTypeStandard, 1, 0);

    caller.call(pad_rumble_update, kMgr);  // frame 0 probes port 0
    EXPECT_EQ(get(kMgr, game::PadMgr::accessory[0]), game::PadMgr::kAccessoryRumble);
    // Finding the rumble accessory leaves three stop commands owed, but none goes out during the
    // probing update itself.
    EXPECT_EQ(get(kMgr, game::PadMgr::commands[0]), 3u);
    EXPECT_TRUE(rumbles.empty());

    caller.call(pad_rumble_requests_set, kMgr, 0x80330000u);  // four request bytes
    mem().write<uint8_t>(0x80330000, 1);
    caller.call(pad_rumble_requests_set, kMgr, 0x80330000u);
    EXPECT_EQ(get(kMgr, game::PadMgr::rumble_countdown), 240u);
    caller.call(pad_rumble_update, kMgr);
    EXPECT_EQ(rumbles, (std::vector<std::pair<int, bool>>{{0, true}}));

    caller.call(pad_rumble_request_set, kMgr, 0, 0);
    rumbles.clear();
    // Each stop uses up one of the three owed commands, so the fourth update sends nothing. The
    // frame counter has then advanced 1 + 1 + 4 = 6 times from 0.
    for (int n = 0; n < 4; n++) caller.call(pad_rumble_update, kMgr);
    EXPECT_EQ(rumbles, (std::vector<std::pair<int, bool>>(3, {0, false}))) << "three stops, then quiet";
    EXPECT_EQ(get(kMgr, game::PadMgr::commands[0]), 0u);
    EXPECT_EQ(get(game::Pads::rumble_frame), 6u);

    // The accessory is forgotten at frame 6, as soon as its status flag is gone and without
    // waiting for port 0 to be probed again.
    status(0, game::OSContStatusRecord::kTypeStandard, 0, 0);  // accessory pulled
    caller.call(pad_rumble_update, kMgr);
    EXPECT_EQ(get(kMgr, game::PadMgr::accessory[0]), game::PadMgr::kAccessoryNone);
}

// The frame counter decides which port is probed: 0 picks port 0, 16 picks port 1 and 32 picks
// port 2. The counter is set directly to reach a port's turn without running the frames between.
TEST_F(PadManagerTest, ProbeResultsOfOtherAccessoriesAndMissingControllers) {
    for (uint32_t j = 0; j < 4; j++) {
        put(kMgr, game::PadMgr::seen[j], 1);
        status(j, game::OSContStatusRecord::kTypeStandard, 1, 0);
    }
    ports[1].device = (uint64_t{2} << 32) | 1;  // another accessory
    // The stored status still claims a standard controller with an accessory, so it is the probe
    // itself that finds nothing there.
    ports[2].device = 0;                        // no standard controller
    put(game::Pads::rumble_frame, 16);
    caller.call(pad_rumble_update, kMgr);
    EXPECT_EQ(get(kMgr, game::PadMgr::accessory[1]), game::PadMgr::kAccessoryOther);
    put(game::Pads::rumble_frame, 32);
    caller.call(pad_rumble_update, kMgr);
    EXPECT_EQ(get(kMgr, game::PadMgr::accessory[2]), game::PadMgr::kAccessoryNone);
    EXPECT_EQ(get(game::Pads::accessory_errors), 1);
    // Between probes nothing is asked of the ports.
    put(game::Pads::rumble_frame, 49);
    // A rumble accessory is plugged in at frame 49, which is no port's turn, so it must stay
    // undetected.
    ports[3].device = (uint64_t{1} << 32) | 1;
    caller.call(pad_rumble_update, kMgr);
    EXPECT_EQ(get(kMgr, game::PadMgr::accessory[3]), game::PadMgr::kAccessoryNone);
}

TEST_F(PadManagerTest, SerialLockWrappersForTheEepromManager) {
    constexpr uint32_t kEep = 0x80340000;
    // The wrappers reach the controller manager through this field, so it must be set before
    // either is called.
    put(kEep, game::EepMgr::owner, kMgr);
    caller.call(eeprom_serial_lock_take, kEep);
    // Taking the lock stores the message it held, the serial queue's address, in the EEPROM
    // manager. Giving it back clears that field to 0.
    EXPECT_EQ(get(kEep, game::EepMgr::serial_queue), game::Pads::kSiQueue);
    EXPECT_EQ(get(game::PadMgr::si_lock.at(kMgr), game::OSMesgQueue::valid_count), 0) << "lock taken";
    caller.call(eeprom_serial_lock_give, kEep);
    EXPECT_EQ(get(kEep, game::EepMgr::serial_queue), 0u);
    EXPECT_EQ(call_u32(pad_lock_take), game::Pads::kSiQueue);
    // The queue address returned by the take is passed back, which refills the lock for the check
    // in TearDown.
    caller.call(pad_lock_give, game::Pads::kSiQueue);
}

TEST_F(PadManagerTest, Accessors) {
    constexpr uint32_t r = 0x80320000;
    caller.call(pad_init, r);
    put(r, game::PadState::buttons, 0x9000);
    put(r, game::PadState::pressed, 0x1000);
    put(r, game::PadState::released, 0x0020);
    put(r, game::PadState::stick_x, -80);
    put(r, game::PadState::stick_y, 70);
    put(r, game::PadState::move_x, -3);
    put(r, game::PadState::move_y, 4);
    struct Case {
        zadove_func_ptr fn;
        uint32_t mask;
        int64_t result;
        const char* name;
    };
    // Buttons 0x9000 are held and 0x1000 of them is newly pressed. push_only needs the mask to
    // equal the held buttons; push_also needs every mask bit held, so an empty mask passes. The
    // mask is cut to 16 bits, which turns 0x18000 into 0x8000.
    const Case cases[] = {
        {pad_push_only, 0x9000, 1, "push_only exact"},
        {pad_push_only, 0x8000, 0, "push_only subset"},
        {pad_push_only, 0, 0, "push_only none while held"},
        {pad_push_also, 0x8000, 1, "push_also subset"},
        {pad_push_also, 0x18000, 1, "push_also low half of the mask"},
        {pad_push_also, 0x8001, 0, "push_also extra"},
        {pad_push_also, 0, 1, "push_also empty"},
        {pad_on_trigger, 0x1000, 1, "on_trigger"},
        {pad_on_trigger, 0x8000, 0, "on_trigger held only"},
        {pad_off_trigger, 0x0020, 1, "off_trigger"},
        {pad_button, 0, 0x9000, "button"},
        {pad_trigger, 0, 0x1000, "trigger"},
        {pad_physical_stick_x, 0, -80, "physical x"},
        {pad_physical_stick_y, 0, 70, "physical y"},
        {pad_press_stick_x, 0, -3, "press x"},
        {pad_press_stick_y, 0, 4, "press y"},
    };
    for (const Case& c : cases) {
        // Compared over 64 bits, so a negative stick value must come back sign-extended across the
        // whole register.
        EXPECT_EQ(static_cast<int64_t>(caller.call(c.fn, r, c.mask)), c.result) << c.name;
    }
    // Each argument keeps its low byte as a signed value: 0x1FF becomes -1 and 0x105 becomes 5.
    // pad_stick_x and pad_stick_y then return these logical values, not the physical -80 and 70.
    caller.call(pad_set_logical_stick, r, 0x1FF, 0x105);
    EXPECT_EQ(static_cast<int64_t>(caller.call(pad_logical_stick_x, r)), -1);
    EXPECT_EQ(static_cast<int64_t>(caller.call(pad_stick_y, r)), 5);
    EXPECT_EQ(static_cast<int64_t>(caller.call(pad_stick_x, r)), -1);
    EXPECT_EQ(static_cast<int64_t>(caller.call(pad_logical_stick_y, r)), 5);

    // A flush drops the edges and movement but keeps the held buttons, whereas pad_init zeroes
    // every byte of the record.
    caller.call(pad_flush, r);
    EXPECT_EQ(get(r, game::PadState::pressed), 0u);
    EXPECT_EQ(get(r, game::PadState::released), 0u);
    EXPECT_EQ(get(r, game::PadState::move_x), 0);
    EXPECT_EQ(get(r, game::PadState::move_y), 0);
    EXPECT_EQ(get(r, game::PadState::buttons), 0x9000u);
    caller.call(pad_init, r);
    for (uint32_t k = 0; k < game::PadState::kSize; k++) EXPECT_EQ(mem().read<uint8_t>(r + k), 0u);
}

}  // namespace
}  // namespace calling_thread_test
